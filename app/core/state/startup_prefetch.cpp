/*
 * Starts the start-up reads of the bundled corpus and the lexicon on Qt's thread pool and keeps
 * their futures in two file-level optionals until the shell takes each one. The corpus is parsed
 * on the worker only when no cached corpus file exists yet; otherwise only its bytes are read.
 */
#include "app/core/state/startup_prefetch.h"

#include "app/core/utils/corpus_cache.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace velmo {

const QString kCorpusAsset = QStringLiteral("assets/data/poems_corpus.json");
const QString kLexiconAsset = QStringLiteral("assets/data/char_lexicon.json");

namespace {
// Each stays set until its take function empties it; while either is set, startStartupPrefetch
// returns without starting new work.
std::optional<QFuture<PrefetchedCorpus>> g_corpus;
std::optional<QFuture<PrefetchedLexicon>> g_lexicon;

PrefetchedCorpus prefetchCorpus() {
    // A missing cache file means start-up shows the bundled corpus, so only then is it worth
    // parsing here.
    return readBundledCorpus(!QFileInfo::exists(corpusCachePath()));
}
} // namespace

PrefetchedCorpus readBundledCorpus(bool parse) {
    PrefetchedCorpus out;
    out.data = engine::AssetBundle::loadSync(kCorpusAsset);
    // With no bytes, parsed stays empty even when parse was asked for.
    if (parse && out.data.bytes)
        out.parsed = parseCorpus(*out.data.bytes);
    return out;
}

PrefetchedLexicon readLexicon() {
    PrefetchedLexicon out;
    out.data = engine::AssetBundle::loadSync(kLexiconAsset);
    if (out.data.bytes)
        out.parsed = parseLexicon(*out.data.bytes);
    return out;
}

void startStartupPrefetch() {
    if (g_corpus || g_lexicon)
        return; // one is waiting to be taken
    g_corpus = QtConcurrent::run(prefetchCorpus);
    g_lexicon = QtConcurrent::run(readLexicon);
}

std::optional<QFuture<PrefetchedCorpus>> takeCorpusPrefetch() {
    return std::exchange(g_corpus, std::nullopt);
}

std::optional<QFuture<PrefetchedLexicon>> takeLexiconPrefetch() {
    return std::exchange(g_lexicon, std::nullopt);
}

} // namespace velmo

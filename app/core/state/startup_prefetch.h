#pragma once

#include "app/core/models/char_lexicon.h"
#include "app/core/models/poem.h"
#include "engine/asset_bundle.h"

#include <QFuture>
#include <optional>

namespace velmo {

// The built-in corpus as read, and parsed when nothing cached would stand in
// for it at start-up.
struct PrefetchedCorpus {
    engine::AssetData data;
    std::optional<CorpusParseResult> parsed;
};

struct PrefetchedLexicon {
    engine::AssetData data;
    LexiconParseResult parsed;
};

// Start-up spends most of its time waiting for the corpus and the lexicon to
// be read and parsed. The host starts both here, on workers, before it builds
// its window, so that the building and the reading overlap; the shell's first
// load takes them over (once) instead of starting them itself. The corpus is
// only read, not parsed, when an update's corpus is cached: that one is what
// start-up shows, and the built-in one is its fallback. Does nothing while an
// earlier prefetch waits to be taken.
void startStartupPrefetch();
// What startStartupPrefetch began, handed over once; nothing when it was not
// called or was taken already.
std::optional<QFuture<PrefetchedCorpus>> takeCorpusPrefetch();
std::optional<QFuture<PrefetchedLexicon>> takeLexiconPrefetch();

// The work itself, as the shell's load runs it without a prefetch.
PrefetchedCorpus readBundledCorpus(bool parse);
PrefetchedLexicon readLexicon();

extern const QString kCorpusAsset;
extern const QString kLexiconAsset;

} // namespace velmo

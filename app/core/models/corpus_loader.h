#pragma once

#include "app/core/models/poem.h"

#include <QByteArray>

namespace velmo {

// The corpus parser behind parseCorpus and parseReceivedCorpus, made for
// corpora of hundreds of thousands of poems: one pass of a SIMD JSON parser
// over the bytes, records built straight from it on a few threads, texts that
// repeat within a poem (Traditional lines or titles equal to the Simplified
// ones) and across poems (authors, dynasties, tags) kept once and shared.
struct CorpusLoadOptions {
    // Every record must be one the reading screen can show, within the bounds
    // of outside text (see parseReceivedCorpus).
    bool received = false;
    // 1 keeps the work on the calling thread; 0 picks by corpus size and
    // processor count.
    int threads = 0;
};

// Why a record cannot be shown or breaks a bound of outside text; empty when
// it is fine.
QString unusableRecordReason(const Poem& poem);

CorpusParseResult loadCorpus(const QByteArray& utf8, const CorpusLoadOptions& options = {});

// Quitting stops corpus work wherever it runs: parses and index builds check
// this between records and give up ("cancelled"), so the process never waits
// for a corpus nobody will see. Only quit sets it; tests clear it again.
void cancelCorpusWork();
void resumeCorpusWork();
bool corpusWorkCancelled();

// Counts corpus work running on workers while it lives, so that quit can tell
// whether anything would hold the process up.
class CorpusWorkScope {
public:
    CorpusWorkScope();
    ~CorpusWorkScope();
    CorpusWorkScope(const CorpusWorkScope&) = delete;
    CorpusWorkScope& operator=(const CorpusWorkScope&) = delete;
};
bool corpusWorkInFlight();

// How many bytes past the end simdjson reads; a buffer that has them spare is
// parsed in place instead of copied.
qsizetype corpusParsePadding();

} // namespace velmo

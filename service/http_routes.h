#pragma once

#include <cstdio>

namespace httplib {
class Server;
}

namespace velmo::service {

class CorpusStore;
class NotesStore;
class SpeechService;
class SpeechReadings;

// What the handlers read. Everything but the speech service is read-only
// once the server listens.
struct ServiceContext {
    const CorpusStore* corpus = nullptr; // null when no corpus could be loaded
    const NotesStore* notes = nullptr;
    SpeechService* speech = nullptr;
    FILE* log = stderr;                       // one line per request
    const SpeechReadings* readings = nullptr; // readings shown on the poem pages; may be null
};

// Installs every endpoint, the error pages and the request log.
void installRoutes(httplib::Server& server, const ServiceContext& context);

} // namespace velmo::service

#pragma once

#include <cstdio>

namespace httplib {
class Server;
}

namespace velmo::service {

class CorpusStore;
class NotesStore;
class SpeechService;

// What the handlers read. Everything but the speech service is read-only
// once the server listens.
struct ServiceContext {
    const CorpusStore* corpus = nullptr; // null when no corpus could be loaded
    const NotesStore* notes = nullptr;
    SpeechService* speech = nullptr;
    FILE* log = stderr; // one line per request
};

// Installs every endpoint, the error pages and the request log.
void installRoutes(httplib::Server& server, const ServiceContext& context);

} // namespace velmo::service

/*
 * Wires the service's endpoints onto an httplib server: corpus and notes lookups as JSON, speech
 * as MP3 or timing JSON, and localized poem pages, plus bodies for empty error replies and one log
 * line per request. A pre-routing hook stamps each request on a thread-local clock; the logger,
 * run after the reply is written, uses that stamp only if it belongs to the same request, then
 * clears it. Handlers read the ServiceContext they captured by value. API errors go through
 * sendError, whose body is {"error": reason}.
 */
#include "http_routes.h"

#include "corpus_store.h"
#include "html_page.h"
#include "notes_store.h"
#include "request_checks.h"
#include "speech_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <httplib.h>
#include <string>

namespace velmo::service {

namespace {

const char* kJson = "application/json; charset=utf-8";
const char* kHtml = "text/html; charset=utf-8";

// The length is passed explicitly, so zero bytes inside MP3 data are kept rather than ending the
// string.
std::string toStd(const QByteArray& bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A missing parameter and one given as empty both come back empty, so callers test isEmpty() for
// both.
QString param(const httplib::Request& req, const char* name) {
    if (!req.has_param(name))
        return {};
    return QString::fromStdString(req.get_param_value(name));
}

// Compact output keeps the whole body on one line, without indentation.
void sendJson(httplib::Response& res, int status, const QJsonObject& body) {
    res.status = status;
    res.set_content(toStd(QJsonDocument(body).toJson(QJsonDocument::Compact)), kJson);
}

void sendError(httplib::Response& res, int status, const std::string& reason) {
    sendJson(res, status, QJsonObject{{QStringLiteral("error"), QString::fromStdString(reason)}});
}

// Request log: the handler thread stamps the request when routing starts and
// the logger, called once the response is written, prints the elapsed time.
struct RequestClock {
    // Compared by address in the logger, so a stamp left by an earlier request on this thread is
    // never read as the current one.
    const httplib::Request* request = nullptr;
    std::chrono::steady_clock::time_point start;
};
// Per thread, so no locking is needed; it relies on the hook and the logger running on the same
// thread for one request.
thread_local RequestClock tRequestClock;

// Paths come from the network: keep a log line one line of printable text.
std::string printablePath(const std::string& path) {
    std::string out;
    // Caps the path at 200 bytes and turns control characters and DEL into '?', so "/a\nb" logs as
    // "/a?b" and cannot forge a second line; bytes from 0x80 up pass through, keeping UTF-8
    // intact.
    for (const char ch : path.substr(0, 200)) {
        const auto c = static_cast<unsigned char>(ch);
        out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    }
    // An empty value logs as "-" so every line keeps the same number of fields.
    return out.empty() ? std::string("-") : out;
}

void handleSpeech(const ServiceContext& context, const httplib::Request& req, httplib::Response& res,
                  bool wantAudio) {
    // Presence is passed separately so the check can tell a missing text from an empty one.
    const TextCheck check = checkSpeechText(
        req.has_param("text"), req.has_param("text") ? req.get_param_value("text") : std::string());
    // Any status other than 200 is sent with the check's own reason.
    if (check.status != 200)
        return sendError(res, check.status, check.reason);
    const std::optional<SpeechService::Outcome> outcome =
        context.speech->speak(param(req, "lang"), check.text);
    // The order matters: no outcome is a 500, stopping a 503 without Retry-After, and busy a 503
    // that asks the client to retry after 2 seconds.
    if (!outcome)
        return sendError(res, 500, "speech synthesis failed");
    if (outcome->stopping)
        return sendError(res, 503, "the service is shutting down");
    if (outcome->busy) {
        res.set_header("Retry-After", "2");
        return sendError(res, 503, "speech synthesis busy, try again shortly");
    }
    // Seven days (604800 s), set only on success so error replies carry no cache header.
    res.set_header("Cache-Control", "public, max-age=604800");
    res.set_header("X-Velmo-Cache", outcome->fromCache ? "hit" : "miss");
    if (wantAudio) {
        // Players seek with Range requests; the pre-routing hook leaves at most one range to
        // answer.
        res.set_header("Accept-Ranges", "bytes");
        res.set_content(toStd(outcome->entry.mp3), "audio/mpeg");
    } else {
        res.set_content(toStd(outcome->entry.timingsJson), kJson);
    }
}

} // namespace

void installRoutes(httplib::Server& server, const ServiceContext& context) {
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        tRequestClock = {&req, std::chrono::steady_clock::now()};
        // A request for several ranges would be answered with one multipart
        // body holding every range: thousands of ranges of the corpus make a
        // reply of gigabytes. Such requests get the whole body instead, which
        // a server may always answer. (The request is ours until the reply is
        // written; the library hands it out read-only.)
        if (req.ranges.size() > 1)
            const_cast<httplib::Request&>(req).ranges.clear();
        // Unhandled lets routing go on to the registered handlers.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger([log = context.log](const httplib::Request& req, const httplib::Response& res) {
        // -1 means no stamp matched this request; it is printed as "-ms".
        long long ms = -1;
        if (tRequestClock.request == &req) {
            ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       tRequestClock.start)
                     .count();
        }
        // Cleared so a later request object at the same address cannot match this stale stamp.
        tRequestClock = {};
        // The method also comes from the network, so it gets the same filtering as the path.
        const std::string method = req.method.empty() ? std::string("-") : printablePath(req.method);
        if (ms >= 0)
            std::fprintf(log, "%s %s %d %lldms\n", method.c_str(), printablePath(req.path).c_str(),
                         res.status, ms);
        else
            std::fprintf(log, "%s %s %d -ms\n", method.c_str(), printablePath(req.path).c_str(), res.status);
        // Flushed so each line appears at once even when the log stream is buffered.
        std::fflush(log);
    });

    // Bodies for statuses the handlers left empty (unknown paths, methods
    // other than GET/HEAD, request lines that are too long).
    server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // Bodies already written by a handler, such as a JSON error or the HTML 404, are kept.
        if (!res.body.empty())
            return;
        if (res.status == 414) {
            // Cut off before the path was read; the speech endpoints are the
            // only ones with long queries (1,000 Han characters are 9 KiB).
            sendError(res, 414, "request line longer than 8 KiB");
        } else if (req.path.rfind("/api/", 0) == 0) {
            // Other statuses keep their code and are all called "bad request".
            sendError(res, res.status, res.status == 404 ? "not found" : "bad request");
        } else if (res.status == 404) {
            // Unknown non-API paths get the same HTML page as a missing poem.
            res.set_content(toStd(renderNotFoundPage()), kHtml);
        } else {
            // For example a 400 here becomes the body "400\n".
            res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
        }
    });

    server.Get("/api/corpus/manifest", [context](const httplib::Request&, httplib::Response& res) {
        // No corpus is a 503, so it is not mistaken for an unknown path.
        if (!context.corpus)
            return sendError(res, 503, "no corpus loaded");
        sendJson(res, 200,
                 QJsonObject{{QStringLiteral("version"), QString::fromStdString(context.corpus->version())},
                             {QStringLiteral("count"), context.corpus->count()}});
    });

    server.Get("/api/corpus/poems.json", [context](const httplib::Request&, httplib::Response& res) {
        if (!context.corpus)
            return sendError(res, 503, "no corpus loaded");
        // The quoted corpus version serves as the ETag, so it changes only when the version does.
        res.set_header("ETag", "\"" + context.corpus->version() + "\"");
        res.set_content(context.corpus->bytes().constData(), size_t(context.corpus->bytes().size()), kJson);
    });

    server.Get("/api/poem-notes", [context](const httplib::Request& req, httplib::Response& res) {
        const QString slug = param(req, "slug");
        const QString lang = param(req, "lang");
        // Checked in order: slug present, slug well formed, lang present; lang itself is not
        // validated, so an unknown code just finds nothing and answers 404.
        if (slug.isEmpty())
            return sendError(res, 400, "missing query parameter \"slug\"");
        if (!isValidSlug(slug))
            return sendError(res, 400, "malformed slug");
        if (lang.isEmpty())
            return sendError(res, 400, "missing query parameter \"lang\"");
        const std::optional<PoemNotes> notes = context.notes->find(slug, lang);
        if (!notes)
            return sendError(res, 404, "no notes for this poem in this language");
        sendJson(res, 200, notes->toJson());
    });

    server.Get("/api/tts", [context](const httplib::Request& req, httplib::Response& res) {
        // Both speech routes share one check and synthesis path; only the body differs, audio here
        // and timings below.
        handleSpeech(context, req, res, true);
    });
    server.Get("/api/tts-timings", [context](const httplib::Request& req, httplib::Response& res) {
        handleSpeech(context, req, res, false);
    });

    // The page a shared link or poster QR code leads to.
    server.Get(R"(/([^/]+)/poems/([^/]+)/?)", [context](const httplib::Request& req, httplib::Response& res) {
        // "/zh-tw/poems/some-slug/" gives "zh-tw" and "some-slug"; the trailing slash is optional.
        const QString localeSlug = QString::fromStdString(req.matches[1].str());
        const QString poemSlug = QString::fromStdString(req.matches[2].str());
        // A malformed poem slug is rejected in plain text before any lookup.
        if (!isValidSlug(poemSlug)) {
            res.status = 400;
            res.set_content("malformed poem slug\n", "text/plain; charset=utf-8");
            return;
        }
        const std::optional<PageLocale> locale = pageLocaleForSlug(localeSlug);
        const velmo::Poem* poem = context.corpus ? context.corpus->find(poemSlug) : nullptr;
        // An unknown locale, an unknown poem and a missing corpus all give the same HTML 404.
        if (!locale || !poem) {
            res.status = 404;
            res.set_content(toStd(renderNotFoundPage()), kHtml);
            return;
        }
        res.set_content(toStd(renderPoemPage(*poem, *locale, context.notes, context.readings)), kHtml);
    });
}

} // namespace velmo::service

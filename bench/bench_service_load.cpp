// velmo-service under many clients, the old server set-up against the new
// one in the same run (same routes, data and cache):
//   1. 32 clients on warm speech, notes and the manifest, each kept alive
//      against reconnecting for every request (goal: kept-alive ≥ ½ of it);
//   2. warm requests while cold syntheses run, against without them
//      (goal: ≥ 80 %);
//   3. the time to answer an ordinary request while 200 clients trickle
//      their heads one byte every 3 s (goal: ≤ 1 s).
// Arguments: [seconds per throughput run, default 2]

#include "corpus_store.h"
#include "http_routes.h"
#include "notes_store.h"
#include "server_tuning.h"
#include "speech_cache.h"
#include "speech_service.h"
#include "speech_synth.h"

#include <QTemporaryDir>
#include <QUrl>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <httplib.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace velmo::service;
using Clock = std::chrono::steady_clock;

namespace {

// Both paths join VELMO_BENCH_ASSETS to a literal at compile time: kData is the directory the
// notes are loaded from, kCorpus the corpus JSON.
const char* const kData = VELMO_BENCH_ASSETS "/service";
const char* const kCorpus = VELMO_BENCH_ASSETS "/data/poems_corpus.json";
const QString kWarmText = QStringLiteral("床前明月光，疑是地上霜。");

// Percent-encodes the UTF-8 form of the text so Chinese characters can travel in a query string.
std::string percentEncoded(const QString& text) {
    return QUrl::toPercentEncoding(text).toStdString();
}

// A blocking HTTP/1.1 client on one connection.
class Client {
public:
    // Nothing connects here; the first get opens the connection.
    explicit Client(int port) : _port(port) {}
    ~Client() { disconnect(); }

    // Any earlier socket and any unread bytes are dropped first, so a reconnect starts clean.
    bool connect() {
        disconnect();
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A 15-second receive time-out makes a stalled server end in a failed recv instead of a
        // thread blocked forever.
        timeval timeout{15, 0};
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        return ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    void disconnect() {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
        _buffer.clear();
    }
    int fd() const { return _fd; }

    // The status of the reply, 0 on failure.
    int get(const std::string& target, bool keepAlive) {
        // After a close, whether asked for or forced by a failure, the next request reconnects.
        if (_fd < 0 && !connect())
            return 0;
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: " +
                                    (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
        // MSG_NOSIGNAL turns writing to a closed peer into an error return instead of SIGPIPE; a
        // partial send also counts as failure.
        if (::send(_fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
            return fail();
        std::size_t headEnd;
        // The buffer may already hold bytes past the head from earlier reads; only the blank line
        // ending the head is awaited.
        while ((headEnd = _buffer.find("\r\n\r\n")) == std::string::npos)
            if (!receive())
                return fail();
        // The status digits start after "HTTP/1.1 ": for "HTTP/1.1 200 OK" offset 9 points at
        // "200", and atoi stops at the space.
        const int status = std::atoi(_buffer.c_str() + 9);
        std::size_t length = 0;
        // A lower-cased copy lets header names match in any case; 15 is the length of
        // "content-length:". A reply without that header is taken to have no body.
        std::string head = _buffer.substr(0, headEnd);
        for (char& c : head)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = head.find("content-length:");
        if (at != std::string::npos)
            length = std::size_t(std::atoll(head.c_str() + at + 15));
        const bool closes = head.find("connection: close") != std::string::npos;
        // Only head plus body are consumed; bytes beyond stay in the buffer for the next reply on
        // this connection.
        while (_buffer.size() < headEnd + 4 + length)
            if (!receive())
                return fail();
        _buffer.erase(0, headEnd + 4 + length);
        if (!keepAlive || closes)
            disconnect();
        return status;
    }

private:
    // recv returns 0 when the peer closes and -1 on an error or the receive time-out; either ends
    // the request.
    bool receive() {
        char chunk[65536];
        const ssize_t n = ::recv(_fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            return false;
        _buffer.append(chunk, std::size_t(n));
        return true;
    }
    // Closing here makes the next get reconnect rather than read the rest of a broken reply.
    int fail() {
        disconnect();
        return 0;
    }

    int _port;
    int _fd = -1;
    std::string _buffer;
};

// A service on a free loopback port, served the old way or the new.
struct Service {
    // server points at whichever set-up owned holds, so the rest of the bench drives both through
    // the same base type.
    httplib::Server* server = nullptr;
    std::unique_ptr<httplib::Server> owned;
    int port = -1;
    std::thread thread;

    Service(bool tuned, const ServiceContext& context) {
        if (tuned) {
            auto s = std::make_unique<TunedServer>(8);
            installRoutes(*s, context);
            s->set_payload_max_length(64 * 1024);
            // bind_to_any_port lets the system pick a free loopback port and returns it.
            port = s->bind_to_any_port("127.0.0.1");
            owned = std::move(s);
        } else {
            // As main() set it up before: eight pooled threads, per-read time-outs.
            owned = std::make_unique<httplib::Server>();
            owned->new_task_queue = [] { return new httplib::ThreadPool(8); };
            owned->set_read_timeout(10);
            owned->set_write_timeout(30);
            owned->set_payload_max_length(64 * 1024);
            installRoutes(*owned, context);
            port = owned->bind_to_any_port("127.0.0.1");
        }
        server = owned.get();
        // listen_after_bind blocks, so it runs on its own thread; the wait below keeps clients
        // from connecting before the server is running.
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // stop makes listen_after_bind return, so the join does not hang.
    ~Service() {
        server->stop();
        thread.join();
    }
};

// Requests per second of `clients` threads running `target(i)` for `seconds`.
double throughput(int port, int clients, bool keepAlive, double seconds,
                  const std::function<std::string(int client, long n)>& target) {
    std::atomic<long> total{0};
    std::atomic<long> failures{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // Each thread has its own connection; the counters, the stop flag and target are shared by
        // reference, c is copied.
        threads.emplace_back([&, c] {
            Client client(port);
            long n = 0;
            while (!stop) {
                // Only a 200 counts; any other status, and 0 for a failed request, is a failure.
                if (client.get(target(c, n), keepAlive) == 200)
                    ++total;
                else
                    ++failures;
                // n counts this client's requests, so target can vary what each one asks for.
                ++n;
            }
        });
    }
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& t : threads)
        t.join();
    // Time runs until every thread has joined, so requests still in flight at stop are both
    // counted and timed; 40,000 successes over 2.05 s give about 19,500 per second.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (failures > 0)
        std::printf("    (%ld failed requests)\n", failures.load());
    return double(total) / elapsed;
}

// Seconds to answer one request on a fresh connection while 200 clients
// trickle their heads; capped at `patience`.
double slowClientLatency(int port, double patience) {
    // Each holder opens a connection and sends one byte, so the server sees 200 requests begun but
    // never finished.
    std::vector<std::unique_ptr<Client>> holders;
    for (int i = 0; i < 200; ++i) {
        holders.push_back(std::make_unique<Client>(port));
        holders.back()->connect();
        ::send(holders.back()->fd(), "G", 1, MSG_NOSIGNAL);
    }
    // The pause lets the server accept the holders before the ordinary request competes with them.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::atomic<bool> answered{false};
    // If the reply never comes or is not a 200, the answer stays at patience, which main prints
    // with ">".
    double seconds = patience;
    // The ordinary request runs on its own thread so this one can keep trickling bytes meanwhile.
    std::thread normal([&] {
        Client client(port);
        const auto start = Clock::now();
        if (client.get("/api/corpus/manifest", false) == 200)
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        answered = true;
    });
    const auto start = Clock::now();
    auto lastByte = start;
    // The rest of the head after "G", lacking the closing blank line, so no holder's head is ever
    // complete; with 10 s of patience bytes go out at about 3, 6 and 9 s.
    static const char kRest[] = "ET /api/corpus/manifest HTTP/1.1\r\nHost: slow\r\n";
    int sent = 0;
    while (!answered && Clock::now() - start < std::chrono::duration<double>(patience)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (Clock::now() - lastByte >= std::chrono::seconds(3)) {
            lastByte = Clock::now();
            for (auto& holder : holders)
                ::send(holder->fd(), kRest + sent, 1, MSG_NOSIGNAL);
            ++sent;
        }
    }
    holders.clear(); // closing them frees the old server's workers
    normal.join();
    return seconds;
}

const char* verdict(bool ok) {
    return ok ? "meets the goal" : "MISSES the goal";
}

} // namespace

int main(int argc, char** argv) {
    // Seconds per throughput run; each endpoint and mix runs this long.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    QString error;
    // The synthesizer must be ready before SpeechService can speak.
    if (!SpeechSynth::initialize(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::optional<CorpusStore> corpus = CorpusStore::load(QString::fromUtf8(kCorpus), &error);
    if (!corpus) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QStringList problems;
    const NotesStore notes = NotesStore::loadDir(QString::fromUtf8(kData), &problems);
    QTemporaryDir cacheDir;
    // A 256 MiB speech cache in a temporary directory that is removed when the bench ends.
    SpeechCache cache(cacheDir.path(), qint64(256) * 1024 * 1024);
    cache.prepare(&error);
    SpeechService speech(cache);
    speech.speak(QStringLiteral("zh-CN"), kWarmText); // warm from here on
    // Request logs go to /dev/null so they do not mix with the results.
    FILE* quiet = std::fopen("/dev/null", "w");
    ServiceContext context;
    context.corpus = &*corpus;
    context.notes = &notes;
    context.speech = &speech;
    context.log = quiet;

    const std::string warmSpeech = "/api/tts?lang=zh-CN&text=" + percentEncoded(kWarmText);
    const std::string noteTarget = "/api/poem-notes?slug=jingyesi&lang=en";
    const std::string manifest = "/api/corpus/manifest";
    struct Endpoint {
        const char* name;
        std::string target;
    };
    const Endpoint endpoints[] = {{"warm speech", warmSpeech}, {"notes", noteTarget}, {"manifest", manifest}};
    // Client c's n-th request goes to endpoint (c + n) % 3: client 1's fifth request (n = 4) gives
    // 5 % 3 = 2, the manifest, so at any moment the clients spread over all three.
    const auto warmMix = [&](int c, long n) { return endpoints[std::size_t(c + n) % 3].target; };
    // Shared by both runs, so every cold text is new, misses the cache and forces a synthesis, the
    // new server's included.
    std::atomic<long> coldSerial{0};

    // Old set-up first, then new; each Service stops at the end of its turn, before the next one
    // binds.
    for (const bool tuned : {false, true}) {
        std::printf("\n== %s server ==\n", tuned ? "new" : "old");
        Service service(tuned, context);
        std::printf("32 clients, requests per second (kept alive / reconnecting = ratio):\n");
        for (const Endpoint& endpoint : endpoints) {
            const auto fixed = [&](int, long) { return endpoint.target; };
            const double kept = throughput(service.port, 32, true, seconds, fixed);
            const double fresh = throughput(service.port, 32, false, seconds, fixed);
            std::printf("  %-12s %9.0f / %9.0f = %.2f  %s\n", endpoint.name, kept, fresh, kept / fresh,
                        verdict(kept >= 0.5 * fresh));
        }

        // The warm mix alone, the baseline for the run beside cold syntheses.
        const double calm = throughput(service.port, 32, true, seconds, warmMix);
        std::atomic<bool> stopCold{false};
        std::atomic<long> colds{0};
        std::vector<std::thread> coldClients;
        for (int i = 0; i < 4; ++i) {
            coldClients.emplace_back([&] {
                Client client(service.port);
                while (!stopCold) {
                    const QString text =
                        QStringLiteral("白日依山尽，黄河入海流。欲穷千里目，更上一层楼。第%1遍。")
                            .arg(coldSerial++);
                    if (client.get("/api/tts?lang=zh-CN&text=" + percentEncoded(text), true) == 200)
                        ++colds;
                }
            });
        }
        // The cold clients get their syntheses going before the measured run begins.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long coldBefore = colds;
        const double busy = throughput(service.port, 32, true, seconds, warmMix);
        // Syntheses finished while the warm mix was measured.
        const long coldDuring = colds - coldBefore;
        stopCold = true;
        for (std::thread& t : coldClients)
            t.join();
        std::printf("warm mix, 32 kept-alive clients: %.0f/s alone, %.0f/s beside 4 cold clients "
                    "(%ld syntheses) = %.0f %%  %s\n",
                    calm, busy, coldDuring, 100.0 * busy / calm, verdict(busy >= 0.8 * calm));

        // 10 s of patience; a latency of 10 s or more means no answer in time.
        const double latency = slowClientLatency(service.port, 10.0);
        std::printf("ordinary request beside 200 trickling clients: %s%.3f s  %s\n",
                    latency >= 10.0 ? ">" : "", latency, verdict(latency <= 1.0));
    }
    std::fclose(quiet);
    return 0;
}

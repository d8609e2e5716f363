#pragma once

#include "worker_pool.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmo::service {

// How long and how much one client may hold the service.
struct ServerLimits {
    // From a connection's accept, or from the first byte of a later request,
    // until the whole request (head and body) is in: a client that sends a
    // byte now and then is cut off after this, not kept as long as it trickles.
    std::chrono::milliseconds requestTimeout{3000};
    // A kept-alive connection that sends nothing for this long is closed.
    std::chrono::milliseconds keepAliveIdle{5000};
    // Requests answered on one connection before it is closed.
    int maxRequestsPerConnection = 1000;
    // Connections held at once; past it, the idlest one is closed. Sized well
    // under the usual 1,024-descriptor limit of a desktop session.
    int maxConnections = 512;
    // The kernel's queue of connections not yet accepted. Accepting only
    // hands a socket to the gate, so it fills only in a burst of connects.
    int listenBacklog = 512;
    // A reply must keep moving while its client is slow to take it: in each
    // window of `sendWindow` that a worker spends waiting to send more, the
    // client must take at least `sendWindowBytes`, else the reply is
    // abandoned and its connection closed. A client that stops reading is
    // dropped at most two windows later, one that reads below that rate
    // (25.6 KiB/s) soon after, so no client holds a worker much longer than
    // its reply takes at that rate (the whole corpus: about four minutes).
    // Replies that fit in the socket buffers never wait at all.
    std::chrono::milliseconds sendWindow{5000};
    std::size_t sendWindowBytes = 128 * 1024;
    // Past this many bytes without the end of the head the request is handed
    // on as it is and the HTTP layer answers 414 or 400.
    std::size_t headLimit = 64 * 1024;
};

// One client connection and the bytes read from it but not yet parsed.
struct Connection {
    explicit Connection(int socket) : fd(socket) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd;
    std::string pending;
    int served = 0;
    bool idle = false; // between requests, nothing of the next one yet
    std::chrono::steady_clock::time_point deadline;
    std::chrono::steady_clock::time_point since; // admitted or given back
};

// Whether `bytes` hold a whole request the HTTP layer can answer without
// waiting: the head up to its blank line and a Content-Length body. A head
// that outgrows `headLimit`, an oversize or unreadable length, or a chunked
// body is handed on too: the HTTP layer refuses it or reads the rest within
// the request's time.
bool requestIsReady(std::string_view bytes, std::size_t headLimit, std::size_t bodyLimit);

// Holds every connection that is between requests or still sending one, on a
// single thread, and passes a connection on only once its request is whole.
// Slow and idle clients therefore cost a descriptor each, never a worker.
class ConnectionGate {
public:
    ConnectionGate(const ServerLimits& limits, std::size_t bodyLimit,
                   std::function<void(std::shared_ptr<Connection>)> ready);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    void admit(int fd);
    void giveBack(std::shared_ptr<Connection> connection);
    // Closes every connection it holds; later ones are closed at once.
    void stop();

private:
    void run();
    void take(std::shared_ptr<Connection> connection);
    void receive(const std::shared_ptr<Connection>& connection);
    void expire();
    void closeIdlest();

    const ServerLimits _limits;
    const std::size_t _bodyLimit;
    const std::function<void(std::shared_ptr<Connection>)> _ready;
    int _epoll = -1;
    int _wakeFd = -1;
    std::mutex _mutex;
    std::vector<std::shared_ptr<Connection>> _incoming; // guarded by _mutex
    bool _stopped = false;                              // guarded by _mutex
    std::vector<std::shared_ptr<Connection>> _held;     // gate thread only, by fd
    std::size_t _heldCount = 0;
    std::thread _thread;
};

// The HTTP server of the service: cpp-httplib's routing and replies, with its
// own connection handling in front. A gate thread waits for whole requests,
// `workers` threads answer them, and a worker never waits on a client: an
// idle kept-alive connection goes back to the gate. Sockets send without
// Nagle's delay (headers and body leave in separate writes).
class TunedServer : public httplib::Server {
public:
    explicit TunedServer(int workers, ServerLimits limits = {});
    ~TunedServer() override;

    // As in httplib::Server, with the listen backlog raised to the limit.
    bool bind_to_port(const std::string& host, int port, int socket_flags = 0);
    int bind_to_any_port(const std::string& host, int socket_flags = 0);

private:
    bool process_and_close_socket(socket_t sock) override;
    void start();
    void shutdownLanes();
    void serve(std::shared_ptr<Connection> connection);
    bool raiseBacklog();

    const int _workers;
    const ServerLimits _limits;
    std::unique_ptr<WorkerPool> _pool;
    std::unique_ptr<ConnectionGate> _gate;
    std::atomic<bool> _stopping{false};
};

} // namespace velmo::service

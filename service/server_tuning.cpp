/*
 * Runs the HTTP server's connection path outside cpp-httplib's own threads. An accepted socket
 * goes from the listening loop through AcceptQueue and process_and_close_socket to the
 * ConnectionGate, whose single epoll thread buffers bytes into Connection::pending until
 * requestIsReady says the request is whole. The gate then posts the connection to the WorkerPool,
 * where serve parses and answers it through ConnectionStream and hands it back to the gate, or
 * keeps going while a further whole request is already buffered. A Connection closes when its last
 * shared_ptr is dropped. Shutdown stops the gate before the pool.
 */
#include "server_tuning.h"

#include "synthesis_queue.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmo::service {

namespace {

using Clock = std::chrono::steady_clock;

// Size of the stack buffer each recv fills, in the gate and in the stream alike.
constexpr std::size_t kReadChunk = 16 * 1024;
// How often the gate looks for connections past their deadline.
constexpr std::chrono::milliseconds kSweepInterval{100};

// Case-insensitive for ASCII only; `lower` must already be lowercase, since only `text` is folded.
bool equalsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// Strips spaces and tabs, the whitespace allowed around a header value.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Waits until `fd` is ready for `events` or `deadline` passes.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    // The remaining time is worked out again on each pass, so a poll interrupted by a signal
    // resumes with less time; each poll waits at most 60 s.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(std::min<long long>(left.count(), 60'000)));
        if (n > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// Numeric host and port only, with no name lookup; on failure `ip` and `port` are left as they
// were.
void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (rc != 0)
        return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof(host), service,
                      sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

// The request a worker answers: the bytes the gate already holds, then the
// socket, all within the request's deadline. The reply is then written as
// fast as the client takes it, but not slower than the send rate the limits
// set: a client that stops reading, or reads a few bytes now and then, would
// otherwise hold the worker for as long as it liked.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(Connection& connection, const ServerLimits& limits)
        : _c(connection), _window(limits.sendWindow), _windowBytes(limits.sendWindowBytes) {}
    // Drops the bytes this request consumed, so a pipelined next request stays at the front of
    // `pending` for serve to inspect.
    ~ConnectionStream() override { _c.pending.erase(0, _offset); }

    bool is_readable() const override {
        return _offset < _c.pending.size() || waitFor(_c.fd, POLLIN, _c.deadline);
    }
    bool is_writable() const override { return awaitWritable(); }

    ssize_t read(char* ptr, size_t size) override {
        // Returns 0 once the peer has closed, so the parser sees end of stream; it returns -1 on
        // timeout or error.
        if (_offset == _c.pending.size() && !refill())
            return _closed ? 0 : -1;
        const std::size_t n = std::min(size, _c.pending.size() - _offset);
        std::memcpy(ptr, _c.pending.data() + _offset, n);
        _offset += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            // Never blocks, and MSG_NOSIGNAL turns a write to a closed peer into an error instead
            // of SIGPIPE. `_written` counts what the kernel accepted and feeds taken().
            const ssize_t n = ::send(_c.fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) {
                _written += std::uint64_t(n);
                return n;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return -1;
            if (!awaitWritable())
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(_c.fd, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(_c.fd, false, ip, port);
    }
    socket_t socket() const override { return _c.fd; }

private:
    // Only a chunked body or a head past the gate's limit is read here.
    bool refill() {
        _c.pending.erase(0, _offset);
        _offset = 0;
        char buffer[kReadChunk];
        for (;;) {
            if (!waitFor(_c.fd, POLLIN, _c.deadline))
                return false;
            const ssize_t n = ::recv(_c.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0) {
                _c.pending.append(buffer, std::size_t(n));
                return true;
            }
            if (n == 0) {
                _closed = true;
                return false;
            }
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
        }
    }

    // What the client has taken: everything written but what still waits in
    // the kernel. Counting what send() accepts instead would credit the
    // kernel's buffer, which grows to megabytes for a client that reads.
    std::uint64_t taken() const {
        // SIOCOUTQ gives the bytes still in the send queue; if it fails, nothing is treated as
        // queued. Example: 300000 written with 200000 queued means 100000 taken.
        int queued = 0;
        if (::ioctl(_c.fd, SIOCOUTQ, &queued) != 0 || queued < 0)
            queued = 0;
        return _written - std::min<std::uint64_t>(_written, std::uint64_t(queued));
    }

    // Waits until the socket takes more. Each window spent waiting must see
    // the client take `_windowBytes`; the first opens when the reply first
    // has to wait, so the time spent working out the reply (a cold
    // synthesis) is not charged to the client.
    bool awaitWritable() const {
        if (!_windowOpen) {
            _windowOpen = true;
            _windowEnd = Clock::now() + _window;
            _takenAtWindowStart = taken();
        }
        for (;;) {
            // Wins as soon as the socket is writable. Only when the window has run out is the
            // client's progress checked.
            if (waitFor(_c.fd, POLLOUT, _windowEnd))
                return true;
            if (Clock::now() < _windowEnd)
                return false; // the wait itself failed
            const std::uint64_t now = taken();
            // With a 5000 ms window and 128 KiB: a client that took 100 KiB in the window is
            // dropped; one that took 200 KiB gets a fresh window, measured from its current total.
            if (now - _takenAtWindowStart < _windowBytes)
                return false;
            _takenAtWindowStart = now;
            _windowEnd = Clock::now() + _window;
        }
    }

    Connection& _c;
    const std::chrono::milliseconds _window;
    const std::size_t _windowBytes;
    std::uint64_t _written = 0;
    // Mutable because is_writable is const in httplib::Stream, yet it opens and moves the window.
    mutable bool _windowOpen = false;
    mutable Clock::time_point _windowEnd;
    mutable std::uint64_t _takenAtWindowStart = 0;
    // Bytes of `pending` already handed to the parser.
    std::size_t _offset = 0;
    bool _closed = false;
};

// listen_internal hands each accepted socket to the task queue; this one
// passes it straight to the server, which gives it to the gate.
class AcceptQueue final : public httplib::TaskQueue {
public:
    explicit AcceptQueue(std::function<void()> onShutdown) : _onShutdown(std::move(onShutdown)) {}
    // Runs the accepted socket's handler inline on the listening thread, which only passes it to
    // the gate.
    void enqueue(std::function<void()> fn) override { fn(); }
    // Called when the library ends listening; it tears down the gate and the pool.
    void shutdown() override { _onShutdown(); }

private:
    std::function<void()> _onShutdown;
};

} // namespace

// Runs when the last shared_ptr to the connection goes, which is how the gate and the workers
// close connections: by dropping references.
Connection::~Connection() {
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

// Example: "GET / HTTP/1.1\r\nHost: x\r\n\r\n" has its blank line at 23, so headEnd is 27 and
// bodyLength stays 0; 27 - 27 >= 0 makes it ready. With "Content-Length: 5" and three body bytes
// it would wait.
bool requestIsReady(std::string_view bytes, std::size_t headLimit, std::size_t bodyLimit) {
    const std::size_t blank = bytes.find("\r\n\r\n");
    if (blank == std::string_view::npos)
        return bytes.size() >= headLimit;
    const std::size_t headEnd = blank + 4;
    std::size_t bodyLength = 0;
    std::size_t lineStart = bytes.find("\r\n") + 2; // past the request line
    // Stops at the empty line that ends the head; `lineStart` reaches `blank + 2` there.
    while (lineStart < blank + 2) {
        const std::size_t lineEnd = bytes.find("\r\n", lineStart);
        const std::string_view line = bytes.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (equalsLower(name, "transfer-encoding"))
            return true;
        if (equalsLower(name, "content-length")) {
            // At most 12 digits keeps stoull from overflowing; a malformed length is handed on for
            // the HTTP layer to refuse.
            if (value.empty() || value.size() > 12 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return true;
            bodyLength = std::size_t(std::stoull(std::string(value)));
            if (bodyLength > bodyLimit)
                return true;
        }
    }
    return bytes.size() - headEnd >= bodyLength;
}

// --- ConnectionGate ---

ConnectionGate::ConnectionGate(const ServerLimits& limits, std::size_t bodyLimit,
                               std::function<void(std::shared_ptr<Connection>)> ready)
    : _limits(limits), _bodyLimit(bodyLimit), _ready(std::move(ready)) {
    // The eventfd lets other threads wake epoll_wait; the thread starts last, once every member it
    // reads is set.
    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    _wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = _wakeFd;
    ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _wakeFd, &event);
    _thread = std::thread([this] { run(); });
}

// stop joins the thread before the descriptors it waits on are closed.
ConnectionGate::~ConnectionGate() {
    stop();
    ::close(_wakeFd);
    ::close(_epoll);
}

void ConnectionGate::admit(int fd) {
    auto connection = std::make_shared<Connection>(fd);
    connection->since = Clock::now();
    // The first request's deadline counts from accept, not from its first byte.
    connection->deadline = connection->since + _limits.requestTimeout;
    giveBack(std::move(connection));
}

// Called from the listening thread and from workers. The queue is filled under the lock and the
// gate thread is then woken; eventfd adds up its writes, so several wakes are drained by one read.
void ConnectionGate::giveBack(std::shared_ptr<Connection> connection) {
    {
        std::lock_guard lock(_mutex);
        if (_stopped)
            return; // closes it
        _incoming.push_back(std::move(connection));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(_wakeFd, &one, sizeof(one));
}

// A second call returns at once; the write wakes run, which sees `_stopped`.
void ConnectionGate::stop() {
    {
        std::lock_guard lock(_mutex);
        if (_stopped)
            return;
        _stopped = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(_wakeFd, &one, sizeof(one));
    if (_thread.joinable())
        _thread.join();
}

void ConnectionGate::run() {
    epoll_event events[128];
    Clock::time_point lastSweep = Clock::now();
    for (;;) {
        // The timeout makes the sweep run even when no socket has events.
        const int n = ::epoll_wait(_epoll, events, 128, int(kSweepInterval.count()));
        if (n < 0 && errno != EINTR)
            break;
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == _wakeFd) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(_wakeFd, &count, sizeof(count));
                std::vector<std::shared_ptr<Connection>> incoming;
                bool stopped = false;
                {
                    std::lock_guard lock(_mutex);
                    incoming.swap(_incoming);
                    stopped = _stopped;
                }
                if (stopped) {
                    // Dropping the held and the just-queued connections closes them all.
                    _held.clear();
                    return;
                }
                for (std::shared_ptr<Connection>& connection : incoming)
                    take(std::move(connection));
            } else if (std::size_t(fd) < _held.size() && _held[std::size_t(fd)]) {
                receive(_held[std::size_t(fd)]);
            }
        }
        if (Clock::now() - lastSweep >= kSweepInterval) {
            lastSweep = Clock::now();
            expire();
        }
    }
    _held.clear();
}

void ConnectionGate::take(std::shared_ptr<Connection> connection) {
    // The limit is raised to at least 1; at the limit, one connection is closed to make room for
    // this one.
    if (_heldCount >= std::size_t(std::max(1, _limits.maxConnections)))
        closeIdlest();
    const int fd = connection->fd;
    // `_held` is indexed by descriptor, so it grows to the largest fd seen.
    if (std::size_t(fd) >= _held.size())
        _held.resize(std::size_t(fd) + 1);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    // If epoll will not take the socket, the local shared_ptr dies here and the connection closes.
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event) != 0)
        return; // closes it
    _held[std::size_t(fd)] = std::move(connection);
    ++_heldCount;
}

void ConnectionGate::receive(const std::shared_ptr<Connection>& held) {
    // release() resets the slot that `held` refers to; without this copy the Connection would be
    // destroyed mid-function.
    std::shared_ptr<Connection> connection = held; // `held` is the slot, which may be cleared
    const auto release = [&] {
        ::epoll_ctl(_epoll, EPOLL_CTL_DEL, connection->fd, nullptr);
        _held[std::size_t(connection->fd)].reset();
        --_heldCount;
    };
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t n = ::recv(connection->fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            release(); // the client left
            return;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // everything there was read; wait for more
        }
        // The first byte of a kept-alive connection's next request restarts the request timeout
        // from now, so idle time is not charged to it.
        if (connection->idle) {
            connection->idle = false;
            connection->deadline = Clock::now() + _limits.requestTimeout;
        }
        connection->pending.append(buffer, std::size_t(n));
        // The gate stops watching the socket before handing it on, so the worker is its only
        // reader.
        if (requestIsReady(connection->pending, _limits.headLimit, _bodyLimit)) {
            release();
            _ready(std::move(connection));
            return;
        }
    }
}

void ConnectionGate::expire() {
    const Clock::time_point now = Clock::now();
    for (std::shared_ptr<Connection>& slot : _held) {
        if (!slot || now < slot->deadline)
            continue;
        // Only a connection with part of a request buffered gets a 408; one that is idle between
        // requests, or has sent nothing since accept, is closed silently.
        if (!slot->idle && !slot->pending.empty()) {
            static const char kTimeout[] =
                "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
            [[maybe_unused]] const ssize_t sent =
                ::send(slot->fd, kTimeout, sizeof(kTimeout) - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        ::epoll_ctl(_epoll, EPOLL_CTL_DEL, slot->fd, nullptr);
        slot.reset();
        --_heldCount;
    }
}

void ConnectionGate::closeIdlest() {
    std::shared_ptr<Connection>* chosen = nullptr;
    for (std::shared_ptr<Connection>& slot : _held) {
        if (!slot)
            continue;
        // Idle kept-alive connections go first, then the longest held.
        if (!chosen || (slot->idle && !(*chosen)->idle) ||
            (slot->idle == (*chosen)->idle && slot->since < (*chosen)->since))
            chosen = &slot;
    }
    if (!chosen)
        return;
    ::epoll_ctl(_epoll, EPOLL_CTL_DEL, (*chosen)->fd, nullptr);
    chosen->reset();
    --_heldCount;
}

// --- TunedServer ---

TunedServer::TunedServer(int workers, ServerLimits limits) : _workers(std::max(1, workers)), _limits(limits) {
    set_tcp_nodelay(true);
    // What the Keep-Alive reply header announces.
    set_keep_alive_max_count(std::size_t(std::max(1, limits.maxRequestsPerConnection)));
    set_keep_alive_timeout(
        std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(limits.keepAliveIdle).count()));
    // The library asks for its task queue when it starts listening, so the pool and gate are
    // created here and torn down by the queue's shutdown.
    new_task_queue = [this] {
        start();
        return new AcceptQueue([this] { shutdownLanes(); });
    };
}

TunedServer::~TunedServer() {
    shutdownLanes();
}

bool TunedServer::bind_to_port(const std::string& host, int port, int socket_flags) {
    // Listening again only if the library's bind succeeded, since raiseBacklog needs its listening
    // socket.
    return httplib::Server::bind_to_port(host, port, socket_flags) && raiseBacklog();
}

int TunedServer::bind_to_any_port(const std::string& host, int socket_flags) {
    const int port = httplib::Server::bind_to_any_port(host, socket_flags);
    return port >= 0 && raiseBacklog() ? port : -1;
}

bool TunedServer::raiseBacklog() {
    // The library listens with a backlog of 5; listening again only resizes it.
    return ::listen(svr_sock_, std::max(1, _limits.listenBacklog)) == 0;
}

void TunedServer::start() {
    _stopping = false;
    _pool = std::make_unique<WorkerPool>(_workers, SynthesisQueue::kMaxWaiting);
    _gate = std::make_unique<ConnectionGate>(
        _limits, payload_max_length_, [this](std::shared_ptr<Connection> connection) {
            _pool->post([this, connection]() mutable { serve(std::move(connection)); });
        });
}

void TunedServer::shutdownLanes() {
    _stopping = true;
    // The gate goes first because it posts to the pool.
    if (_gate)
        _gate->stop(); // first: it posts to the pool
    if (_pool)
        _pool->stop(); // answers in progress end; their connections close
    _gate.reset();
    _pool.reset();
}

bool TunedServer::process_and_close_socket(socket_t sock) {
    // Replies go out in two writes (head, then body): without this the body
    // waits for the client's delayed acknowledgement.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    if (_gate)
        _gate->admit(sock);
    else
        ::close(sock);
    // The socket now belongs to the gate, or is already closed.
    return true;
}

void TunedServer::serve(std::shared_ptr<Connection> connection) {
    for (;;) {
        // Example: with 1000 requests allowed, the request made when `served` is 999 is the last,
        // and the reply says the connection closes.
        const bool last = _stopping || connection->served + 1 >= _limits.maxRequestsPerConnection;
        bool closed = false;
        bool answered = false;
        {
            // Scoped so the stream's destructor trims `pending` before the checks below read it.
            ConnectionStream stream(*connection, _limits);
            answered = process_request(stream, last, closed, nullptr);
        }
        ++connection->served;
        if (!answered || closed || last)
            return; // the last reference: the connection closes
        const Clock::time_point now = Clock::now();
        connection->since = now;
        connection->idle = connection->pending.empty();
        // The deadline is keepAliveIdle while nothing of the next request is buffered, else
        // requestTimeout from now.
        connection->deadline = now + (connection->idle ? _limits.keepAliveIdle : _limits.requestTimeout);
        // A pipelined request that is already whole is answered right away.
        if (!connection->idle && requestIsReady(connection->pending, _limits.headLimit, payload_max_length_))
            continue;
        // An incomplete or idle connection goes back to the gate, so the worker does not wait on
        // the client.
        _gate->giveBack(std::move(connection));
        return;
    }
}

} // namespace velmo::service

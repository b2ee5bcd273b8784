// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlib/fake_daemon.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hamlib
{
namespace
{

// Plays a Hamlib daemon on a loopback TCP port, with one thread in serve() that owns the listener
// and the client sockets. Received bytes gather per connection until a newline, handle() turns the
// line into an Outgoing with a due time, and serve() sends it once that time has come. Tests steer
// it from their own thread through settings guarded by mutex_, which handle() also takes when it
// picks an answer. Stopping and dropping connections go through flags that serve() polls, with a
// byte in the wake_ pipe to cut its wait short.
const std::map<std::string, std::string> longNames = {
    {"p", "get_pos"},  {"P", "set_pos"}, {"M", "move"},      {"S", "stop"},
    {"T", "set_ptt"},  {"t", "get_ptt"}, {"l", "get_level"}, {"\\dump_caps", "dump_caps"},
    {"F", "set_freq"}, {"f", "get_freq"}};

void sendText(int fd, const std::string& text)
{
    std::size_t sent = 0;
    while (sent < text.size())
    {
        // send() may take only part of the text, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

// A TCP socket bound to 127.0.0.1:port (0: a free port), even past connections in TIME_WAIT.
int loopbackSocket(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
}

} // namespace

FakeDaemon::FakeDaemon()
{
    // Port 0 lets the system choose, and getsockname() below reads the choice back. Listening
    // starts before the thread does, so an early client waits in the backlog instead of being
    // refused.
    listener_ = loopbackSocket(0);
    ::listen(listener_, 8);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Without a pipe the descriptors are -1, which poll() ignores; the flags are then noticed when
    // its timeout of at most 100 ms runs out.
    if (::pipe(wake_) != 0)
        wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { serve(); });
}

FakeDaemon::~FakeDaemon()
{
    // The thread must have ended before the pipe it polls is closed.
    shutdown();
    if (holder_ >= 0)
        ::close(holder_);
    if (wake_[0] >= 0)
    {
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
}

void FakeDaemon::shutdown()
{
    // The exchange lets a test call this and the destructor call it again: the second call does
    // nothing.
    if (stop_.exchange(true))
        return;
    const char b = 1;
    (void)!::write(wake_[1], &b, 1);
    // The join comes before the rebinding because serve() closes the listener on its way out.
    if (thread_.joinable())
        thread_.join();
    // The port stays bound but not listening: connecting is refused, and no other daemon of a
    // test running beside this one is given the port while this object lives.
    holder_ = loopbackSocket(port_);
}

void FakeDaemon::dropConnections()
{
    // serve() clears this flag after closing the sockets, which is what the loop below waits for,
    // about 5 seconds at the least favourable.
    dropAll_.store(true);
    const char b = 1;
    (void)!::write(wake_[1], &b, 1);
    // Wait until the server thread has closed them, so the test goes on from a known state.
    for (int i = 0; i < 5000 && dropAll_.load(); ++i)
        ::usleep(1000);
}

void FakeDaemon::setBehaviour(const std::string& command, Behaviour b)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The key is the first word without the leading '+', such as "F". The entry holds until it is
    // replaced.
    behaviours_[command] = std::move(b);
}

void FakeDaemon::setNextBehaviour(const std::string& command, Behaviour b)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // This is used up by the next matching command and goes before a lasting behaviour. Setting it
    // twice before that command keeps only the second.
    nextBehaviours_[command] = std::move(b);
}

void FakeDaemon::setPosition(double azimuthDeg, double elevationDeg)
{
    std::lock_guard<std::mutex> lock(mutex_);
    azimuth_ = azimuthDeg;
    elevation_ = elevationDeg;
}

void FakeDaemon::setCaps(bool canMove, bool canSetPosition, bool canGetPosition)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // These change only what \dump_caps reports; M, P and p are still answered as usual.
    canMove_ = canMove;
    canSetPosition_ = canSetPosition;
    canGetPosition_ = canGetPosition;
}

void FakeDaemon::setLevel(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The value is sent as it stands between the echo and RPRT 0, and the name must equal the
    // whole argument text of the l command.
    levels_[name] = value;
}

std::vector<std::string> FakeDaemon::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void FakeDaemon::clearReceived()
{
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

bool FakeDaemon::ptt() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ptt_;
}

// Runs with mutex_ already held by handle(), so it must not lock it again.
std::string FakeDaemon::standardReply(const std::string& word, const std::string& args,
                                      const std::string& echo)
{
    char text[256];
    const auto yn = [](bool b) { return b ? "Y" : "N"; };
    if (word == "p")
    {
        std::snprintf(text, sizeof text, "%s\nAzimuth: %.2f\nElevation: %.2f\nRPRT 0\n",
                      echo.c_str(), azimuth_, elevation_);
        return text;
    }
    if (word == "\\dump_caps")
    {
        std::snprintf(text, sizeof text,
                      "%s\nModel name:\tFake\nMin Azimuth:\t\t-180.00\nMax Azimuth:\t\t450.00\n"
                      "Min Elevation:\t\t0.00\nMax Elevation:\t\t90.00\n"
                      "Can set Position:\t%s\nCan get Position:\t%s\nCan Stop:\t\tY\n"
                      "Can Move:\t\t%s\nRPRT 0\n",
                      echo.c_str(), yn(canSetPosition_), yn(canGetPosition_), yn(canMove_));
        return text;
    }
    // T and F store their argument and fall through to the plain acknowledgement at the end. "T 1"
    // keys; any other argument unkeys.
    if (word == "T")
        ptt_ = args == "1";
    if (word == "F")
        frequency_ = args;
    if (word == "f")
        return echo + "\nFrequency: " + frequency_ + "\nRPRT 0\n";
    if (word == "t")
        return echo + "\nPTT: " + (ptt_ ? "1" : "0") + "\nRPRT 0\n";
    if (word == "l")
    {
        const auto level = levels_.find(args);
        return level == levels_.end() ? echo + "\nRPRT -1\n"
                                      : echo + "\n" + level->second + "\nRPRT 0\n";
    }
    // P ends here as well: it is acknowledged, but the reported position moves only through
    // setPosition().
    return echo + "\nRPRT 0\n";
}

FakeDaemon::Outgoing FakeDaemon::handle(const std::string& raw)
{
    // "+M 16 100" is recorded as "M 16 100", split into "M" and "16 100", and echoed as "move: 16
    // 100". A word not in the table is echoed as itself.
    const std::string line = !raw.empty() && raw[0] == '+' ? raw.substr(1) : raw;
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string args = space == std::string::npos ? "" : line.substr(space + 1);
    const auto name = longNames.find(word);
    const std::string echo =
        (name == longNames.end() ? word : name->second) + ":" + (args.empty() ? "" : " " + args);

    Behaviour b;
    Outgoing out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the behaviour is chosen, so received() also shows lines that are
        // refused, dropped or left unanswered.
        received_.push_back(line);
        if (auto next = nextBehaviours_.find(word); next != nextBehaviours_.end())
        {
            b = next->second;
            nextBehaviours_.erase(next);
        }
        else if (auto always = behaviours_.find(word); always != behaviours_.end())
        {
            b = always->second;
        }
        // Only a normal answer changes state: a refused "T 1" leaves ptt_ as it was.
        if (b.kind == Behaviour::Normal)
            out.text = standardReply(word, args, echo);
    }
    // The delay applies to every kind, so a drop can also come late.
    out.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(b.delayMs);
    switch (b.kind)
    {
    case Behaviour::Normal:
        break;
    case Behaviour::Reply:
        out.text = b.text;
        break;
    case Behaviour::Refuse:
        out.text = echo + "\nRPRT -1\n";
        break;
    case Behaviour::Silent:
        out.silent = true;
        break;
    case Behaviour::Drop:
        out.drop = true;
        break;
    }
    return out;
}

void FakeDaemon::serve()
{
    // One connection answers its lines in order, as the daemons do: a late reply holds up the
    // lines after it, never the other connections.
    struct Client
    {
        int fd;
        std::string input;
        // While this is set, no further line of the connection is taken.
        std::optional<Outgoing> waiting;
    };
    std::vector<Client> clients;
    while (!stop_.load())
    {
        if (dropAll_.load())
        {
            for (Client& c : clients)
                ::close(c.fd);
            clients.clear();
            // Cleared only after the sockets are closed, since dropConnections() takes it as the
            // sign that they are.
            dropAll_.store(false);
        }
        // Answer what is due, take the next lines of idle connections.
        const auto now = std::chrono::steady_clock::now();
        int timeoutMs = 100;
        // Going backwards, an erase shifts only entries already visited.
        for (std::size_t i = clients.size(); i-- > 0;)
        {
            Client& c = clients[i];
            bool keep = true;
            for (;;)
            {
                if (c.waiting)
                {
                    if (c.waiting->due > now)
                    {
                        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                            c.waiting->due - now)
                                            .count();
                        // The cast rounds down, so 0.4 ms left would give 0 and make poll() spin;
                        // the added 1 makes it wait 1 ms.
                        timeoutMs = std::min(timeoutMs, static_cast<int>(ms) + 1);
                        break;
                    }
                    if (c.waiting->drop)
                    {
                        // Lines still buffered on this connection are lost with it.
                        keep = false;
                        break;
                    }
                    if (!c.waiting->silent)
                        sendText(c.fd, c.waiting->text);
                    c.waiting.reset();
                }
                const std::size_t eol = c.input.find('\n');
                if (eol == std::string::npos)
                    break;
                const std::string line = c.input.substr(0, eol);
                // An unfinished line stays in the buffer until its newline arrives.
                c.input.erase(0, eol + 1);
                c.waiting = handle(line);
            }
            if (!keep)
            {
                ::close(c.fd);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // The two fixed entries come first, so client i is at fds[i + 2] below.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
            continue;
        if ((fds[1].revents & POLLIN) != 0)
        {
            // Unread wake bytes would make every later poll() return at once.
            char b[16];
            (void)!::read(wake_[0], b, sizeof b);
        }
        for (std::size_t i = clients.size(); i-- > 0;)
        {
            if ((fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            char buffer[512];
            const ssize_t n = ::recv(clients[i].fd, buffer, sizeof buffer, 0);
            if (n > 0)
            {
                clients[i].input.append(buffer, static_cast<std::size_t>(n));
            }
            else
            {
                ::close(clients[i].fd);
                // End of stream and errors both end the client, together with any answer it was
                // waiting for.
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if ((fds[0].revents & POLLIN) != 0)
        {
            // New clients are accepted after the scan, because they have no entry in fds yet.
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
            {
                clients.push_back({fd, {}, std::nullopt});
                ++accepted_;
            }
        }
    }
    for (Client& c : clients)
        ::close(c.fd);
    ::close(listener_);
    listener_ = -1;
}

} // namespace hamlib

// velorin-boxsim: the antenna interface box on a pseudo-terminal, for trying the station program
// without the hardware.
#include "box/box_protocol.h"
#include "tools/boxsim/box_server.h"
#include "tools/boxsim/options.h"
#include "tools/boxsim/pty.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

std::atomic<bool> stopRequested{false};

extern "C" void onSignal(int)
{
    stopRequested.store(true);
}

void installSignals()
{
    struct sigaction sa
    {
    };
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: poll returns at once with EINTR
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// Replaces a stale symlink at `link`, never any other kind of file.
bool makeLink(const std::string& target, const std::string& link)
{
    struct stat st
    {
    };
    if (::lstat(link.c_str(), &st) == 0)
    {
        if (!S_ISLNK(st.st_mode))
        {
            std::fprintf(stderr, "velorin-boxsim: %s exists and is not a symlink\n", link.c_str());
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(target.c_str(), link.c_str()) != 0)
    {
        std::fprintf(stderr, "velorin-boxsim: cannot link %s: %s\n", link.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

// Removes the link if it still points to our pty.
void removeLink(const std::string& target, const std::string& link)
{
    char buffer[256];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == target)
    {
        ::unlink(link.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const boxsim::ParseResult parsed =
        boxsim::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help)
    {
        std::fputs(boxsim::usageText().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty())
    {
        std::fprintf(stderr, "velorin-boxsim: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    const boxsim::SimOptions& options = parsed.options;

    installSignals();
    boxsim::Pty pty;
    std::string error;
    if (!pty.open(error))
    {
        std::fprintf(stderr, "velorin-boxsim: %s\n", error.c_str());
        return 1;
    }
    if (!makeLink(pty.slavePath(), options.linkPath))
    {
        return 1;
    }
    std::fprintf(stderr, "velorin-boxsim: %s -> %s\n", options.linkPath.c_str(),
                 pty.slavePath().c_str());

    box::SteadyClock clock;
    box::BoxModel model(options.box);
    box::BoxProtocol protocol(model, clock);
    boxsim::BoxServer server(protocol, clock, options.server);
    const boxsim::ServerEnd end = server.run(pty, stopRequested);

    removeLink(pty.slavePath(), options.linkPath);
    pty.close();
    std::fprintf(stderr, "velorin-boxsim: %s after %ld commands\n",
                 end == boxsim::ServerEnd::HungUp   ? "hung up"
                 : end == boxsim::ServerEnd::Failed ? "pty failed"
                                                    : "stopped",
                 server.commandCount());
    return end == boxsim::ServerEnd::Failed ? 1 : 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small in-process stand-in for rotctld and rigctld, for tests: it listens on 127.0.0.1 on a
// free port, answers each command line in the extended response protocol and can misbehave on
// purpose (answer late, answer garbage, refuse, stay silent, drop the connection).
//
// Without a rule for a command it plays a rotator standing at `azimuth`/`elevation` (`p`, `P`,
// `M`, `S`, `\dump_caps` with the capabilities given) and a rig (`T`, `t`, `l`, `F`, `f`).
#include "hamlib/hamlib_client.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hamlib
{

class FakeDaemon
{
  public:
    struct Behaviour
    {
        enum Kind
        {
            Normal, // the standard reply, after `delayMs`
            Reply,  // `text` as given, after `delayMs`
            Refuse, // echo and "RPRT -1"
            Silent, // nothing at all
            Drop,   // the connection is closed without a reply
        } kind = Normal;
        int delayMs = 0;
        std::string text;
    };

    FakeDaemon();
    ~FakeDaemon();
    FakeDaemon(const FakeDaemon&) = delete;
    FakeDaemon& operator=(const FakeDaemon&) = delete;

    Endpoint endpoint() const { return {"127.0.0.1", port_}; }

    // How the command with this first word ("p", "M", "\dump_caps") is answered from now on.
    void setBehaviour(const std::string& command, Behaviour b);
    // Only the next such command; later ones as before.
    void setNextBehaviour(const std::string& command, Behaviour b);

    // The rotator and rig played by the standard replies.
    void setPosition(double azimuthDeg, double elevationDeg);
    void setCaps(bool canMove, bool canSetPosition, bool canGetPosition = true);
    void setLevel(const std::string& name, const std::string& value);

    // Command lines received so far (without '+' and the line end), in order.
    std::vector<std::string> received() const;
    void clearReceived();
    bool ptt() const;
    int connectionCount() const { return accepted_.load(); }

    // Closes every connection now; later connections are accepted.
    void dropConnections();
    // Stops listening and closes everything: connecting is refused from now on, and the port
    // is kept from other daemons until this one is destroyed.
    void shutdown();

  private:
    struct Outgoing
    {
        std::chrono::steady_clock::time_point due;
        bool drop = false;   // close the connection instead of replying
        bool silent = false; // nothing to send
        std::string text;
    };
    void serve();
    // What one line gets, and when.
    Outgoing handle(const std::string& line);
    std::string standardReply(const std::string& word, const std::string& args,
                              const std::string& echo);

    int listener_ = -1;
    int holder_ = -1; // the port, bound after shutdown
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> dropAll_{false};
    std::atomic<int> accepted_{0};

    mutable std::mutex mutex_;
    std::map<std::string, Behaviour> behaviours_;
    std::map<std::string, Behaviour> nextBehaviours_;
    std::vector<std::string> received_;
    double azimuth_ = 0.0;
    double elevation_ = 0.0;
    bool canMove_ = true;
    bool canSetPosition_ = true;
    bool canGetPosition_ = true;
    bool ptt_ = false;
    std::string frequency_ = "145000000";
    std::map<std::string, std::string> levels_{{"STRENGTH", "-20"}, {"RAWSTR", "120"}};
};

} // namespace hamlib

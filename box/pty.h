// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pseudo-terminal that stands in for the box's serial port, and the signals that stop a pty
// server; shared by the simulator and the bridge. The link the station program opens it by is
// in pty_link.h.
#include <atomic>
#include <cstdint>
#include <string>

namespace box
{

// Whether the pty keeps a slave descriptor of its own open for its life.
//  Held: the master never reads EIO nor polls POLLHUP between two opens by the station program,
//        and input the station has not read yet can be counted.
//  Released: the master polls POLLHUP whenever the station side has closed the port (or has not
//        opened it yet), which is how a server sees the program close the port, end or die.
enum class SlaveHold
{
    Held,
    Released,
};

// The slave is put in raw mode before anyone else can open it, so answers are never echoed
// back to the master; the mode stays with the pty between opens. The master is non-blocking.
class Pty
{
  public:
    explicit Pty(SlaveHold hold) : hold_(hold) {}
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Creates the pty; false with the reason in `error`.
    bool open(std::string& error);
    // Closes the master: the station program's side sees a hang-up, and input it has not read
    // yet is lost.
    void closeMaster();
    // Bytes written by the master that no slave has read yet; -1 on error or with the slave
    // released.
    int unreadBySlave() const;
    // With the slave held: clears the exclusive mode (TIOCEXCL) a station program left when it
    // died without closing the port (SIGKILL), known by no process holding the port's lock
    // (flock) any more. A pty keeps the mode while its master lives, which would keep every
    // later open of the port out.
    void releaseStaleExclusive();
    void close();

    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

  private:
    SlaveHold hold_;
    int master_ = -1;
    int heldSlave_ = -1;
    std::string slavePath_;
};

// Writes one byte to the non-blocking master, waiting up to `timeoutMs` for room each time the
// pty is full; false when it cannot.
bool writeMasterByte(int fd, std::uint8_t b, int timeoutMs);
// The same for `count` bytes, given to the pty in as few writes as it takes: a reader that is
// woken by the first finds the others with it.
bool writeMasterBytes(int fd, const std::uint8_t* bytes, std::size_t count, int timeoutMs);

// Makes SIGTERM, SIGINT and SIGHUP raise the returned flag (without SA_RESTART, so a waiting
// poll returns at once with EINTR) and ignores SIGPIPE.
const std::atomic<bool>& installStopSignals();

} // namespace box

#pragma once
// A pseudo-terminal whose slave side stands in for the box's serial port.
//
// The simulator keeps a slave descriptor of its own open for the life of the pty: a master
// with no slave open reads EIO and polls POLLHUP at once, which would make the server spin
// between two opens by the station program. The slave is put in raw mode before anyone else
// can open it, so answers are never echoed back to the master.
#include <string>

namespace boxsim
{

class Pty
{
  public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Creates the pty. On failure returns false with the reason in `error`.
    bool open(std::string& error);
    // Closes the master: the station program's side sees a hang-up, and input it has not read
    // yet is lost.
    void closeMaster();
    // Bytes written by the master that no slave has read yet; -1 on error.
    int unreadBySlave() const;
    void close();

    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

  private:
    int master_ = -1;
    int heldSlave_ = -1;
    std::string slavePath_;
};

} // namespace boxsim

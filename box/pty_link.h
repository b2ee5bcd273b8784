// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link a pty tool makes for the station program (./COM1 -> /dev/pts/N), and who owns it.
//
// Beside the link the tool keeps an owner record, `.NAME.owner` in the link's directory, which
// holds "PROGRAM PID TARGET" and which the tool keeps locked (flock) for its life. The lock goes
// with the process however it ends, even on SIGKILL, so:
//  - a record locked by another process: the link path belongs to a live tool; refused.
//  - a record nobody holds whose TARGET is where the link points: the link of a tool that died
//    without cleaning up; it is replaced. So is a link to a pty that no longer exists
//    (/dev/pts/N, which goes with its master), record or none: it serves nobody.
//  - any other link (a user's `ln -s /dev/ttyUSB0 COM1`, a link of unknown origin) is kept and
//    refused unless forced; anything that is not a symbolic link is never replaced.
// On release the link is removed only while it still points at this tool's pty.
#include <string>
#include <utility>

namespace box
{

// The owner record beside `link`.
std::string ownerRecordPath(const std::string& link);

class PtyLink
{
  public:
    // `program` names the tool in the record and in the messages of another one.
    explicit PtyLink(std::string program) : program_(std::move(program)) {}
    ~PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    // Takes `link` for this process before anything is served on it: false with a one-line
    // reason in `error` when the path belongs to a live tool, or holds a link the tool did not
    // make (unless `force`), or anything that is not a symbolic link, or when the record cannot
    // be written. Nothing on disk changes before make(), but for a record of a dead tool that
    // no longer describes the link, which is dropped.
    bool claim(const std::string& link, bool force, std::string& error);

    // Points the claimed link at `target` (replacing the dead or forced link found by claim)
    // and records it; false with the reason in `error`.
    bool make(const std::string& target, std::string& error);

    // Removes the link if it still points at the target made, then the record, and gives up
    // the path. Harmless when nothing is claimed.
    void release();

    bool claimed() const { return recordFd_ >= 0; }

  private:
    // Drops the record (still ours: the lock is held) and closes it.
    void dropRecord();

    std::string program_;
    std::string link_;
    std::string record_;
    std::string replaced_; // where the link to replace points; empty when there is none
    std::string target_;   // where make() pointed the link
    int recordFd_ = -1;
};

} // namespace box

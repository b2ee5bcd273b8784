#pragma once
// The pseudo-terminal the station program opens as its serial port, and the link to it.
//
// No slave descriptor is kept open here: the master then polls POLLHUP whenever the station
// side has closed the port (or has not opened it yet), which is how the bridge sees the
// program close the port, end or die. The slave is put in raw mode once before it is linked;
// the mode stays with the pty between opens.
#include <string>

namespace bridge
{

class LinkPty
{
  public:
    LinkPty() = default;
    ~LinkPty();
    LinkPty(const LinkPty&) = delete;
    LinkPty& operator=(const LinkPty&) = delete;

    // Creates the pty; false with the reason in `error`.
    bool open(std::string& error);
    void close();

    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

  private:
    int master_ = -1;
    std::string slavePath_;
};

// Makes `link` a symlink to `target`, replacing a symlink already there but never any other
// kind of file; false with the reason in `error`.
bool makeLink(const std::string& target, const std::string& link, std::string& error);

// Removes `link` if it still points to `target`.
void removeLink(const std::string& target, const std::string& link);

} // namespace bridge

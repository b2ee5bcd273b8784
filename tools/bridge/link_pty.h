// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pseudo-terminal the station program opens as its serial port.
//
// No slave descriptor is kept open here: the master then polls POLLHUP whenever the station
// side has closed the port (or has not opened it yet), which is how the bridge sees the
// program close the port, end or die.
#include "box/pty.h"

namespace bridge
{

class LinkPty : public box::Pty
{
  public:
    LinkPty() : box::Pty(box::SlaveHold::Released) {}
};

} // namespace bridge

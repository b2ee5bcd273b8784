// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's pty: it keeps a slave descriptor of its own open for the life of the pty, as
// a master with no slave open reads EIO and polls POLLHUP at once, which would make the server
// spin between two opens by the station program.
#include "box/pty.h"

namespace boxsim
{

class Pty : public box::Pty
{
  public:
    Pty() : box::Pty(box::SlaveHold::Held) {}
};

} // namespace boxsim

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit's event loop, seen from the program.
//
// The loop handles user events and, between them, calls the program's idle step. The idle
// step is never called inside a handler, a modal box or an open drop-down menu.
#include <functional>

namespace ui
{

struct IdleResult
{
    bool stop = false; // end the loop: the program ends
    int waitMs = 0;    // longest wait for user input before the next idle step
};

class EventLoop
{
  public:
    virtual ~EventLoop() = default;
    // Runs until an idle step asks to stop.
    virtual void run(const std::function<IdleResult()>& idle) = 0;
    // Handles user events and the forms' hold hook, and nothing else, until `done` holds (a
    // wait that keeps the event pump running, called from inside an idle step).
    virtual void pumpUntil(const std::function<bool()>& done) = 0;
    // Brings the screen up to date with the model now.
    virtual void refresh() = 0;
    // Drops every key and click typed so far and not yet handled (typed while the program
    // did not listen).
    virtual void discardTypedInput() = 0;
};

} // namespace ui

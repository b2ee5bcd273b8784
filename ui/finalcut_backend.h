// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal backend: draws the forms model with the FINAL CUT toolkit and forwards the
// operator's events into the model's event entry points. It decides nothing: which events
// are honoured is the model's business.
//
//   ui::Forms forms;
//   defineForms(forms);                          // every form, control, title and item
//   ui::TerminalBackend::installSignalHandlers();
//   ui::TerminalBackend terminal(forms);         // takes the terminal, builds the widgets
//   terminal.onTerminate = [] { stopDrives(); };
//   terminal.run(idleStep);                      // returns with the terminal restored
//
// The widget tree is built once from the model, which must be complete by then. The terminal
// is given back when `run` returns (or at destruction); after that the backend shows nothing
// and modal boxes answer OK / "". The program must leave through `run` returning: never call
// std::exit, which would leave the terminal in raw mode.
//
// No toolkit header is included here, so only this library needs the toolkit to build.
#include "ui/event_loop.h"
#include "ui/forms.h"

#include <functional>
#include <memory>
#include <string>

namespace ui
{

class TerminalBackend : public EventLoop, public Dialogs
{
  public:
    // Takes the terminal (a UTF-8 locale is forced, LC_NUMERIC stays "C") and builds the
    // widgets. Registers itself as the model's dialog backend. Throws std::runtime_error when
    // standard input is not a terminal.
    explicit TerminalBackend(Forms& forms);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    // EventLoop. `run` rethrows, after restoring the terminal, an exception that escaped the
    // idle step or a handler.
    void run(const std::function<IdleResult()>& idle) override;
    void pumpUntil(const std::function<bool()>& done) override;
    void refresh() override;
    void discardTypedInput() override;

    // Dialogs
    int messageBox(const std::string& text, int type, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;

    // The console beep.
    void beep();

    // Every catchable terminating signal but the program faults (SIGTERM, SIGHUP, SIGINT,
    // SIGQUIT, SIGUSR1 ...) sets a flag. At the next loop turn after one arrived (also inside
    // a modal box or an open menu) `onTerminate` runs once, then every loop is left and the
    // terminal restored. SIGPIPE is ignored: a failed write is reported by the write.
    static void installSignalHandlers();
    std::function<void()> onTerminate;
    // Whether a termination signal ended the loop.
    bool terminated() const;
    // The termination signal that arrived first, 0 when none did.
    static int terminationSignal();
    // Program faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS): the
    // program's state can no longer be trusted to run the loop or the orderly shutdown, so
    // the handler calls `stopDrives` (which must be async-signal-safe), gives the terminal
    // back as it was when this was called, and lets the signal take its default action.
    // Call before the backend takes the terminal.
    static void installFaultHandlers(void (*stopDrives)() noexcept);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/finalcut_parts.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <termios.h>
#include <unistd.h>

// The toolkit times its loop, its key sequences, double clicks, screen flushes and timers
// through this one function, which reads the wall clock. After a backward step of the computer
// clock (NTP, a hand correction) every "has the time passed" test then fails for as long as
// the step, and the loop stops reading keys and updating the screen while the idle step goes
// on. This definition takes the library's place in the program (the executable's definition
// comes first in symbol lookup, also for the library's own calls) and counts on the monotonic
// clock: the toolkit only ever compares these times with each other.
TimeValue finalcut::FObject::getCurrentTime()
{
    return TimeValue{std::chrono::duration_cast<TimeValue::duration>(
        std::chrono::steady_clock::now().time_since_epoch())};
}

namespace ui
{

namespace
{

void onTerminationSignal(int sig)
{
    int none = 0;
    terminal::terminationSignal.compare_exchange_strong(none, sig); // the first one counts
}

// Every signal whose default action ends the process and that a process may catch, apart
// from the program faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), after
// which the program cannot go on to stop the drives through its loop: installFaultHandlers.
const int terminationSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT,  SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,  SIGXCPU,
                                  SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};

const int faultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

void (*faultStop)() noexcept = nullptr;
termios faultTerminal{};
bool faultTerminalSaved = false;

// Only async-signal-safe calls: the drives' stop, the saved terminal modes, the sequences
// that leave the alternate screen, show the cursor and end mouse reporting; then the default
// action (the handler was reset when it was entered) ends the process as the fault would.
void onFaultSignal(int sig)
{
    if (faultStop)
        faultStop();
    if (faultTerminalSaved)
    {
        static const char reset[] = "\033[?1000l\033[?1002l\033[?1003l\033[?1006l"
                                    "\033[0m\033[?25h\033[?1049l\r\n";
        ssize_t written = ::write(STDOUT_FILENO, reset, sizeof reset - 1);
        (void)written;
        tcsetattr(STDIN_FILENO, TCSANOW, &faultTerminal);
    }
    raise(sig);
}

} // namespace

namespace terminal
{

std::atomic<int> terminationSignal{0};
std::atomic<bool> signalHandlersWanted{false};

void setTerminationHandlers()
{
    struct sigaction sa
    {
    };
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : terminationSignals)
        sigaction(sig, &sa, nullptr);
    // A write to a closed pipe or terminal is an error of that write, not the end of the
    // program with its drives running.
    std::signal(SIGPIPE, SIG_IGN);
}

void setFaultHandlers()
{
    if (!faultStop)
        return;
    // A stack overflow is a SIGSEGV with no stack left: the handler runs on its own.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction sa
    {
    };
    sa.sa_handler = onFaultSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const int sig : faultSignals)
        sigaction(sig, &sa, nullptr);
}

} // namespace terminal

void TerminalBackend::Impl::turn()
{
    if (terminal::terminationSignal.load() != 0 && !terminated)
    {
        terminated = true;
        closing = true;
        if (owner.onTerminate)
            guarded(owner.onTerminate);
        quit();
        return;
    }
    if (closing)
    {
        app->quit();
        return;
    }
    checkScreenSize();
    if (!pumps.empty())
    {
        bool done = true;
        guarded([&] { done = pumps.back()(); });
        if (!done)
            guarded([&] { forms.held(); });
        sync();
        if (done)
            app->exitLoop();
        return;
    }
    const bool menu = menuActive();
    const bool modal = App::modalBoxes() > 0;
    if (!menu && !modal && !FWidget::getOpenMenu())
    {
        fixStaleSelection();
        repairFocus();
    }
    sync();
    if (inIdle || modal || menu || !idle)
    {
        // A menu or a box holds the loop: the program's hold step, then a wait for input.
        if ((modal || menu) && idle)
        {
            guarded([&] { forms.held(); });
            sync();
        }
        finalcut::FKeyboard::setReadBlockingTime(100000);
        return;
    }
    IdleResult r;
    inIdle = true;
    guarded([&] { r = idle(); });
    inIdle = false;
    sync();
    if (r.stop)
    {
        quit();
        return;
    }
    // Below 5 ms the toolkit's loop spins: a wait is at least that; 0 polls.
    const int waitMs = r.waitMs <= 0 ? 0 : std::max(r.waitMs, 5);
    finalcut::FKeyboard::setReadBlockingTime(static_cast<std::uint64_t>(waitMs) * 1000U);
}

void TerminalBackend::Impl::checkScreenSize()
{
    const std::size_t w = app->getDesktopWidth();
    const std::size_t h = app->getDesktopHeight();
    if (w != screenWidth || h != screenHeight)
    {
        screenWidth = w;
        screenHeight = h;
        main->setGeometry(FPoint{1, 1}, FSize{w, std::max<std::size_t>(1, h - 1)});
        guarded([&] { forms.screenResized(static_cast<int>(w), static_cast<int>(h)); });
        sync();
        // The toolkit leaves the new and uncovered cells in its own colours: draw it all again.
        main->redraw();
        bar->redraw();
        for (auto& fv : views)
            if (fv.dialog && fv.dialog->isShown())
                fv.dialog->redraw();
        if (notice->isShown())
        {
            notice->say(w, h, Forms::designWidth, Forms::designHeight);
            notice->redraw();
        }
    }
    if (!forms.screenTooSmall())
    {
        saidTooSmall = false;
        if (notice->isShown())
        {
            notice->hide();
            if (App::modalBoxes() == 0)
                repairFocus();
        }
        return;
    }
    if (saidTooSmall)
        return;
    saidTooSmall = true;
    FWidget* const active = FWidget::getActiveWindow();
    notice->say(w, h, Forms::designWidth, Forms::designHeight);
    notice->show();
    notice->raiseWindow();
    notice->redraw();
    // The notice takes no keys: they stay where they were (in an open box, too).
    if (App::modalBoxes() == 0)
        returnFocus(active);
}

void TerminalBackend::run(const std::function<IdleResult()>& idle)
{
    Impl& m = *impl_;
    if (!m.app)
        return;
    m.idle = idle;
    if (!m.closing)
        m.app->exec();
    m.idle = nullptr;
    m.teardown();
    if (m.failure)
        std::rethrow_exception(std::exchange(m.failure, nullptr));
}

void TerminalBackend::pumpUntil(const std::function<bool()>& done)
{
    Impl& m = *impl_;
    if (!m.app || m.closing || done())
        return;
    m.pumps.push_back(done);
    finalcut::FKeyboard::setReadBlockingTime(10000);
    m.app->enterLoop();
    m.pumps.pop_back();
    if (m.closing)
        m.app->quit(); // enterLoop cleared the quit request: pass it on to the outer loops
}

void TerminalBackend::installSignalHandlers()
{
    signalHandlersWanted.store(true);
    setTerminationHandlers();
}

void TerminalBackend::installFaultHandlers(void (*stopDrives)() noexcept)
{
    faultStop = stopDrives;
    faultTerminalSaved = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &faultTerminal) == 0;
    setFaultHandlers();
}

bool TerminalBackend::terminated() const
{
    return impl_->terminated;
}

int TerminalBackend::terminationSignal()
{
    return terminal::terminationSignal.load();
}

} // namespace ui

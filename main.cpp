// SPDX-License-Identifier: GPL-3.0-or-later
// velorin-track: the station program, started in the station's directory; its options join it
// to the weak-signal program and the rig and set the supervision of the drives.
// Wiring only: the real forms backend, serial device and clock around the start-up of app.
#include "antenna/interface_link.h"
#include "antenna/posix_serial_device.h"
#include "app/command_line.h"
#include "app/context.h"
#include "app/form_design.h"
#include "app/steps.h"
#include "base/program_info.h"
#include "clock/system_clock.h"
#include "ui/finalcut_backend.h"
#include "wsjtx/udp_listener.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace
{

// After a program fault the stop bytes go straight to the port from the signal handler: no
// answer is awaited, the program's own state is no longer trusted.
void stopDrivesAfterFault() noexcept
{
    static constexpr std::uint8_t stops[] = {
        static_cast<std::uint8_t>(antenna::InterfaceCommand::StopAzimuth),
        static_cast<std::uint8_t>(antenna::InterfaceCommand::StopElevation)};
    antenna::PosixSerialDevice::writeFromSignalHandler(stops, sizeof stops);
}

#ifdef VELORIN_FAULT_INJECTION
// The test build only (velorin-track-faults): the menu item named by VELORIN_FAULT_ITEM
// ("MenuControl 3") gets a handler that looks up a name the forms do not hold, as a fault of
// the program would.
void injectFault(ui::Forms& forms)
{
    const char* named = std::getenv("VELORIN_FAULT_ITEM");
    if (!named)
        return;
    char array[64] = {};
    int index = 0;
    if (std::sscanf(named, "%63s %d", array, &index) != 2)
        return;
    forms.item(array, index).onClick = [&forms] { forms.item("NoSuchMenu", 0); };
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // Before the screen is taken: --help and --version need no terminal, a refusal leaves it be.
    std::string confError;
    const std::optional<std::string> conf = app::readOptionsFile(confError);
    const app::CommandLine commandLine = app::readCommandLine(
        std::vector<std::string>(argv + 1, argv + argc), conf, std::cout, std::cerr, confError);
    if (commandLine.exitStatus)
        return base::finishStandardOutput("velorin-track", *commandLine.exitStatus);
    wsjtx::UdpListener weakSignal;
    if (const auto& where = commandLine.options.wsjtx)
    {
        std::string error;
        if (!weakSignal.open(*where, error))
        {
            std::fprintf(stderr, "velorin-track: --wsjtx: %s\n", error.c_str());
            return 1;
        }
    }
    try
    {
        ui::Forms forms;
        app::defineForms(forms);
        ui::TerminalBackend::installSignalHandlers();
        ui::TerminalBackend::installFaultHandlers(stopDrivesAfterFault);
        ui::TerminalBackend terminal(forms);
        clocks::SystemClock clock;
        clock.beeper = [&terminal] { terminal.beep(); };
        antenna::PosixSerialDevice serial;
        app::Context ctx(forms, clock, terminal, &serial);
        ctx.antenna.stall.limits = commandLine.options.stall;
        ctx.preciseValues.inWindows = commandLine.options.precise;
        // The link times its exchanges to know a late byte from an answer.
        ctx.antenna.link.monotonicSeconds = [&clock] { return clock.monotonicSeconds(); };
        if (weakSignal.fd() >= 0)
        {
            ctx.traffic.receiveDatagram = [&weakSignal] { return weakSignal.receive(); };
            ctx.traffic.followWeakSignal = commandLine.options.wsjtxPtt;
        }
        if (const auto& rigctld = commandLine.options.rigctld)
            ctx.rig.open(*rigctld, commandLine.options.doppler.value_or(rig::DopplerMode::Own),
                         commandLine.options.dopplerStepHz.value_or(rig::defaultStepHz));
        // A signal ends the program as Quit does: the drives stop and the port closes.
        terminal.onTerminate = [&ctx] { app::shutdown(ctx); };
        const auto idle = app::startUp(ctx);
#ifdef VELORIN_FAULT_INJECTION
        injectFault(forms);
#endif
        try
        {
            terminal.run(idle);
        }
        catch (...)
        {
            // Whatever ends the loop ends it with the drives stopped and the port closed.
            app::shutdown(ctx);
            throw;
        }
        // A termination signal ends the program as its default action would have told the
        // parent: 128 + the signal's number. A failure (a serial error) ends it with 1.
        if (const int sig = ui::TerminalBackend::terminationSignal())
            return 128 + sig;
        return app::exitStatus(ctx);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "velorin-track: %s\n", e.what());
        return 1;
    }
    catch (...)
    {
        std::fprintf(stderr, "velorin-track: an exception of no standard type\n");
        return 1;
    }
}

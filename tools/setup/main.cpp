// SPDX-License-Identifier: GPL-3.0-or-later
// velorin-setup: the station setup editor, or with --check / --print a look at setup files.
#include "base/program_info.h"
#include "tools/setup/command_line.h"
#include "tools/setup/editor.h"
#include "tools/setup/editor_design.h"
#include "ui/finalcut_backend.h"

#include <cstdio>
#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    std::string file;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto code = setuptool::runCommandLine(args, std::cout, std::cerr, file))
        return base::finishStandardOutput("velorin-setup", *code);
    try
    {
        ui::Forms forms;
        setuptool::defineForms(forms);
        setuptool::Editor editor(forms);
        setuptool::connectHandlers(editor);
        ui::TerminalBackend::installSignalHandlers();
        ui::TerminalBackend terminal(forms);
        bool started = false;
        terminal.run(
            [&]() -> ui::IdleResult
            {
                if (!started)
                {
                    // Once the screen is up, so that a box about the file can show.
                    started = true;
                    setuptool::start(editor, file);
                }
                return {editor.endRequested, 200};
            });
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "velorin-setup: %s\n", e.what());
        return 1;
    }
}

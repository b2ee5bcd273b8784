// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command line of velorin-boxsim.
#include "box/box_model.h"
#include "tools/boxsim/box_server.h"

#include <string>
#include <vector>

namespace boxsim
{

struct SimOptions
{
    box::BoxConfig box;
    ServerOptions server;
    std::string linkPath = "./COM1";
    bool forceLink = false; // replace a symbolic link at linkPath that no tool of ours made
    bool help = false;
    bool version = false;
};

struct ParseResult
{
    SimOptions options;
    std::string error; // empty when the command line was accepted
};

// `args` without the program name.
ParseResult parseOptions(const std::vector<std::string>& args);

std::string usageText();

// The names of the options, as the table has them ("--link", ...).
std::vector<std::string> optionNames();

} // namespace boxsim

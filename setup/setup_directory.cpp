// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_directory.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace setup
{

namespace fs = std::filesystem;

bool isSetupFileName(const std::string& name)
{
    if (name.size() < 4)
    {
        return false;
    }
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return end == ".dat";
}

std::vector<std::string> listSetupFiles(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // Dot files are the hidden files here; directories and devices are not listed.
        if (!name.empty() && name[0] != '.' && it->is_regular_file(typeError) &&
            isSetupFileName(name))
        {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace setup

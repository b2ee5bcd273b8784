#include "setup/setup_directory.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace setup
{

namespace fs = std::filesystem;

namespace
{

std::string lowerCase(std::string text)
{
    for (char& c : text)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

bool isSetupFileName(const std::string& name)
{
    if (name.size() < 4)
    {
        return false;
    }
    return lowerCase(name.substr(name.size() - 4)) == ".dat";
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

std::optional<std::string> nameTakenInAnyCase(const std::string& name, const std::string& dir)
{
    const std::string wanted = lowerCase(name);
    std::optional<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string entry = it->path().filename().string();
        if (entry == name)
        {
            return entry;
        }
        if (lowerCase(entry) == wanted && (!found || entry < *found))
        {
            found = entry;
        }
    }
    return found;
}

} // namespace setup

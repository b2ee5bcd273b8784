// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_directory.h"

#include "setup/correction_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace setup
{

namespace fs = std::filesystem;

namespace
{

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes above 127 would be where char is signed.
std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Dot files are the hidden files here; directories and devices are not listed.
bool isListed(const fs::directory_entry& entry, const std::string& name)
{
    // A symbolic link to a regular file counts, since the link is followed; an entry that cannot
    // be examined counts as not regular.
    std::error_code ec;
    return !name.empty() && name[0] != '.' && entry.is_regular_file(ec);
}

} // namespace

bool sameNameInAnyCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && lowerCase(a) == lowerCase(b);
}

bool isSetupFileName(const std::string& name)
{
    // The length is tested first, since size() - 4 would wrap round for a shorter name.
    return name.size() >= 4 && sameNameInAnyCase(name.substr(name.size() - 4), ".dat");
}

std::vector<std::string> listSetupFiles(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A directory that cannot be opened gives an empty list, and an error on the way ends the loop
    // with the names found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (isListed(*it, name) && isSetupFileName(name))
            names.push_back(name);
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
            return entry;
        // Keeps the smallest match in byte order, so the answer does not depend on the order of
        // the directory: of "Home.dat" and "HOME.DAT" the latter is returned. Directories and dot
        // files count here too.
        if (lowerCase(entry) == wanted && (!found || entry < *found))
            found = entry;
    }
    return found;
}

std::string correctionFilePath(const std::string& setupPath)
{
    const fs::path setup(setupPath);
    const fs::path dir = setup.parent_path();
    const std::string name = correctionFileName(setup.filename().string());
    const fs::path exact = dir / name;
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact.string();
    const std::string wanted = lowerCase(name);
    // A bare file name has no parent path, so the current directory is searched; the result is
    // still built from dir and stays a bare name.
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec))
    {
        const std::string listed = it->path().filename().string();
        if (lowerCase(listed) == wanted && isListed(*it, listed))
            return (dir / listed).string();
    }
    // Nothing matched, so the path returned names a file that was not found; the caller must
    // expect that.
    return exact.string();
}

} // namespace setup

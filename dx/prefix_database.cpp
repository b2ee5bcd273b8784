// SPDX-License-Identifier: GPL-3.0-or-later
#include "dx/prefix_database.h"

#include "base/item_reader.h"
#include "base/number_format.h"
#include "base/station_file.h"

#include <cstdint>
#include <filesystem>
#include <sstream>

namespace dx
{

namespace
{

constexpr std::string::size_type none = std::string::npos;

// A number field: its leading decimal number, nearest whole number, halves to even.
std::int16_t wholeNumber(const std::string& field)
{
    return base::toInt16(base::leadingNumber(field));
}

// Whole degrees + whole minutes / 60 (single precision), negated unless `positive`.
float degrees(const std::string& degreesField, const std::string& minutesField, bool positive)
{
    const float value = static_cast<float>(wholeNumber(degreesField)) +
                        static_cast<float>(wholeNumber(minutesField)) / 60.0f;
    return positive ? value : -value;
}

} // namespace

std::string upperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::optional<DxccRecord> cutRecord(const std::string& line)
{
    // Field k runs from begin[k] to the TAB at tab[k]; fields 1 ... 7, field 8 is the last
    // character of the line.
    std::string fields[8];
    std::string::size_type begin = 0;
    for (int k = 1; k <= 7; ++k)
    {
        // Fields 1 to 3 end at the first TAB at or after their first character, fields 4 to 7
        // at the first TAB at or after their second one.
        const std::string::size_type searchFrom = k <= 3 ? begin : begin + 1;
        const std::string::size_type tab =
            searchFrom < line.size() ? line.find('\t', searchFrom) : none;
        if (tab == none)
            return std::nullopt;
        fields[k] = line.substr(begin, tab - begin);
        begin = tab + 1;
    }

    DxccRecord r;
    r.prefix = fields[1];
    r.entityName = fields[2];
    r.dxLatitude = degrees(fields[3], fields[4], upperCase(fields[5]) == "N");
    const char east = line.back(); // the line holds at least seven TABs here
    r.dxLongitude = degrees(fields[6], fields[7], east == 'E' || east == 'e');
    return r;
}

namespace
{

LookupResult scan(std::istream& in, const std::string& prefix)
{
    const std::string wanted = upperCase(prefix);
    base::ItemReader reader(in);
    for (;;)
    {
        if (in.peek() == std::char_traits<char>::eof())
            break;
        const std::optional<std::string> line = reader.readText();
        if (!line)
            break; // only blanks were left, or the read failed (below)
        const std::string::size_type tab = line->find('\t');
        if (tab == none)
            return {LookupStatus::DatabaseError, {}, {}};
        if (upperCase(line->substr(0, tab)) != wanted)
            continue;
        const std::optional<DxccRecord> record = cutRecord(*line);
        if (!record)
            return {LookupStatus::DatabaseError, {}, {}};
        return {LookupStatus::Found, *record, {}};
    }
    return {in.bad() ? LookupStatus::DatabaseError : LookupStatus::NotFound, {}, {}};
}

LookupResult withMessage(LookupResult r)
{
    switch (r.status)
    {
    case LookupStatus::NotFound:
        r.message =
            base::Message{"DXCC prefix not found !!!", lookupTitle, base::Icon::Exclamation};
        break;
    case LookupStatus::DatabaseError:
        r.message = base::Message{"DXCC DataBase was not read !", "Velorin : Read Error",
                                  base::Icon::Critical};
        break;
    case LookupStatus::Found:
        break;
    }
    return r;
}

} // namespace

LookupResult lookUpPrefix(std::istream& in, const std::string& prefix)
{
    return withMessage(scan(in, prefix));
}

std::string installedDatabasePath()
{
    // Beside the running program's installed tree (PREFIX/bin/program and
    // PREFIX/share/velorin), so that a tree installed anywhere finds its own; the configured
    // place when the program cannot be found.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return VELORIN_INSTALLED_DATABASE;
    return (exe.parent_path().parent_path() / VELORIN_DATA_DIR / "velorin" / databaseFileName)
        .lexically_normal()
        .string();
}

DatabaseLocation locateDatabase(const std::string& dir, const std::string& installed)
{
    DatabaseLocation where;
    where.own = (dir.empty() ? std::string(".") : dir) + "/" + databaseFileName;
    where.installed = installed;
    std::error_code ec;
    if (std::filesystem::exists(where.own, ec))
        where.path = where.own;
    else if (!installed.empty() && std::filesystem::exists(installed, ec))
        where.path = installed;
    return where;
}

LookupResult lookUpPrefixIn(const DatabaseLocation& where, const std::string& prefix)
{
    if (!where.path.empty())
        return lookUpPrefixInFile(where.path, prefix);
    LookupResult r = withMessage({LookupStatus::DatabaseError, {}, {}});
    r.message->text += "\rNeither " + where.own + " nor " + where.installed + " exists.";
    return r;
}

LookupResult lookUpPrefixInFile(const std::string& path, const std::string& prefix)
{
    const base::FileContents contents = base::readStationFile(path);
    if (contents.status != base::FileStatus::Ok)
        return withMessage({LookupStatus::DatabaseError, {}, {}});
    std::istringstream in(contents.bytes);
    return lookUpPrefix(in, prefix);
}

} // namespace dx

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DXCC prefix database: one record per line, TAB-separated,
//   prefix TAB entity TAB lat deg TAB lat min TAB N|S TAB lon deg TAB lon min TAB E|W
// lines ended by CR LF. The file is prepared outside the program and only read.
//
// Each line is read as one free-form item (base::ItemReader): leading blanks skipped, the item
// ends at a comma or the line end, so records hold no commas and do not begin with a double
// quote. The fields are cut from the item:
//   - the prefix is the text before the first TAB;
//   - the entity name and the latitude degrees end at the first TAB at or after their first
//     character (either may be empty);
//   - the latitude minutes, the latitude hemisphere, the longitude degrees and the longitude
//     minutes end at the first TAB at or after their SECOND character: each is at least one
//     character long, and an empty one takes the next field in with it;
//   - the longitude hemisphere is the last character of the item.
// The four numbers are read as decimal numbers (base::leadingNumber: an empty or non-numeric
// field is 0) and rounded to the nearest whole number, halves to even, into 16 bits.
#include "base/message.h"

#include <istream>
#include <optional>
#include <string>

namespace dx
{

// The database file, in the station's directory.
constexpr const char* databaseFileName = "dxccpref.dbr";

// The database an installed copy of the programs ships: DATADIR/velorin/dxccpref.dbr of the
// tree the running program is installed in (PREFIX/share/velorin beside PREFIX/bin).
std::string installedDatabasePath();

// Where the database is read from: the station's own, `dir`/dxccpref.dbr, when that file
// exists (an unreadable one is still the one to read, and fails as such), otherwise
// `installed` when it exists; `path` empty when there is neither.
struct DatabaseLocation
{
    std::string path;
    std::string own;       // dir/dxccpref.dbr, as tried
    std::string installed; // as tried
};
DatabaseLocation locateDatabase(const std::string& dir, const std::string& installed);

// A record as the lookup uses it.
struct DxccRecord
{
    std::string prefix;     // as in the file
    std::string entityName; // free text
    float dxLatitude = 0;   // degrees, north positive: deg + min / 60, negated unless "N"/"n"
    float dxLongitude = 0;  // degrees, east positive: deg + min / 60, negated unless 'E'/'e'
};

// Cuts one line (one item as read) into a record. Empty when the line has too few TABs for
// the cutting: no TAB after the prefix, the name, the latitude degrees or any of the four
// fields that end at or after their second character.
std::optional<DxccRecord> cutRecord(const std::string& line);

// Result of a lookup:
//   Found          the first record whose prefix matches; `record` holds it
//   NotFound       the whole database was read and no prefix matches
//   DatabaseError  the file could not be opened or read, a line without any TAB came before
//                  the match, or the matching record has too few TABs
enum class LookupStatus
{
    Found,
    NotFound,
    DatabaseError,
};

struct LookupResult
{
    LookupStatus status = LookupStatus::NotFound;
    DxccRecord record;
    // The box to show: none when Found; NotFound "DXCC prefix not found !!!" (exclamation,
    // titled lookupTitle), the operator may enter another prefix; DatabaseError "DXCC DataBase
    // was not read !" (critical, "Velorin : Read Error"), the lookup ends.
    std::optional<base::Message> message;
};

// Title of the lookup's input box and of its "not found" box.
inline const std::string lookupTitle = "Common Window : Station <=> DX";

// ASCII letters a-z to upper case; every other byte unchanged.
std::string upperCase(std::string text);

// Scans `in` from where it stands, line by line, for the first record whose prefix field,
// upper-cased, equals `prefix` upper-cased, the whole field (no trimming: "DL " does not match
// "DL"). The last record is compared too, with or without a final line end.
LookupResult lookUpPrefix(std::istream& in, const std::string& prefix);

// Opens `path`, scans it from the top and closes it: the database is not kept in memory.
LookupResult lookUpPrefixInFile(const std::string& path, const std::string& prefix);

// The lookup in the located database. With neither file there the DatabaseError box says
// which two files were looked for.
LookupResult lookUpPrefixIn(const DatabaseLocation& where, const std::string& prefix);

} // namespace dx

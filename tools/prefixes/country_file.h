// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The amateur radio country file, as loggers and contest programs share it, in its two forms.
//
// cty.dat: per entity one entity line of eight fields, each ended by ':'
//   name: CQ zone: ITU zone: continent: latitude: longitude: UTC offset: primary prefix:
// (latitude degrees north positive, longitude degrees POSITIVE WEST, UTC offset hours; a '*'
// before the primary prefix marks an entity that is not on the DXCC list), then its alias list
// on the following lines, items separated by commas, the list ended by ';'. An item is a prefix,
// or '=' and a whole call sign, followed by overrides in any order:
//   (cq)  [itu]  <lat/lon>  {continent}  ~utc offset~
// where <lat/lon> (longitude positive west) gives that item its own position.
//
// cty.csv: one entity per line, ten comma-separated fields
//   primary prefix,name,DXCC number,continent,CQ zone,ITU zone,latitude,longitude,UTC offset,
//   aliases;
// with the aliases separated by blanks, in the same item syntax.
//
// Both readers refuse what is not plainly a country file rather than guess: the status and a
// message with the line number say what and where.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace prefixes
{

// Longest line read, bytes without the line end. The longest lines of the files as shipped are
// about 70 000 bytes (the cty.csv line of the United States); anything far beyond is not one.
constexpr std::size_t maxLineBytes = 1024 * 1024;

// A position in whole minutes of arc, rounded from the file's decimal degrees to the nearest
// minute, halves to even (exactly, on the decimal digits as written).
struct Position
{
    std::int32_t latitudeMinutes = 0;      // north positive, -5400 ... 5400
    std::int32_t longitudeEastMinutes = 0; // east positive, -10800 ... 10800
};

// One item of an alias list.
struct CountryAlias
{
    std::string text;                    // as written, without the '=' and the overrides
    bool isWholeCall = false;            // written as "=CALL": this call sign, not a prefix
    std::optional<Position> ownPosition; // from a <lat/lon> override
    int line = 0;                        // 1-based line of the file
};

struct CountryEntity
{
    std::string name; // as written, trimmed
    int cqZone = 0;
    int ituZone = 0;
    std::string continent; // AF AN AS EU NA OC SA
    Position position;
    std::string primaryPrefix; // without the '*'
    bool isDxcc = true;        // false when the primary prefix was marked '*'
    int line = 0;              // the entity line
    std::vector<CountryAlias> aliases;
};

// Result of reading a country file:
//   Ok          every entity read; `entities` holds them in file order
//   Malformed   the text is not a country file: `line` and `message` say where and why, and
//               `entities` holds what came before (callers must not use it as a whole file)
//   ReadError   the stream failed before its end
enum class ReadStatus
{
    Ok,
    Malformed,
    ReadError,
};

struct ReadResult
{
    ReadStatus status = ReadStatus::Ok;
    int line = 0;        // 1-based line of the fault
    std::string message; // what is wrong, without the line number
    std::vector<CountryEntity> entities;
};

// Reads a whole cty.dat text. An input without any entity is malformed.
ReadResult readCountryDat(std::istream& in);

// Reads a whole cty.csv text. An input without any entity is malformed.
ReadResult readCountryCsv(std::istream& in);

// Decimal degrees as written ("-138.38", "5", "+0.5") to whole minutes of arc, nearest, halves
// to even, computed on the digits so that no binary rounding moves a half. Empty when the text
// is not a plain decimal number or has more than 12 digits.
std::optional<std::int32_t> degreesToMinutes(const std::string& text);

} // namespace prefixes

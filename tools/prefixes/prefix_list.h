// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prefix database built from a country file: the records the tracker's DXCC lookup reads,
//   prefix TAB entity TAB lat deg TAB lat min TAB N|S TAB lon deg TAB lon min TAB E|W CR LF
// The lookup compares the whole first field with the operator's entry of 1 to 5 characters, in
// upper case, and takes the first record that matches; it reads each line as one free-form item
// (no comma, no leading blank or double quote) and takes the longitude letter from the line's
// last character.
#include "tools/prefixes/country_file.h"

#include <string>
#include <vector>

namespace prefixes
{

// Longest prefix the lookup accepts from the operator.
constexpr std::size_t maxPrefixLength = 5;

// What gave a record, in the order of precedence when two entities give the same text.
enum class PrefixKind
{
    PrimaryPrefix,
    Prefix,
    WholeCall,
};

struct PrefixRecord
{
    std::string prefix;     // upper case, 1 to 5 letters, digits and '/'
    std::string entityName; // no TAB, no comma
    Position position;
    bool isDxcc = true;
    PrefixKind kind = PrefixKind::Prefix;
    int line = 0; // where the country file gave it
};

struct PrefixList
{
    std::vector<PrefixRecord> records;
    int skippedTooLong = 0;         // prefixes and calls the lookup can never match
    std::vector<std::string> notes; // one per prefix that two entities claim
};

// Each entity gives its primary prefix at the entity's position, then its aliases in file order,
// each at its own position when it has one. Prefixes and "=CALL" whole calls alike become
// records: the lookup matches the whole field, which is what a whole call means. Items longer
// than 5 characters are skipped and counted. A text that two entities give (in upper case) is
// written once, and leaves a note: the DXCC entity's when only one of the two is on the DXCC
// list; else a primary prefix before an alias, a prefix before a whole call (the operator
// enters a prefix: "EF6" is the Balearic prefix, not the Spanish special call EF6); else the
// first in file order. A text that one entity gives twice is written once, the first, without a
// note (the primary prefix usually opens the alias list too).
PrefixList buildPrefixList(const std::vector<CountryEntity>& entities);

// The entity name as the reader can carry it: every TAB and comma becomes a blank, runs of
// blanks become one, and blanks at either end go.
std::string recordName(const std::string& name);

// One record as a line of the database, CR LF included: degrees and whole minutes, 'N' for a
// latitude >= 0 else 'S', 'E' for a longitude >= 0 else 'W'.
std::string formatRecord(const PrefixRecord& record);

// The whole database text.
std::string formatDatabase(const std::vector<PrefixRecord>& records);

} // namespace prefixes

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/prefixes/prefix_list.h"

#include <cstdlib>
#include <unordered_map>

namespace prefixes
{

namespace
{

// Turns the entities of a country file into database records and writes them as text.
// buildPrefixList walks the entities in file order, normalises each name and prefix, and settles
// texts claimed twice, leaving a note for each clash between entities. The formatting functions
// then write the records in the order they are held, without checking them again, so length, case
// and the characters of the name have to be right before that.
std::string upperCase(std::string text)
{
    // Changes ASCII letters only, whatever the locale; other bytes stay as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// "Japan (prefix, line 4)", "Vienna Intl Ctr (not DXCC, whole call, line 8)".
std::string describe(const PrefixRecord& r)
{
    const char* kind = r.kind == PrefixKind::PrimaryPrefix ? "primary prefix"
                       : r.kind == PrefixKind::Prefix      ? "prefix"
                                                           : "whole call";
    return r.entityName + " (" + (r.isDxcc ? "" : "not DXCC, ") + kind + ", line " +
           std::to_string(r.line) + ")";
}

// Degrees TAB whole minutes TAB hemisphere letter.
void appendAngle(std::string& out, std::int32_t minutes, char positive, char negative)
{
    // The sign is carried by the letter alone. Dividing -30 by 60 would give 0 degrees and lose
    // it; this way it becomes 0, 30 and the negative letter.
    const std::int32_t magnitude = std::abs(minutes);
    out += std::to_string(magnitude / 60);
    out += '\t';
    out += std::to_string(magnitude % 60);
    out += '\t';
    out += minutes >= 0 ? positive : negative;
}

} // namespace

std::string recordName(const std::string& name)
{
    std::string out;
    for (char c : name)
    {
        const bool blank = c == ' ' || c == '\t' || c == ',';
        // Drops a blank at the start or after another blank, so out never ends in more than one
        // and a single pop_back below is enough: "Trailing," becomes "Trailing " and then
        // "Trailing".
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

PrefixList buildPrefixList(const std::vector<CountryEntity>& entities)
{
    PrefixList list;
    // The indexes stay valid because records are appended or overwritten in place, never removed
    // or moved.
    std::unordered_map<std::string, std::size_t> where; // prefix -> index in list.records
    for (std::size_t e = 0; e < entities.size(); ++e)
    {
        const CountryEntity& entity = entities[e];
        const std::string name = recordName(entity.name);
        std::unordered_map<std::string, bool> ownTexts; // what this entity already gave

        auto add = [&](const std::string& text, const Position& position, PrefixKind kind, int line)
        {
            // Counts bytes, and counts each occurrence, as it comes before the check for repeats.
            if (text.size() > maxPrefixLength)
            {
                ++list.skippedTooLong;
                return;
            }
            PrefixRecord record{upperCase(text), name, position, entity.isDxcc, kind, line};
            // Has to come before the search in where, or an entity that repeats its own prefix
            // would be noted as a clash with itself.
            if (!ownTexts.emplace(record.prefix, true).second)
                return;
            const auto found = where.find(record.prefix);
            if (found == where.end())
            {
                where.emplace(record.prefix, list.records.size());
                list.records.push_back(std::move(record));
                return;
            }
            PrefixRecord& kept = list.records[found->second];
            // The kind counts only when both or neither are on the DXCC list. The strict '<'
            // leaves a tie with the record that came first.
            const bool replace =
                record.isDxcc != kept.isDxcc ? record.isDxcc : record.kind < kept.kind;
            const PrefixRecord& winner = replace ? record : kept;
            const PrefixRecord& loser = replace ? kept : record;
            // Built before the move below, which would empty the record that the note describes. A
            // third claimant is compared with the winner so far and adds another note.
            list.notes.push_back("duplicate " + record.prefix + ": kept for " + describe(winner) +
                                 ", left out for " + describe(loser));
            if (replace)
                kept = std::move(record);
        };

        // Goes first, so that the same text in the alias list is dropped as a repeat and the
        // record keeps the kind PrimaryPrefix.
        add(entity.primaryPrefix, entity.position, PrefixKind::PrimaryPrefix, entity.line);
        for (const CountryAlias& alias : entity.aliases)
            add(alias.text, alias.ownPosition ? *alias.ownPosition : entity.position,
                alias.isWholeCall ? PrefixKind::WholeCall : PrefixKind::Prefix, alias.line);
    }
    return list;
}

std::string formatRecord(const PrefixRecord& record)
{
    std::string out = record.prefix;
    out += '\t';
    out += record.entityName;
    out += '\t';
    appendAngle(out, record.position.latitudeMinutes, 'N', 'S');
    out += '\t';
    appendAngle(out, record.position.longitudeEastMinutes, 'E', 'W');
    out += "\r\n";
    return out;
}

std::string formatDatabase(const std::vector<PrefixRecord>& records)
{
    std::string out;
    for (const PrefixRecord& r : records)
        out += formatRecord(r);
    return out;
}

} // namespace prefixes

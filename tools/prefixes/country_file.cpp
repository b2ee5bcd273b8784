// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/prefixes/country_file.h"

#include <array>
#include <cstdio>
#include <limits>

namespace prefixes
{

namespace
{

// Reads two text forms of a country list, one with ':' fields and alias lists over several lines
// and one with a comma-separated row per entity, into the same result. LineSource supplies
// bounded, checked lines; each reader splits them and hands the pieces to readEntityFields and
// readItem, which both forms share. Helpers report a fault as a non-empty message, and the reader
// stops at the first one, returning it with its line number and the entities stored until then. An
// entity's position has to be read before its aliases, as readItem takes it.
constexpr std::int32_t latitudeLimitMinutes = 90 * 60;
// The limits are in minutes and inclusive: 180 degrees, 10800 minutes, is accepted in either
// direction.
constexpr std::int32_t longitudeLimitMinutes = 180 * 60;
constexpr std::int32_t utcOffsetLimitMinutes = 24 * 60; // hours in the file, here * 60
constexpr int maxCqZone = 40;
constexpr int maxItuZone = 90;
constexpr std::array<const char*, 7> continents = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};

// Reads the input line by line, bounded, and checks that every line is text: printable ASCII,
// TAB, or well-formed UTF-8 (no overlong forms, no surrogates). A line ends at LF; a CR right
// before it is dropped. Any other control byte is not text.
class LineSource
{
  public:
    explicit LineSource(std::istream& in) : in_(in) {}

    // Line leaves the text in the caller's string, End means that no further line exists, and only
    // Error sets status and message.
    enum class Step
    {
        Line,
        End,
        Error,
    };

    // Fetches one line into a string that the caller reuses. Blank lines are returned too, so that
    // number() matches the line numbers of an editor.
    Step next(std::string& line, std::string& message, ReadStatus& status)
    {
        line.clear();
        // Peeking first tells the end of the input from an empty line, and keeps a final LF from
        // producing one more line. The count is not raised here, so a fault found at the end is
        // reported on the last line read.
        if (in_.peek() == std::char_traits<char>::eof())
        {
            if (in_.bad())
            {
                status = ReadStatus::ReadError;
                message = "the input could not be read";
                return Step::Error;
            }
            return Step::End;
        }
        ++number_;
        for (;;)
        {
            const int c = in_.get();
            if (c == std::char_traits<char>::eof() || c == '\n')
                break;
            // Tested before appending and after the LF check, so a line of exactly maxLineBytes
            // passes and memory stays bounded on input without line ends. A CR before the LF
            // counts towards the limit.
            if (line.size() == maxLineBytes)
            {
                status = ReadStatus::Malformed;
                message = "the line is longer than " + std::to_string(maxLineBytes) + " bytes";
                return Step::Error;
            }
            line += static_cast<char>(c);
        }
        // A stream that breaks in the middle of a line also makes get() return eof; without this
        // check the part read so far would pass for a complete last line.
        if (in_.bad())
        {
            status = ReadStatus::ReadError;
            message = "the input could not be read";
            return Step::Error;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string::size_type bad = firstNonText(line);
        if (bad != std::string::npos)
        {
            char text[64];
            // The column counts bytes from 1, not characters, so it runs ahead of what an editor
            // shows after any multi-byte character. The inner cast keeps a byte above 0x7F from
            // being sign-extended.
            std::snprintf(text, sizeof text, "byte 0x%02X at column %zu is not text",
                          static_cast<unsigned>(static_cast<unsigned char>(line[bad])), bad + 1);
            status = ReadStatus::Malformed;
            message = text;
            return Step::Error;
        }
        return Step::Line;
    }

    // The number of the line last begun, from 1; 0 while nothing has been read.
    int number() const { return number_; }

  private:
    // Gives the index of the first byte that breaks the rules, or npos. For a bad multi-byte
    // sequence that is its lead byte, even when a later byte is at fault.
    static std::string::size_type firstNonText(const std::string& line)
    {
        for (std::string::size_type i = 0; i < line.size();)
        {
            const auto b = static_cast<unsigned char>(line[i]);
            if (b == '\t' || (b >= 0x20 && b < 0x7F))
            {
                ++i;
                continue;
            }
            // Lead byte: length of the sequence and the smallest code point it may carry.
            std::size_t length = 0;
            // The lead byte ranges leave out 0xC0, 0xC1 and everything above 0xF4, which cannot
            // begin a well-formed sequence.
            std::uint32_t code = 0, least = 0;
            if (b >= 0xC2 && b <= 0xDF)
                length = 2, code = b & 0x1Fu, least = 0x80;
            else if (b >= 0xE0 && b <= 0xEF)
                length = 3, code = b & 0x0Fu, least = 0x800;
            else if (b >= 0xF0 && b <= 0xF4)
                length = 4, code = b & 0x07u, least = 0x10000;
            else
                return i;
            // Must come before the loop below, which reads length - 1 bytes past the lead byte; a
            // sequence cut off by the line's end is rejected here.
            if (i + length > line.size())
                return i;
            for (std::size_t k = 1; k < length; ++k)
            {
                const auto t = static_cast<unsigned char>(line[i + k]);
                if ((t & 0xC0u) != 0x80u)
                    return i;
                // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and
                // then 0x20AC.
                code = (code << 6) | (t & 0x3Fu);
            }
            // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, below the least
            // value 0x800, ED A0 80 is the surrogate 0xD800, and F4 90 80 80 is 0x110000.
            if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return i;
            i += length;
        }
        return std::string::npos;
    }

    // Held by reference, so the stream must outlive this object.
    std::istream& in_;
    int number_ = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Strips only spaces and tabs, at both ends; blanks inside the text stay.
std::string trim(const std::string& text)
{
    std::string::size_type begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool isPrefixCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/';
}

// Accepts 1 to `highest` in plain digits. Three characters at most keep the value far from
// overflow and still let "005" through as 5; a sign or a blank is refused.
std::optional<int> zone(const std::string& text, int highest)
{
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > highest)
        return std::nullopt;
    return value;
}

// Exact comparison, so lower case is not accepted.
bool isContinent(const std::string& text)
{
    for (const char* c : continents)
        if (text == c)
            return true;
    return false;
}

// Latitude and west-positive longitude as written to a position. Empty message on success.
std::string readPosition(const std::string& latitude, const std::string& longitudeWest,
                         Position& position)
{
    const std::optional<std::int32_t> lat = degreesToMinutes(latitude);
    if (!lat)
        return "the latitude is not a number: \"" + latitude + "\"";
    if (*lat < -latitudeLimitMinutes || *lat > latitudeLimitMinutes)
        return "the latitude is beyond 90 degrees: \"" + latitude + "\"";
    const std::optional<std::int32_t> lon = degreesToMinutes(longitudeWest);
    if (!lon)
        return "the longitude is not a number: \"" + longitudeWest + "\"";
    if (*lon < -longitudeLimitMinutes || *lon > longitudeLimitMinutes)
        return "the longitude is beyond 180 degrees: \"" + longitudeWest + "\"";
    // Stored only after both numbers have passed, so a fault leaves the caller's position
    // untouched.
    position.latitudeMinutes = *lat;
    // A longitude of 75 in the file is 4500 minutes west and is stored as -4500.
    position.longitudeEastMinutes = -*lon; // the file counts west positive
    return {};
}

// Only checks the field: the offset is not handed back. Hours go through the same conversion as
// degrees, since both have 60 minutes: "-5.5" gives -330.
std::string readUtcOffset(const std::string& text)
{
    const std::optional<std::int32_t> minutes = degreesToMinutes(text);
    if (!minutes)
        return "the UTC offset is not a number: \"" + text + "\"";
    if (*minutes < -utcOffsetLimitMinutes || *minutes > utcOffsetLimitMinutes)
        return "the UTC offset is beyond 24 hours: \"" + text + "\"";
    return {};
}

// One alias item with its overrides. Empty message on success.
std::string readItem(const std::string& item, int line, const Position& entityPosition,
                     CountryAlias& alias)
{
    // Everything from an earlier use of the alias is cleared first, so ownPosition holds a value
    // only if this item sets it.
    alias = CountryAlias{};
    alias.line = line;
    std::string::size_type at = 0;
    if (at < item.size() && item[at] == '=')
    {
        alias.isWholeCall = true;
        ++at;
    }
    const std::string::size_type begin = at;
    // The call or prefix runs up to the first character that cannot belong to it; whatever follows
    // must be overrides, back to back.
    while (at < item.size() && isPrefixCharacter(item[at]))
        ++at;
    alias.text = item.substr(begin, at - begin);
    if (alias.text.empty())
        return alias.isWholeCall ? "'=' without a call sign in \"" + item + "\""
                                 : "an item without a prefix: \"" + item + "\"";

    // Each round takes one bracketed override and moves behind its closing mark. They may come in
    // any order and may repeat; of several positions the last one stands.
    while (at < item.size())
    {
        const char open = item[at];
        char close = 0;
        switch (open)
        {
        case '(':
            close = ')';
            break;
        case '[':
            close = ']';
            break;
        case '<':
            close = '>';
            break;
        case '{':
            close = '}';
            break;
        case '~':
            close = '~';
            break;
        default:
            return std::string("unexpected character '") + open + "' in \"" + item + "\"";
        }
        // The search starts after the opening mark, as '~' is closed by the same character and
        // would otherwise find itself.
        const std::string::size_type end = item.find(close, at + 1);
        if (end == std::string::npos)
            return std::string("the override '") + open + "' does not close in \"" + item + "\"";
        const std::string value = item.substr(at + 1, end - at - 1);
        at = end + 1;
        switch (open)
        {
        case '(':
            // Zones, continents and UTC offsets are validated but not kept; of the overrides only
            // the position reaches the alias.
            if (!zone(value, maxCqZone))
                return "the CQ zone override is not 1 to 40: \"" + item + "\"";
            break;
        case '[':
            if (!zone(value, maxItuZone))
                return "the ITU zone override is not 1 to 90: \"" + item + "\"";
            break;
        case '{':
            if (!isContinent(value))
                return "the continent override is not AF AN AS EU NA OC SA: \"" + item + "\"";
            break;
        case '~':
        {
            const std::string fault = readUtcOffset(value);
            if (!fault.empty())
                return fault + " in \"" + item + "\"";
            break;
        }
        // Only '<' can get here, as the first switch has already returned for unknown characters.
        default: // '<'
        {
            const std::string::size_type slash = value.find('/');
            // Splits at the first '/'; a second one would end up in the longitude and be refused
            // there as not a number.
            if (slash == std::string::npos)
                return "the position override is not <latitude/longitude>: \"" + item + "\"";
            Position own = entityPosition;
            const std::string fault =
                readPosition(value.substr(0, slash), value.substr(slash + 1), own);
            if (!fault.empty())
                return fault + " in \"" + item + "\"";
            alias.ownPosition = own;
            break;
        }
        }
    }
    return {};
}

// The fields common to both forms. Empty message on success.
std::string readEntityFields(const std::string& name, const std::string& cq, const std::string& itu,
                             const std::string& continent, const std::string& latitude,
                             const std::string& longitudeWest, const std::string& utcOffset,
                             const std::string& primary, CountryEntity& entity)
{
    // A name made only of blanks and commas counts as missing.
    if (name.find_first_not_of(" \t,") == std::string::npos)
        return "an entity without a name";
    // The entity is filled field by field, so after a fault it is half set; both readers then drop
    // it instead of storing it.
    entity.name = name;
    const std::optional<int> cqZone = zone(cq, maxCqZone);
    if (!cqZone)
        return "the CQ zone is not 1 to 40: \"" + cq + "\"";
    entity.cqZone = *cqZone;
    const std::optional<int> ituZone = zone(itu, maxItuZone);
    if (!ituZone)
        return "the ITU zone is not 1 to 90: \"" + itu + "\"";
    entity.ituZone = *ituZone;
    if (!isContinent(continent))
        return "the continent is not AF AN AS EU NA OC SA: \"" + continent + "\"";
    entity.continent = continent;
    std::string fault = readPosition(latitude, longitudeWest, entity.position);
    if (!fault.empty())
        return fault;
    fault = readUtcOffset(utcOffset);
    if (!fault.empty())
        return fault;

    std::string prefix = primary;
    // A leading '*' marks an entity that is not a DXCC one and is not part of the prefix: "*AB" is
    // stored as "AB" with isDxcc false. A lone '*' leaves nothing and is refused below.
    entity.isDxcc = prefix.empty() || prefix[0] != '*';
    if (!entity.isDxcc)
        prefix.erase(0, 1);
    if (prefix.empty())
        return "an entity without a primary prefix";
    for (char c : prefix)
        if (!isPrefixCharacter(c))
            return "the primary prefix is not letters, digits and '/': \"" + primary + "\"";
    entity.primaryPrefix = prefix;
    return {};
}

// The result so far with the fault. By reference: the message may be built from the result's
// own entities, and a by-value parameter could be moved from before that argument is evaluated.
ReadResult fail(ReadResult& result, ReadStatus status, int line, std::string message)
{
    result.status = status;
    result.line = line;
    result.message = std::move(message);
    // `result` is a reference to an lvalue, so a plain return would copy all the entities; the
    // caller's object must not be used afterwards.
    return std::move(result);
}

bool isBlankLine(const std::string& line)
{
    return trim(line).empty();
}

} // namespace

// Works in integers, so the rounding does not depend on floating point: the digits form a
// mantissa, and scale is the power of ten for those after the point. "48.125" becomes 48125 and
// 1000. The whole text must be the number; a blank, an exponent or a second point gives nullopt.
std::optional<std::int32_t> degreesToMinutes(const std::string& text)
{
    constexpr int maxDigits = 12;
    std::string::size_type at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    std::int64_t mantissa = 0, scale = 1;
    int digits = 0;
    bool point = false;
    for (; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c == '.' && !point)
        {
            point = true;
            continue;
        }
        // Twelve digits, leading zeros included, keep mantissa * 60 below 6e13, well inside 64
        // bits.
        if (c < '0' || c > '9' || ++digits > maxDigits)
            return std::nullopt;
        mantissa = mantissa * 10 + (c - '0');
        if (point)
            scale *= 10;
    }
    // Refuses an empty text, a lone sign and a lone point, while "5." and ".5" are valid.
    if (digits == 0)
        return std::nullopt;
    // minutes = mantissa * 60 / scale, nearest, halves to even.
    std::int64_t minutes = mantissa * 60 / scale;
    const std::int64_t twiceRest = 2 * (mantissa * 60 % scale);
    // "48.125" gives 2887 with the rest 500, exactly half, and 2887 is odd, so it goes up to 2888.
    // "0.375" is 22.5 minutes and stays at 22. The sign is applied after rounding, so a value and
    // its negative round alike.
    if (twiceRest > scale || (twiceRest == scale && minutes % 2 == 1))
        ++minutes;
    if (minutes > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -minutes : minutes);
}

// Alternates between two states: outside a list a non-blank line has to be an entity line, and
// inside one the lines carry aliases until ';'. The entity is stored as soon as its own line is
// read, so after a fault in its list the result still holds it with the aliases accepted so far.
ReadResult readCountryDat(std::istream& in)
{
    ReadResult result;
    LineSource source(in);
    std::string line, message;
    ReadStatus status = ReadStatus::Ok;

    bool inList = false;     // an entity line was read and its ';' not yet
    // A missing ';' is noticed only at the next entity or at the end of the input, so this
    // remembers where the list really stopped for the message.
    int lastListLine = 0;    // the last line that belongs to the open list
    // An item cannot continue on the next line. Whether a missing ',' is the fault shows only when
    // more list text follows, so the check waits until then.
    std::string pendingItem; // an item that ended with its line, neither ',' nor ';' after it
    int pendingLine = 0;

    for (;;)
    {
        const LineSource::Step step = source.next(line, message, status);
        if (step == LineSource::Step::Error)
            return fail(result, status, source.number(), message);
        const bool atEnd = step == LineSource::Step::End;
        // No alias item may hold a ':', so one inside an open list means that the next entity has
        // begun.
        const bool isEntityLine = !atEnd && line.find(':') != std::string::npos;

        // Tested before the pending item, so a list cut short is reported as lacking its ';' and
        // not a ','.
        if (inList && (atEnd || isEntityLine))
            return fail(result, ReadStatus::Malformed, lastListLine,
                        "the alias list of " + result.entities.back().name +
                            " does not end with ';'");
        if (atEnd)
            break;
        if (isBlankLine(line))
            continue;

        if (!inList)
        {
            // name: CQ: ITU: continent: latitude: longitude: UTC offset: primary prefix:
            std::vector<std::string> fields;
            std::string::size_type begin = 0;
            for (std::string::size_type colon; (colon = line.find(':', begin)) != line.npos;)
            {
                fields.push_back(trim(line.substr(begin, colon - begin)));
                begin = colon + 1;
            }
            // A ':' has to end the eighth field too, with only blanks after it, and the line must
            // start in its first column. line[0] exists, since blank lines were skipped above.
            if (fields.size() != 8 || !isBlankLine(line.substr(begin)) || isBlank(line[0]))
                return fail(result, ReadStatus::Malformed, source.number(),
                            "expected an entity line: eight fields, each ended by ':'");
            CountryEntity entity;
            entity.line = source.number();
            const std::string fault =
                readEntityFields(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                                 fields[6], fields[7], entity);
            if (!fault.empty())
                return fail(result, ReadStatus::Malformed, source.number(), fault);
            result.entities.push_back(std::move(entity));
            inList = true;
            lastListLine = source.number();
            continue;
        }

        if (!pendingItem.empty())
            return fail(result, ReadStatus::Malformed, pendingLine,
                        "no ',' after \"" + pendingItem + "\"");
        lastListLine = source.number();
        // The reference stays valid through the loop because no entity is added while a list is
        // open.
        CountryEntity& entity = result.entities.back();
        std::string item;
        // Runs one step past the end, where a made-up '\n' closes the last item; a real one cannot
        // occur, as LineSource cuts lines there.
        for (std::string::size_type at = 0; at <= line.size(); ++at)
        {
            const char c = at < line.size() ? line[at] : '\n';
            if (c != ',' && c != ';' && c != '\n')
            {
                item += c;
                continue;
            }
            item = trim(item);
            if (c == '\n')
            {
                // Empty when the line ended in ',', which is the normal way to go on to the next
                // line. An unfinished item is kept unparsed, as it leads to a fault whatever comes
                // next.
                pendingItem = item;
                pendingLine = source.number();
                break;
            }
            // Two commas in a row are a fault, but nothing before ';' is allowed, so an empty list
            // and a comma just before the ';' both pass.
            if (item.empty() && c == ',')
                return fail(result, ReadStatus::Malformed, source.number(),
                            "an empty item in the alias list");
            if (!item.empty())
            {
                CountryAlias alias;
                const std::string fault = readItem(item, source.number(), entity.position, alias);
                if (!fault.empty())
                    return fail(result, ReadStatus::Malformed, source.number(), fault);
                entity.aliases.push_back(std::move(alias));
            }
            item.clear();
            if (c == ';')
            {
                if (!isBlankLine(line.substr(at + 1)))
                    return fail(result, ReadStatus::Malformed, source.number(),
                                "text after the ';' that ends the alias list");
                inList = false;
                break;
            }
        }
    }
    if (result.entities.empty())
        return fail(result, ReadStatus::Malformed, source.number(), "no entity in the file");
    return result;
}

// Each row is complete in itself, so no state passes from one line to the next. An entity is
// stored only after all its aliases are read, so unlike in readCountryDat a faulty row leaves
// nothing in the result.
ReadResult readCountryCsv(std::istream& in)
{
    ReadResult result;
    LineSource source(in);
    std::string line, message;
    ReadStatus status = ReadStatus::Ok;
    for (;;)
    {
        const LineSource::Step step = source.next(line, message, status);
        if (step == LineSource::Step::Error)
            return fail(result, status, source.number(), message);
        if (step == LineSource::Step::End)
            break;
        if (isBlankLine(line))
            continue;

        // primary,name,DXCC number,continent,CQ,ITU,latitude,longitude,UTC offset,aliases;
        std::vector<std::string> fields;
        std::string::size_type begin = 0;
        for (std::string::size_type comma; (comma = line.find(',', begin)) != line.npos;)
        {
            fields.push_back(trim(line.substr(begin, comma - begin)));
            begin = comma + 1;
        }
        // The last field has no comma after it and is added here. Fields cannot be quoted, so a
        // comma inside a name changes the count and the row is refused.
        fields.push_back(trim(line.substr(begin)));
        if (fields.size() != 10)
            return fail(result, ReadStatus::Malformed, source.number(),
                        "expected ten fields separated by ',', found " +
                            std::to_string(fields.size()));
        const std::string& dxcc = fields[2];
        // One to four digits; the number is checked but not stored.
        if (dxcc.empty() || dxcc.size() > 4 ||
            dxcc.find_first_not_of("0123456789") != std::string::npos)
            return fail(result, ReadStatus::Malformed, source.number(),
                        "the DXCC number is not a number: \"" + dxcc + "\"");
        CountryEntity entity;
        entity.line = source.number();
        // The columns come in another order than in the ':' form: the name is second and the
        // primary prefix first, so the indexes are rearranged to fit the parameters.
        const std::string fault =
            readEntityFields(fields[1], fields[4], fields[5], fields[3], fields[6], fields[7],
                             fields[8], fields[0], entity);
        if (!fault.empty())
            return fail(result, ReadStatus::Malformed, source.number(), fault);

        std::string aliases = fields[9];
        // The field was trimmed, so back() is its last visible character. A lone ';' is a valid
        // list without aliases.
        if (aliases.empty() || aliases.back() != ';')
            return fail(result, ReadStatus::Malformed, source.number(),
                        "the alias list of " + entity.name + " does not end with ';'");
        aliases.pop_back();
        std::string::size_type at = 0;
        // Items are separated by runs of blanks here instead of commas, so extra blanks do not
        // make empty items.
        for (;;)
        {
            while (at < aliases.size() && isBlank(aliases[at]))
                ++at;
            if (at == aliases.size())
                break;
            std::string::size_type end = at;
            while (end < aliases.size() && !isBlank(aliases[end]))
                ++end;
            const std::string item = aliases.substr(at, end - at);
            at = end;
            // Only the final ';' was removed, so "AB;CD;" arrives here as "AB;CD" and is refused
            // with a clearer message than readItem would give.
            if (item.find(';') != std::string::npos)
                return fail(result, ReadStatus::Malformed, source.number(),
                            "a ';' inside the alias list of " + entity.name);
            CountryAlias alias;
            const std::string itemFault = readItem(item, source.number(), entity.position, alias);
            if (!itemFault.empty())
                return fail(result, ReadStatus::Malformed, source.number(), itemFault);
            entity.aliases.push_back(std::move(alias));
        }
        result.entities.push_back(std::move(entity));
    }
    if (result.entities.empty())
        return fail(result, ReadStatus::Malformed, source.number(), "no entity in the file");
    return result;
}

} // namespace prefixes

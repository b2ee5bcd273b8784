// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sequential reading of comma-and-line separated items, as the setup, correction, layout and
// prefix files are read.
//
// Items are separated by a comma or a line end (LF, CR LF or a lone CR); every comma and every
// line end ends one item, so an empty line is one empty item. Leading spaces of an item are
// skipped; TABs are kept, they belong to the item. An item that begins with a double quote runs
// to the closing quote (or, when that is missing, to the end of the line) and may contain
// commas; whatever follows the closing quote up to the next comma or line end is dropped. An
// unquoted item ends at the next comma or line end, its trailing spaces dropped.
//
// Reading when no item is left (the input is used up) is a read error: every read returns an
// empty optional then, and the caller reports it.
//
// Numeric reads take the item's leading number (see leadingNumber); an item holding no number
// reads as 0, which is not an error. Integers are rounded to the nearest, halves to even, and
// SATURATE at the limits of their type: "40000" read as 16 bits gives 32767. Singles are the
// nearest single to the number; beyond the single range they are an infinity of its sign.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace base
{

// The decimal number at the start of text: leading spaces and TABs skipped, then an optional
// sign, digits with an optional decimal point, and an optional exponent (E, e, D or d, an
// optional sign and digits). The rest of the text is ignored. No digits: 0.
// A magnitude beyond the double range gives an infinity, one below it 0.
double leadingNumber(std::string_view text);

// True when text, blanks and TABs around it aside, is one number of the form leadingNumber
// takes and nothing else: "12", "-1", " 3.5E2 "; not "", "abc", "12abc", "-", ".".
bool isNumber(std::string_view text);

class ItemReader
{
  public:
    explicit ItemReader(std::istream& in) : in_(in) {}

    // The next item as text; empty optional when no item is left or the stream failed.
    std::optional<std::string> readText();

    // The next item as a number (see above).
    std::optional<std::int16_t> readInt16();
    std::optional<std::int32_t> readInt32();
    std::optional<float> readFloat();
    std::optional<double> readDouble();

  private:
    std::istream& in_;
};

} // namespace base

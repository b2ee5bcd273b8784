// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/finalcut_text.h"

#include "ui/text_wrap.h"

namespace ui
{

namespace
{

// Length of a well-formed UTF-8 sequence starting at bytes[i] (2 ... 4), or 0.
std::size_t utf8Length(const std::string& bytes, std::size_t i, char32_t& code)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    std::size_t n = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF)
    {
        n = 2;
        code = b0 & 0x1Fu;
    }
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        n = 3;
        code = b0 & 0x0Fu;
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        n = 4;
        code = b0 & 0x07u;
    }
    else
        return 0;
    if (i + n > bytes.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
    {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (b & 0x3Fu);
    }
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < minimum[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

namespace
{

// A control character as something the terminal draws instead of obeys: C0 controls as their
// control pictures (ESC as U+241B), DEL as U+2421, C1 controls as the replacement character.
// Every text from outside (station files, file names, the box) reaches the terminal through
// here, so an ESC sequence in a call sign can neither retitle nor clear the terminal.
wchar_t visibleControl(char32_t code)
{
    if (code < 0x20)
        return static_cast<wchar_t>(0x2400 + code);
    if (code == 0x7F)
        return L'\u2421';
    return L'\uFFFD';
}

bool isControl(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

} // namespace

std::wstring toDisplayText(const std::string& bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const auto b = static_cast<unsigned char>(bytes[i]);
        switch (b)
        {
        case 0x10:
            out += L'\u25BA'; // right-pointing pointer
            continue;
        case 0x11:
            out += L'\u25C4'; // left-pointing pointer
            continue;
        case 0x18:
            out += L'\u2191'; // up arrow
            continue;
        case 0x19:
            out += L'\u2193'; // down arrow
            continue;
        default:
            break;
        }
        char32_t code = 0;
        // Texts from the station's own files may be UTF-8: a well-formed sequence is taken as
        // one character; any other byte above 0x7F is Latin-1.
        if (const std::size_t n = b >= 0x80 ? utf8Length(bytes, i, code) : 0)
            i += n - 1;
        else
            code = b; // ASCII and Latin-1 map to the same code points
        if (code == '\n')
            out += L'\n'; // the line break of a multi-line text
        else if (isControl(code))
            out += visibleControl(code);
        else
            out += static_cast<wchar_t>(code);
    }
    return out;
}

std::string toModelText(const std::wstring& text)
{
    std::string bytes;
    for (const wchar_t c : text)
        bytes += c >= 0 && c < 0x100 ? static_cast<char>(c) : '?';
    return bytes;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' || c == '\n')
        {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        }
        else
        {
            lines.back() += c;
        }
    }
    return lines;
}

std::wstring labelText(const std::string& caption, int width, int rows)
{
    if (caption.empty() && rows <= 1)
        return L" ";
    std::vector<std::wstring> lines;
    for (const auto& line : splitLines(caption))
        if (rows > 1 && width > 0)
            wrapWords(toDisplayText(line), static_cast<std::size_t>(width), lines);
        else
            lines.push_back(toDisplayText(line));
    // The toolkit draws only the lines a label has: blank ones clear the rows of a longer text
    // shown before.
    while (static_cast<int>(lines.size()) < rows)
        lines.emplace_back();
    std::wstring out;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            out += L'\n';
        out += lines[i].empty() ? L" " : lines[i];
    }
    return out;
}

} // namespace ui

#include "ui/finalcut_text.h"

namespace ui
{

std::wstring toDisplayText(const std::string& bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (const char ch : bytes)
    {
        const auto b = static_cast<unsigned char>(ch);
        switch (b)
        {
        case 0x10:
            out += L'\u25BA'; // right-pointing pointer
            break;
        case 0x11:
            out += L'\u25C4'; // left-pointing pointer
            break;
        case 0x18:
            out += L'\u2191'; // up arrow
            break;
        case 0x19:
            out += L'\u2193'; // down arrow
            break;
        default:
            out += static_cast<wchar_t>(b); // ASCII and Latin-1 map to the same code points
        }
    }
    return out;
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

namespace
{

// Breaks one line into pieces of at most `width` characters, at blanks where it can.
void wrapLine(const std::wstring& line, std::size_t width, std::vector<std::wstring>& out)
{
    std::wstring rest = line;
    while (rest.size() > width)
    {
        std::size_t cut = rest.rfind(L' ', width);
        std::size_t next = cut + 1;
        if (cut == std::wstring::npos || cut == 0)
        {
            cut = width;
            next = width;
        }
        out.push_back(rest.substr(0, cut));
        rest = rest.substr(next);
    }
    out.push_back(rest);
}

} // namespace

std::wstring labelText(const std::string& caption, int width, int rows)
{
    if (caption.empty())
        return L" ";
    std::vector<std::wstring> lines;
    for (const auto& line : splitLines(caption))
    {
        if (rows > 1 && width > 0)
            wrapLine(toDisplayText(line), static_cast<std::size_t>(width), lines);
        else
            lines.push_back(toDisplayText(line));
    }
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

// The window layout file "track.ini": for each display window whether it is shown, and its
// Top and Left. Six blocks of four lines, each line ended by CR LF: the block's label, the
// active flag (-1 shown, 0 hidden), Top, Left; numbers in free form with one trailing blank.
#include "app/form_design.h"
#include "app/steps.h"
#include "base/item_reader.h"
#include "base/number_format.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace app
{

namespace
{

const char* const layoutFileName = "track.ini";
// Written first and renamed over the layout file, so that a failed write never leaves a
// truncated file in place of the previous one.
const char* const layoutTempName = "track.ini.tmp";

struct LayoutBlock
{
    const char* label;
    int window; // DisplayWindow number, as the Windows menu items
};

// The blocks in file order.
const LayoutBlock layoutBlocks[] = {
    {"UTC:Active-Top-Left", 1},          {"Source:Active-Top-Left", 2},
    {"CommonWindow:Active-Top-Left", 5}, {"Antenna:Active-Top-Left", 3},
    {"Signal:Active-Top-Left", 6},       {"Traffic:Active-Top-Left", 4}};

// A 16-bit integer as printed to a text file: sign position, digits, one blank.
std::string numberLine(int value)
{
    return base::freeForm(std::int32_t{base::toInt16(static_cast<double>(value))}) + " \r\n";
}

std::string layoutText(Context& ctx)
{
    std::string text;
    for (const LayoutBlock& block : layoutBlocks)
    {
        const ui::Form& window = ctx.forms.form(displayWindowName(block.window));
        text += std::string(block.label) + "\r\n";
        text += numberLine(window.visible() ? -1 : 0);
        text += numberLine(window.top());
        text += numberLine(window.left());
    }
    return text;
}

// Writes text to the temporary file and renames it over name; false on any failure, with the
// temporary file removed and the earlier file left as it was.
bool replaceFile(const char* name, const char* tempName, const std::string& text)
{
    {
        std::ofstream out(tempName, std::ios::binary | std::ios::trunc);
        if (!out.is_open())
            return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out)
        {
            std::remove(tempName);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tempName, name, ec);
    if (ec)
    {
        std::remove(tempName);
        return false;
    }
    return true;
}

// Applies the blocks in file order as they are read; false at the first item missing.
bool applyLayout(Context& ctx, base::ItemReader& reader)
{
    for (const LayoutBlock& block : layoutBlocks)
    {
        ui::Form& window = ctx.forms.form(displayWindowName(block.window));
        if (window.windowState() == ui::WindowState::Minimised)
            window.setWindowState(ui::WindowState::Normal);

        if (!reader.readText()) // the label: not compared, the blocks count by position
            return false;
        const std::optional<std::int16_t> active = reader.readInt16();
        if (!active)
            return false;
        if (*active == -1)
        {
            // A window stored as hidden leaves a check mark already set.
            ui::MenuItem& item = ctx.forms.item("MenuFenetre", block.window);
            item.setEnabled(true);
            item.setChecked(true);
        }
        const std::optional<std::int16_t> top = reader.readInt16();
        if (!top)
            return false;
        window.setTop(*top);
        const std::optional<std::int16_t> left = reader.readInt16();
        if (!left)
            return false;
        window.setLeft(*left);
    }
    return true;
}

} // namespace

void saveLayout(Context& ctx)
{
    if (!replaceFile(layoutFileName, layoutTempName, layoutText(ctx)))
        ctx.forms.messageBox("Write Error : Track.ini was not saved !", ui::box::critical,
                             "Velorin");
}

void loadLayout(Context& ctx)
{
    bool complete = false;
    {
        // Binary: line ends are the item reader's business.
        std::ifstream file(layoutFileName, std::ios::binary);
        if (file.is_open())
        {
            base::ItemReader reader(file);
            complete = applyLayout(ctx, reader);
        }
    }
    if (!complete)
        ctx.forms.messageBox("Read Error : Track.ini was not read !", ui::box::critical, "Velorin");
}

} // namespace app

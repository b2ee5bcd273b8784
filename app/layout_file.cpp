// SPDX-License-Identifier: GPL-3.0-or-later
// The window layout file "track.ini": for each display window whether it is shown, and its
// Top and Left. Blocks of four lines, each line ended by CR LF: the block's label, the active
// flag (-1 shown, 0 hidden), Top, Left; numbers in free form with one trailing blank. The six
// windows of the first layouts, then the Sked window's block, which a file of earlier saves
// does not have: the window then stays off.
#include "app/layout_file.h"

#include "app/form_design.h"
#include "app/steps.h"
#include "base/atomic_file.h"
#include "base/item_reader.h"
#include "base/number_format.h"
#include "base/station_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace app
{

namespace
{

const char* const layoutFileName = "track.ini";

struct LayoutBlock
{
    const char* label;
    int window; // display window number, as the Windows menu items
};

// The blocks in file order.
const LayoutBlock layoutBlocks[] = {
    {"UTC:Active-Top-Left", 1},          {"Source:Active-Top-Left", 2},
    {"CommonWindow:Active-Top-Left", 5}, {"Antenna:Active-Top-Left", 3},
    {"Signal:Active-Top-Left", 6},       {"Traffic:Active-Top-Left", 4},
    {"Sked:Active-Top-Left", 7}};
// The blocks every layout file has; those after them are optional.
constexpr std::size_t requiredBlocks = 6;

// Where the display windows stand at a first start, when there is no layout file: apart from
// each other on the 80 x 25 screen, where the design's places would pile them up.
struct FirstStartPlace
{
    int window; // display window number
    std::int16_t top, left;
};
const FirstStartPlace firstStartPlaces[] = {{1, 2, 1},   {2, 2, 20}, {4, 2, 50}, {3, 10, 1},
                                            {6, 10, 31}, {5, 17, 1}, {7, 17, 32}};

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
        const ui::Form& window = ctx.forms.form(displayWindow(block.window));
        text += std::string(block.label) + "\r\n";
        text += numberLine(window.visible() ? -1 : 0);
        text += numberLine(window.restoredTop());
        text += numberLine(window.restoredLeft());
    }
    return text;
}

// Name of the temporary file of earlier saves: removed at every save, so that nothing
// planted under it can be written through or renamed over the layout.
const char* const staleTempName = "track.ini.tmp";

// Replaces the layout file whole: text goes to a new temporary file, flushed, then renamed
// over the file, and the directory flushed, so that an interrupted save leaves either the
// earlier file or the new one. A link named track.ini stays: the file it leads to is replaced.
// Where the directory takes no new file, a writable regular file is rewritten in place, in
// steps each of which the reader takes for the old layout or the new one (it stops after the
// last block); what cannot be rewritten so is refused. False on any failure, with the
// earlier file kept and the temporary file removed.
bool replaceFile(const char* name, const std::string& text)
{
    ::unlink(staleTempName);
    base::AtomicOptions options;
    options.mode = 0644; // whatever the umask: the layout is shared by its users
    options.bits = base::ModeBits::ExactWherePossible;
    options.followLink = true;
    const base::AtomicWrite w = base::writeFileAtomically(name, text, options);
    if (w.failed == base::WriteStep::Create)
    {
        const bool directoryRefuses = w.error == EACCES || w.error == EPERM || w.error == EROFS;
        return directoryRefuses &&
               base::overwriteInPlace(w.target, text).failed == base::WriteStep::None;
    }
    return w.failed == base::WriteStep::None;
}

// One number of the layout: the whole item must be a finite number ("abc" or "1E999" as a Top
// is a read error, not a 0 or a saturated value).
std::optional<std::int16_t> readLayoutNumber(base::ItemReader& reader)
{
    const std::optional<std::string> item = reader.readText();
    if (!item || !base::isNumber(*item))
        return std::nullopt;
    const double value = base::leadingNumber(*item);
    if (!std::isfinite(value))
        return std::nullopt;
    return base::toInt16(value);
}

// Reads one block; false at the first item missing or not readable as a number, with what was
// read of it kept.
bool readBlock(base::ItemReader& reader, LayoutEntry& entry)
{
    if (!reader.readText()) // the label: not compared, the blocks count by position
        return false;
    entry.active = readLayoutNumber(reader);
    if (!entry.active)
        return false;
    entry.top = readLayoutNumber(reader);
    if (!entry.top)
        return false;
    entry.left = readLayoutNumber(reader);
    return entry.left.has_value();
}

// Reads the blocks in file order; false when one of the required blocks is not read whole,
// with what was read of it kept. An optional block not read whole is left out: the file of
// an earlier save ends before it (or goes on with what it does not know).
bool readBlocks(base::ItemReader& reader, std::vector<LayoutEntry>& entries)
{
    std::size_t index = 0;
    for (const LayoutBlock& block : layoutBlocks)
    {
        LayoutEntry entry{block.window, {}, {}, {}};
        const bool whole = readBlock(reader, entry);
        if (index++ < requiredBlocks)
        {
            entries.push_back(entry);
            if (!whole)
                return false;
        }
        else if (whole)
            entries.push_back(entry);
        else
            break;
    }
    return true;
}

const base::Message layoutReadError{"Read Error : Track.ini was not read !", "Velorin",
                                    base::Icon::Critical};
const base::Message layoutWriteError{"Write Error : Track.ini was not saved !", "Velorin",
                                     base::Icon::Critical};

} // namespace

LayoutRead readLayout(std::istream& in)
{
    LayoutRead read;
    base::ItemReader reader(in);
    read.complete = readBlocks(reader, read.entries);
    if (!read.complete)
        read.message = layoutReadError;
    return read;
}

LayoutRead readLayoutFile()
{
    const base::FileContents contents = base::readStationFile(layoutFileName);
    if (contents.status != base::FileStatus::Ok)
        return {{}, false, layoutReadError};
    std::istringstream in(contents.bytes);
    return readLayout(in);
}

void saveLayout(Context& ctx)
{
    if (!replaceFile(layoutFileName, layoutText(ctx)))
        showMessage(ctx, layoutWriteError);
}

void loadLayoutAtStart(Context& ctx)
{
    struct stat info
    {
    };
    if (::lstat(layoutFileName, &info) != 0 && errno == ENOENT)
        for (const FirstStartPlace& place : firstStartPlaces)
        {
            ui::Form& window = ctx.forms.form(displayWindow(place.window));
            window.setTop(place.top);
            window.setLeft(place.left);
        }
    loadLayout(ctx);
}

void loadLayout(Context& ctx)
{
    const LayoutRead read = readLayoutFile();
    // Applied as far as it was read: a window reached is restored from minimised, and a
    // window stored as shown leaves its check mark set.
    for (const LayoutEntry& entry : read.entries)
    {
        ui::Form& window = ctx.forms.form(displayWindow(entry.window));
        if (window.windowState() == ui::WindowState::Minimised)
            window.setWindowState(ui::WindowState::Normal);
        if (entry.active && *entry.active == -1)
        {
            ui::MenuItem& item = ctx.forms.item(MenuFenetre::at(entry.window));
            item.setEnabled(true);
            item.setChecked(true);
        }
        if (entry.top)
            window.setTop(*entry.top);
        if (entry.left)
            window.setLeft(*entry.left);
    }
    if (read.message)
        showMessage(ctx, *read.message);
}

} // namespace app

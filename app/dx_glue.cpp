// SPDX-License-Identifier: GPL-3.0-or-later
// The DXCC prefix lookup of the common window.
#include "app/steps.h"
#include "dx/prefix_database.h"

namespace app
{

namespace
{

// Entries of this many characters or more are asked again without reading the database.
constexpr std::size_t prefixTooLong = 6;

// Columns of a window's title bar that its buttons and their margins take: the control-menu
// button on the left, the minimise button on the right.
constexpr int titleBarButtons = 6;

// Characters of UTF-8 text (its bytes but the continuation bytes).
int characters(const std::string& text)
{
    int n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

std::string fitTitle(const std::string& title, int windowWidth)
{
    const int room = windowWidth - titleBarButtons;
    if (characters(title) <= room || room < 1)
        return title;
    // The first room - 1 characters, blanks at their end dropped, then the ellipsis.
    std::string cut;
    int kept = 0;
    for (std::size_t i = 0; i < title.size(); ++i)
    {
        const bool starts = (static_cast<unsigned char>(title[i]) & 0xC0) != 0x80;
        if (starts && kept++ == room - 1)
            break;
        cut += title[i];
    }
    while (!cut.empty() && cut.back() == ' ')
        cut.pop_back();
    return cut + "\u2026";
}

void chooseDxStation(Context& ctx, float latitude, float longitude, const std::string& entry,
                     const std::string& name)
{
    TrackingState& t = ctx.tracking;
    t.dxLatitude = latitude;
    t.dxLongitude = longitude;
    t.dxChosen = true;
    ui::Form& common = ctx.forms.form(FenetreCommune);
    common.control(AffDXCC).setCaption(entry);
    common.setCaption(fitTitle("DX: " + name, common.width()));
    updateDxGeometry(ctx);
}

void lookUpDxccPrefix(Context& ctx)
{
    // No pass runs while the box is open: the drives must not run unsupervised.
    pauseDrives(ctx);
    for (;;)
    {
        const std::string answer =
            ctx.forms.inputBox("Enter the DXXC prefix !", dx::lookupTitle, "");
        if (answer.empty())
            return; // Cancel, or OK with nothing entered
        if (answer.size() >= prefixTooLong)
            continue;

        const dx::LookupResult found =
            dx::lookUpPrefixIn(dx::locateDatabase(".", ctx.installedDatabase), answer);
        if (found.message)
            showMessage(ctx, *found.message);
        switch (found.status)
        {
        case dx::LookupStatus::NotFound:
            continue;
        case dx::LookupStatus::DatabaseError:
            return;
        case dx::LookupStatus::Found:
            break;
        }

        chooseDxStation(ctx, found.record.dxLatitude, found.record.dxLongitude,
                        dx::upperCase(answer), found.record.entityName);
        return;
    }
}

} // namespace app

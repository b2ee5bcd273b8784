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

} // namespace

void chooseDxStation(Context& ctx, float latitude, float longitude, const std::string& entry,
                     const std::string& name)
{
    TrackingState& t = ctx.tracking;
    t.dxLatitude = latitude;
    t.dxLongitude = longitude;
    t.dxChosen = true;
    ui::Form& common = ctx.forms.form(FenetreCommune);
    common.control(AffDXCC).setCaption(entry);
    common.setCaption("DX: " + name);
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
        case dx::LookupStatus::notFound:
            continue;
        case dx::LookupStatus::databaseError:
            return;
        case dx::LookupStatus::found:
            break;
        }

        chooseDxStation(ctx, found.record.dxLatitude, found.record.dxLongitude,
                        dx::upperCase(answer), found.record.entityName);
        return;
    }
}

} // namespace app

// SPDX-License-Identifier: GPL-3.0-or-later
// The DXCC prefix lookup and the common window.
#include "app/dx_room.h"

#include "app/form_ids.h"
#include "app/message_box.h"
#include "astro/locator.h"
#include "base/number_format.h"

#include <optional>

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
    // A window too narrow for even one character of title gets the title uncut, since the cut
    // below needs room for at least the ellipsis.
    if (characters(title) <= room || room < 1)
        return title;
    // The first room - 1 characters, blanks at their end dropped, then the ellipsis.
    std::string cut;
    int kept = 0;
    for (std::size_t i = 0; i < title.size(); ++i)
    {
        const bool starts = (static_cast<unsigned char>(title[i]) & 0xC0) != 0x80;
        // The cut falls only on a byte that starts a character, so no multi-byte character is
        // split. With a room of 23, the 23rd start finds kept at 22 and ends the loop: 22
        // characters and the ellipsis fill the 23 columns.
        if (starts && kept++ == room - 1)
            break;
        cut += title[i];
    }
    while (!cut.empty() && cut.back() == ' ')
        cut.pop_back();
    return cut + "\u2026";
}

DxRoom::DxRoom(ui::Forms& forms, TrackingState& tracking) : forms_(forms), tracking_(tracking) {}

// The stored latitude and longitude keep their old values; only dxChosen says whether they count.
void DxRoom::clear()
{
    ui::Form& common = forms_.form(FenetreCommune);
    for (const ui::ControlId& id :
         {AffAzimDX, AffElevDX, AffDopplerDX, AffPolarDX, AffDistance, AffDXCC})
        common.control(id).setCaption("");
    common.setCaption("Station <=> DX");
    tracking_.dxChosen = false;
}

// The computed fields (azimuth, elevation, Doppler, polarisation, distance) are not touched here:
// they keep their captions until showGeometry or showPreciseGeometry writes them or clear empties
// them. Only the title is cut to fit; the entry is shown whole.
void DxRoom::choose(float latitude, float longitude, const std::string& entry,
                    const std::string& name)
{
    tracking_.dxLatitude = latitude;
    tracking_.dxLongitude = longitude;
    tracking_.dxChosen = true;
    ui::Form& common = forms_.form(FenetreCommune);
    common.control(AffDXCC).setCaption(entry);
    common.setCaption(fitTitle("DX: " + name, common.width()));
}

bool DxRoom::askPrefix()
{
    for (;;)
    {
        const std::string answer = forms_.inputBox("Enter the DXXC prefix !", dx::lookupTitle, "");
        if (answer.empty())
            return false; // Cancel, or OK with nothing entered
        // The size is in bytes: an entry of 5 is still looked up, one of 6 brings the empty box
        // back without a message.
        if (answer.size() >= prefixTooLong)
            continue;

        // The database is located anew for each entry, so a file put in place while the box is
        // open serves the next try.
        const dx::LookupResult found =
            dx::lookUpPrefixIn(dx::locateDatabase(".", installedDatabase), answer);
        // The message comes before the status is acted on, so the user reads why before the prefix
        // is asked for again or the lookup ends.
        if (found.message)
            showMessage(forms_, *found.message);
        switch (found.status)
        {
        // This continue belongs to the for loop and asks again, whereas the break under Found
        // leaves only the switch and goes on to choose.
        case dx::LookupStatus::NotFound:
            continue;
        case dx::LookupStatus::DatabaseError:
            return false;
        case dx::LookupStatus::Found:
            break;
        }

        choose(found.record.dxLatitude, found.record.dxLongitude, dx::upperCase(answer),
               found.record.entityName);
        return true;
    }
}

bool DxRoom::chooseHeard(const wsjtx::DxStation& heard)
{
    // The length is checked first because a longer grid such as "PM95du12" is to be refused
    // whatever the locator conversion makes of it.
    if (heard.grid.size() != 4 && heard.grid.size() != 6)
        return false;
    // A grid of the right length can still name no square, as "ZZ99" does; nothing has been
    // changed at that point, so the earlier DX station stands.
    const std::optional<astro::GeoPosition> at = astro::locatorCentre(heard.grid);
    if (!at)
        return false;
    choose(static_cast<float>(at->latitude), static_cast<float>(at->longitude), heard.call,
           heard.call + " " + heard.grid);
    return true;
}

void DxRoom::showGeometry(const astro::DxGeometry& geometry)
{
    ui::Form& common = forms_.form(FenetreCommune);
    common.control(AffAzimDX).setCaption(
        base::formatPattern(geometry.dxPosition.azimuth, "##0.00"));
    common.control(AffElevDX).setCaption(
        base::formatPattern(geometry.dxPosition.elevation, "##0.00"));
    // Doppler and polarisation offset only while both stations see the Moon.
    common.control(AffDopplerDX)
        .setCaption(geometry.bothSeeMoon ? base::formatPattern(geometry.dxDopplerHz, "####0") : "");
    common.control(AffPolarDX)
        .setCaption(geometry.bothSeeMoon ? base::formatPattern(geometry.polarisationOffset, "##0.0")
                                         : "");
    common.control(AffDistance).setCaption(base::formatPattern(geometry.distanceKm, "####0"));
}

void DxRoom::showPreciseGeometry(const astro::precise::DxValues& dx)
{
    ui::Form& common = forms_.form(FenetreCommune);
    common.control(AffAzimDX).setCaption(base::caption(dx.moon.azimuth, "##0.00"));
    common.control(AffElevDX).setCaption(base::caption(dx.moon.elevation, "##0.00"));
    // Doppler and polarisation offset are each optional here: a missing value empties its own
    // field, so no figure from an earlier pass lingers. The Doppler is made a 32-bit integer
    // before it is formatted.
    common.control(AffDopplerDX)
        .setCaption(dx.dopplerHz
                        ? base::caption(static_cast<double>(base::toInt32(*dx.dopplerHz)), "####0")
                        : "");
    common.control(AffPolarDX)
        .setCaption(dx.polarisationOffset ? base::caption(*dx.polarisationOffset, "##0.0") : "");
    common.control(AffDistance).setCaption(base::caption(dx.stationDistanceKm, "####0"));
}

void DxRoom::offerWindow(bool sourceIsMoon)
{
    ui::MenuItem& item = forms_.item(MenuFenetre::StationDx);
    ui::Form& window = forms_.form(FenetreCommune);
    if (sourceIsMoon)
    {
        item.setEnabled(true);
        // The check mark is read but not changed in either branch, which is how the user's choice
        // survives a spell on another source. An unchecked item leaves the window's visibility as
        // it is.
        if (item.checked())
            window.setVisible(true);
    }
    else
    {
        window.setVisible(false);
        item.setEnabled(false);
    }
}

} // namespace app

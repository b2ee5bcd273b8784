// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu_table.h"

#include "app/steps.h"

namespace app
{

using ui::Shortcut;

namespace
{

// Holds the menu as one constant array, a row for each item in display order, and has the compiler
// check it. menuTable hands out a view of the array, from which connectHandlers registers the
// handlers that are not null, passing each its item's index. Functions that take the context and
// the index stand in the rows directly; others are wrapped in lambdas without captures, which
// convert to plain function pointers. The check functions below read the array inside
// static_assert, so a row that breaks a rule stops the build.
constexpr MenuEntry entries[] = {
    {MenuFichierP, MenuFichier::New, "New", "Ctrl+N", Shortcut::ctrl('N'),
     [](Context& c, int) { newSetup(c); }},
    {MenuFichierP, MenuFichier::Parking, "Parking", "Ctrl+P", Shortcut::ctrl('P'),
     [](Context& c, int) { parkAntenna(c); }},
    {MenuFichierP, MenuFichier::Quit, "Quit", "Ctrl+Q", Shortcut::ctrl('Q'),
     [](Context& c, int) { askQuit(c); }},

    {MenuSourceP, MenuSource::Moon, "Moon", "Ctrl+M", Shortcut::ctrl('M'), selectSource},
    {MenuSourceP, MenuSource::Sun, "Sun", "Ctrl+S", Shortcut::ctrl('S'), selectSource},
    {MenuSourceP, MenuSource::CassiopeiaA, "Cassiopeia-A", "Ctrl+C", Shortcut::ctrl('C'),
     selectSource},
    {MenuSourceP, MenuSource::SagittariusA, "Sagittarius-A", "", {}, selectSource},
    {MenuSourceP, MenuSource::CygnusA, "Cygnus-A", "", {}, selectSource},
    {MenuSourceP, MenuSource::Omega17, "Omega17", "", {}, selectSource},
    {MenuSourceP, MenuSource::TaurusA, "Taurus-A", "", {}, selectSource},
    {MenuSourceP, MenuSource::PictorA, "Pictor-A", "", {}, selectSource},
    {MenuSourceP, MenuSource::ColdSky, "Cold Sky", "", {}, selectSource},

    {MenuTraficP, MenuPeriode::OnePeriod, "1 Period", "", {}, selectPeriod},
    {MenuTraficP, MenuPeriode::TwoPeriods, "2 P\xE9riod", "", {}, selectPeriod},
    {MenuTraficP, MenuDuree::OneMinute, "1 mn", "", {}, selectDuration},
    {MenuTraficP, MenuDuree::TwoMinutes, "2 mn", "", {}, selectDuration},
    {MenuTraficP, MenuDuree::TwoAndAHalfMinutes, "2,5 mn", "", {}, selectDuration},

    {MenuControlP, MenuControl::AzElPosition, "Az/El Position", "F1", Shortcut::fn(1),
     [](Context& c, int) { startPositioning(c); }},
    {MenuControlP, MenuControl::AutoTrack, "AutoTrack", "F3", Shortcut::fn(3),
     [](Context& c, int) { setAutoTrack(c); }},
    {MenuControlP, MenuControl::NormalLevel, "Normal Level", "F5", Shortcut::fn(5),
     [](Context& c, int) { normalLevel(c); }},
    {MenuControlP, MenuControl::ResetLevel, "Reset Level", "F8", Shortcut::fn(8),
     [](Context& c, int) { resetLevel(c); }},

    {MenuFenetreP, MenuFenetre::Utc, "U.T.C", "", {}, toggleDisplayWindow},
    {MenuFenetreP, MenuFenetre::Source, "Source", "", {}, toggleDisplayWindow},
    {MenuFenetreP, MenuFenetre::Antenna, "Antenna", "", {}, toggleDisplayWindow},
    {MenuFenetreP, MenuFenetre::Traffic, "Traffic", "", {}, toggleDisplayWindow},
    {MenuFenetreP, MenuFenetre::StationDx, "Station<=>DX", "", {}, toggleDisplayWindow},
    {MenuFenetreP, MenuFenetre::LevelMeasurement, "Level Measurment", "", {}, toggleDisplayWindow},
    {MenuFenetreP,
     MenuFenetre::Save,
     "Save (Track.ini)",
     "",
     {},
     [](Context& c, int) { saveLayout(c); }},
    {MenuFenetreP,
     MenuFenetre::Sked,
     "Sked",
     "",
     {},
     [](Context& c, int item) { toggleDisplayWindow(c, MenuFenetre::windowNumber(item)); }},

    {MenuParametreP,
     MenuParametre::GeneralSetup,
     "General setup",
     "",
     {},
     [](Context& c, int) { showGeneralSetup(c); }},
    {MenuParametreP,
     MenuParametre::TrackingSetup,
     "Tracking setup",
     "",
     {},
     [](Context& c, int) { showTrackingSetup(c); }},

    {MenuAboutP, MenuAbout::Version, "Velorin V4.2 Eng", "", {}, nullptr},
    {MenuAboutP, MenuAbout::ForDos, "     For DOS", "", {}, nullptr},
    {MenuAboutP, MenuAbout::Programs, "Tracking / VelorinSetup", "", {}, nullptr},
    {MenuAboutP, MenuAbout::Separator, "", "", {}, nullptr},
    {MenuAboutP, MenuAbout::Description, "Velorin Tracking ", "", {}, nullptr, true},
};

// ---- Checks of the table, at compile time ----

constexpr bool same(const char* a, const char* b)
{
    // The end of b needs no test of its own: its zero differs from a's character and stops the
    // loop. With "F1" and "F", the loop stops at '1' against the zero and the result is false.
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Taken from the array itself, so a new row is counted without a change here.
constexpr std::size_t entryCount = sizeof(entries) / sizeof(entries[0]);

// No item twice, no shortcut on two items.
constexpr bool itemsAreUnique()
{
    // With j starting after i, a pair is compared once and a row is not compared with itself.
    for (std::size_t i = 0; i < entryCount; ++i)
        for (std::size_t j = i + 1; j < entryCount; ++j)
        {
            // Array name and index identify an item together; the same index in two arrays is no
            // duplicate.
            if (same(entries[i].item.array, entries[j].item.array) &&
                entries[i].item.index == entries[j].item.index)
                return false;
            // Rows without a shortcut are left out, or the first two of them would count as a
            // clash.
            if (entries[i].shortcut.kind != Shortcut::Kind::None &&
                entries[i].shortcut == entries[j].shortcut)
                return false;
        }
    return true;
}

// The items of one title stand together, and an array's items all under one title.
constexpr bool titlesAreContiguous()
{
    for (std::size_t i = 0; i < entryCount; ++i)
        for (std::size_t j = i + 1; j < entryCount; ++j)
        {
            const bool sameTitle = same(entries[i].title.object, entries[j].title.object);
            // Rows i and j share a title, so the row just before j must have it too. With File,
            // Sources, File, i = 0 and j = 2 find Sources at row 1 and fail.
            if (sameTitle && !same(entries[j - 1].title.object, entries[j].title.object))
                return false;
            // The reverse is allowed: Traffic holds both the period and the duration items.
            if (same(entries[i].item.array, entries[j].item.array) && !sameTitle)
                return false;
        }
    return true;
}

// Every title is on the menu bar, in the menu bar's order.
constexpr bool titlesFollowTheBar()
{
    // Kept across the rows and only moved forward, which is what enforces the order. If a File row
    // followed a Sources row, the search would start at 1, miss File at 0 and run off the end. A
    // bar title without items is just stepped over.
    std::size_t bar = 0;
    for (const MenuEntry& e : entries)
    {
        // The bound is tested first, so the bar is not read past its last title.
        while (bar < sizeof(menuBar) / sizeof(menuBar[0]) &&
               !same(menuBar[bar].title.object, e.title.object))
            ++bar;
        if (bar == sizeof(menuBar) / sizeof(menuBar[0]))
            return false;
    }
    return true;
}

// The shortcut text names the shortcut: "Ctrl+N", "F1".
constexpr bool textNames(const char* text, Shortcut s)
{
    switch (s.kind)
    {
    // An item without a shortcut must have empty text, so the menu cannot promise a key that does
    // nothing.
    case Shortcut::Kind::None:
        return text[0] == '\0';
    case Shortcut::Kind::Ctrl:
        // Each comparison stops at the end of a shorter text.
        return text[0] == 'C' && text[1] == 't' && text[2] == 'r' && text[3] == 'l' &&
               text[4] == '+' && text[5] == s.letter && text[6] == '\0';
    case Shortcut::Kind::Function:
        // The digit is built by adding to '0', so 3 gives '3' and matches "F3". That works for one
        // digit only, hence the range 1 to 9; a row with F10 would fail the build until this case
        // handles two digits.
        return text[0] == 'F' && s.function >= 1 && s.function <= 9 &&
               text[1] == '0' + s.function && text[2] == '\0';
    }
    // Reached only by a kind outside the three cases, which then counts as a mismatch.
    return false;
}

constexpr bool shortcutTextsMatch()
{
    // Passes over the whole table, so rows without a shortcut are checked for empty text as well.
    for (const MenuEntry& e : entries)
        if (!textNames(e.shortcutText, e.shortcut))
            return false;
    return true;
}

// The message tells which rule failed, not which row, so look first at the row last edited.
static_assert(itemsAreUnique(), "a menu item or shortcut appears twice in the menu table");
static_assert(titlesAreContiguous(), "a title's items are split in the menu table");
static_assert(titlesFollowTheBar(), "a menu table title is not on the menu bar, or out of order");
static_assert(shortcutTextsMatch(), "a shortcut text differs from its shortcut");

} // namespace

MenuTable menuTable()
{
    // The view holds a pointer, not a copy. The array has static storage, so the pointer stays
    // valid for as long as the program runs.
    return {entries, entryCount};
}

} // namespace app

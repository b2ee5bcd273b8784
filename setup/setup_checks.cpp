// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_checks.h"

#include <cmath>
#include <utility>

namespace setup
{
namespace
{

// Collects the refusals: each rule states what must hold.
class Rules
{
  public:
    // The text is made only for a refusal: the editor checks at every keystroke.
    void require(bool holds, SetupItem item, const char* text)
    {
        if (!holds)
            problems.push_back({item, text});
    }
    // "the " + name + rest.
    void require(bool holds, SetupItem item, const char* name, const char* rest)
    {
        // Starting from a std::string makes each + append text: "azimuth" and " range must be
        // below 1000°" give "the azimuth range must be below 1000°".
        if (!holds)
            problems.push_back({item, std::string("the ") + name + rest});
    }
    std::vector<SetupProblem> problems;
};

// Start and stop hysteresis, degrees: 0 <= stop <= start, start not 0 and below 10.
void checkHysteresis(Rules& r, float start, float stop, SetupItem startItem, SetupItem stopItem,
                     const char* axis)
{
    // The four rules are independent, so one bad value can be listed more than once: a stop of NaN
    // fails both this rule and the next.
    r.require(stop >= 0.0f, stopItem, axis, " stop hysteresis must not be negative");
    r.require(stop <= start, stopItem, axis,
              " stop hysteresis must not exceed the start hysteresis");
    // No rule names a negative start, yet none gets through: with start -1, a stop of 0 exceeds
    // it, and a stop of -1 is itself negative. The refusal then stands at the stop item.
    r.require(start != 0.0f, startItem, axis, " start hysteresis must not be 0°");
    r.require(start < 10.0f, startItem, axis, " start hysteresis must be below 10°");
}

void checkAzimuthTravel(Rules& r, const StationSetup& s)
{
    const double ccw = s.azimuthEndStopCcw;
    const double cw = s.azimuthEndStopCw;
    const double parking = s.parkingAzimuth;
    const double offset = static_cast<double>(s.azimuthOffset);
    // The rules below need a travel with a direction. Without this return, equal stops would fall
    // into the branch for crossing north and could add a misleading refusal about the offset.
    if (cw == ccw)
    {
        r.require(false, SetupItem::AzimuthEndStopCw,
                  "the CW end stop must differ from the CCW end stop");
        return;
    }
    if (cw > ccw)
    {
        // Both ends belong to the travel: with stops 10 and 350, parking at 10 or 350 passes and 5
        // is refused.
        r.require(parking >= ccw && parking <= cw, SetupItem::ParkingAzimuth,
                  "the parking azimuth must lie within the travel, from the CCW end stop to the "
                  "CW end stop");
        // The ends are allowed for the offset: with a travel from 0 to 360, an offset of 0 passes
        // and 0.5 is refused. The negated form lets a NaN through, so it is the finite check in
        // setupProblems that refuses one here.
        r.require(!(offset > ccw && offset < cw), SetupItem::AzimuthOffset,
                  "the azimuth offset must lie outside the travel, at or before the CCW end stop "
                  "or at or after the CW end stop");
    }
    else
    {
        // The travel runs from CCW up through north to CW, which leaves the numbers between CW and
        // CCW as the dead arc. With CCW 190 and CW 170, parking at 180 is refused, while 190, 0
        // and 170 pass.
        r.require(!(parking < ccw && parking > cw), SetupItem::ParkingAzimuth,
                  "the CW end stop lies before the CCW end stop, so the travel crosses north: the "
                  "parking azimuth must lie at or after CCW or at or before CW");
        // Here the offset must lie in the dead arc, ends included: 170 to 190 in the same example,
        // so 200 is refused. The text names both remedies because end stops entered the wrong way
        // round also arrive in this branch.
        r.require(offset >= cw && offset <= ccw, SetupItem::AzimuthOffset,
                  "the CW end stop must lie after the CCW end stop, or the travel must cross "
                  "north with the offset inside it, from CW to CCW");
    }
}

void checkElevationTravel(Rules& r, const StationSetup& s)
{
    const double low = s.elevationEndStopLow;
    const double high = s.elevationEndStopHigh;
    const double parking = s.parkingElevation;
    // Nothing returns early here, so a setup with all four values 0 gets two refusals, for the
    // high and for the low end stop, while parking and offset pass.
    r.require(high > 0.0, SetupItem::ElevationEndStopHigh,
              "the high elevation end stop must lie above 0°");
    r.require(low < high, SetupItem::ElevationEndStopLow,
              "the low elevation end stop must lie below the high end stop");
    r.require(parking >= low && parking <= high, SetupItem::ParkingElevation,
              "the parking elevation must lie between the low and the high end stop");
    r.require(static_cast<double>(s.elevationOffset) <= low, SetupItem::ElevationOffset,
              "the elevation offset must not lie above the low end stop");
}

void checkSensor(Rules& r, const std::string& format, float range, SetupItem formatItem,
                 SetupItem rangeItem, const char* axis)
{
    // An unknown format gives nullopt, which equals neither format, so a range of 0 beside it adds
    // no refusal of its own. There is no lower limit either: a range of -5 passes.
    const std::optional<SensorFormat> f = sensorFormatOf(format);
    r.require(f.has_value(), formatItem, axis, " format must be BIN or BCD, in capital letters");
    r.require(range < 1000.0f, rangeItem, axis, " range must be below 1000°");
    // BCD does not use the range, so 0 is allowed there.
    r.require(!(f == SensorFormat::Bin && range == 0.0f), rangeItem, axis,
              " range must not be 0 with the BIN format");
}

// One rule of the item table (setup/setup_items.h), with every item it looks at.
void check(Rules& r, const StationSetup& s, ItemRule rule)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // rule added without a case.
    switch (rule)
    {
    case ItemRule::None:
        return;
    case ItemRule::Frequency:
        r.require(s.frequency != 0, SetupItem::Frequency, "the frequency must not be 0 MHz");
        r.require(s.frequency <= 99999, SetupItem::Frequency,
                  "the frequency must be at most 99999 MHz");
        return;
    case ItemRule::ComPort:
        r.require(s.comPort >= 0 && s.comPort <= 2, SetupItem::ComPort,
                  "the COM port must be 0 (no interface), 1 or 2");
        return;
    case ItemRule::AzimuthHysteresis:
        checkHysteresis(r, s.azimuthHysteresisStart, s.azimuthHysteresisStop,
                        SetupItem::AzimuthHysteresisStart, SetupItem::AzimuthHysteresisStop,
                        "azimuth");
        return;
    case ItemRule::ElevationHysteresis:
        checkHysteresis(r, s.elevationHysteresisStart, s.elevationHysteresisStop,
                        SetupItem::ElevationHysteresisStart, SetupItem::ElevationHysteresisStop,
                        "elevation");
        return;
    case ItemRule::AzimuthTravel:
        checkAzimuthTravel(r, s);
        return;
    case ItemRule::ElevationTravel:
        checkElevationTravel(r, s);
        return;
    case ItemRule::AzimuthSensor:
        checkSensor(r, s.azimuthFormat, s.azimuthRange, SetupItem::AzimuthFormat,
                    SetupItem::AzimuthRange, "azimuth");
        return;
    case ItemRule::ElevationSensor:
        checkSensor(r, s.elevationFormat, s.elevationRange, SetupItem::ElevationFormat,
                    SetupItem::ElevationRange, "elevation");
        return;
    }
}
// Sizes the done array in setupProblems, which is indexed by the rule's value. ElevationSensor
// must therefore stay the last enumerator; a rule added after it would index past the end.
constexpr std::size_t ruleCount = static_cast<std::size_t>(ItemRule::ElevationSensor) + 1;

// The rules of the antenna's values: without an interface they are not used.
bool needsInterface(ItemRule rule)
{
    return rule != ItemRule::None && rule != ItemRule::Frequency && rule != ItemRule::ComPort;
}

// A real item's value.
struct RealValue
{
    // For a float this overload wins over the template. Any other type gets 0 from the template,
    // which counts as finite, so the visitor compiles for every item type.
    float operator()(float value) const { return value; }
    template <typename T> float operator()(const T&) const { return 0.0f; }
};

// The item's name in a sentence: "azimuth range".
std::string itemName(SetupItem item)
{
    // Works on a copy of the label and changes only the ASCII capitals, whatever the locale: "COM
    // Port" becomes "com port".
    std::string name = setupItemLabel(item);
    for (char& c : name)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

} // namespace

std::vector<SetupProblem> setupProblems(const StationSetup& s)
{
    Rules r;
    // A number beyond the single range reads as an infinity: never usable, whatever the port
    // (an infinite range or offset gives NaN positions, and a NaN passes the comparisons).
    for (const SetupItemRow& row : setupItemRows())
    {
        if (row.type() == ItemType::Real)
        {
            if (!std::isfinite(visitItem(s, row, RealValue{})))
            {
                // The temporary string lives until the call ends, and require copies its text, so
                // the pointer does not outlast it. The item may be listed again below when its own
                // rule fails too.
                r.require(false, row.item, itemName(row.item).c_str(),
                          " must be a number within the single range (about ±3.4E+38)");
            }
        }
    }
    // Each rule once, where it first appears; no interface (port 0): only the port's own.
    bool done[ruleCount] = {};
    for (const SetupItemRow& row : setupItemRows())
    {
        // Several rows can share one rule, as the start and stop of a hysteresis do; the flag
        // belongs to the rule, not to the row, so the pair is checked once.
        bool& ran = done[static_cast<std::size_t>(row.rule)];
        if (!ran && (s.comPort != 0 || !needsInterface(row.rule)))
            check(r, s, row.rule);
        // Set for a skipped rule as well, which changes nothing: the port stays the same during
        // the loop, so the rule would be skipped at its next row too.
        ran = true;
    }
    return r.problems;
}

} // namespace setup

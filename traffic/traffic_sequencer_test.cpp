// SPDX-License-Identifier: GPL-3.0-or-later
#include "traffic/traffic_sequencer.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace traffic
{
namespace
{

// Second of the day, the unit trafficStep counts in: at(10, 2, 0) is 36120.
constexpr std::int32_t at(int h, int m, int s)
{
    return h * 3600 + m * 60 + s;
}

// The sequencer over a run of passes, with the traffic window it acts on and a log of what it
// asked for, each entry with the second of day of its pass.
struct Passes
{
    TrafficSequencer seq;
    // Matches the startCalibration call in the constructor, as if the window had just been put
    // into calibration.
    std::string caption = calibrationCaption; // what the window shows
    bool sourceIsMoon = true;
    double elevation = 10.0;
    bool dxChosen = false;

    std::vector<std::pair<std::int32_t, StationSelect>> commands;
    std::vector<std::pair<std::int32_t, std::string>> indicators; // caption at a period start
    std::vector<std::pair<std::int32_t, bool>> labels;
    std::vector<std::int32_t> refreshes;
    std::vector<std::int32_t> dxUpdates;
    std::vector<std::pair<std::int32_t, int>> blinks; // new background colour
    std::vector<std::int32_t> captionChanges;

    // The guard starts armed, so a run that begins exactly on an event's second gets that event in
    // its first pass. The indicator colour keeps its default of 12 unless a test sets it.
    Passes(std::int32_t length, std::int16_t parity)
    {
        seq.periodLength = length;
        seq.transmitPeriodParity = parity;
        seq.eventArmed = true;
        startCalibration(seq);
    }

    // One step of the sequencer, with the caller's part played by the logs. Only actions that are
    // set are recorded, so an empty log means that nothing of that kind was asked for, and a
    // repeated action shows up as a second entry.
    void pass(std::int32_t t)
    {
        // The braces fill PassInputs in declaration order. t % 60 is the true second of the minute
        // because t counts from midnight.
        const TrafficActions a = trafficStep(seq, {t, t % 60, sourceIsMoon, elevation, dxChosen});
        if (a.indicator)
            indicators.emplace_back(t, a.indicator->caption);
        if (a.select != StationSelect::None)
            commands.emplace_back(t, a.select);
        if (a.periodLabelsVisible)
            labels.emplace_back(t, *a.periodLabelsVisible);
        if (a.refreshSources)
            refreshes.push_back(t);
        if (a.updateDx)
            dxUpdates.push_back(t);
        if (a.blinkBackColour)
            blinks.emplace_back(t, *a.blinkBackColour);
        if (a.windowCaption)
        {
            captionChanges.push_back(t);
            caption = *a.windowCaption;
        }
    }

    // Every second from `from` to `to` inclusive, across midnight when to < from, with
    // `perSecond` passes in each.
    void seconds(std::int32_t from, std::int32_t to, int perSecond = 4)
    {
        // The loop has no condition of its own; the end test comes after the passes, so `to` is
        // included and from == to runs one second. Both ends must lie in 0 ... 86399, since t
        // wraps from 86399 to 0 and would never meet a larger `to`.
        for (std::int32_t t = from;; t = (t + 1) % 86400)
        {
            for (int i = 0; i < perSecond; ++i)
                pass(t);
            if (t == to)
                break;
        }
    }
};

using Commands = std::vector<std::pair<std::int32_t, StationSelect>>;
constexpr StationSelect R = StationSelect::Receive;
constexpr StationSelect T = StationSelect::Transmit;

TEST(PeriodTest, NumberAndDirectionFromTheUtcSecond)
{
    struct Case
    {
        const char* name;
        std::int32_t length;
        std::int16_t parity;
        std::int32_t t;
        std::int32_t n;
        bool transmit;
    };
    // 23:57:30 is second 86250, and 86250 / 150 = 575, the last period of the day. It is odd and
    // the one at midnight is 0, so the directions still alternate there.
    const Case cases[] = {
        {"2 mn, 10:00:00 = 36000, even", 120, 0, at(10, 0, 0), 300, true},
        {"2 mn, 10:02:00", 120, 0, at(10, 2, 0), 301, false},
        {"2 mn, 10:04:00", 120, 0, at(10, 4, 0), 302, true},
        {"2 mn, last second of a transmit period", 120, 0, at(10, 1, 59), 300, true},
        {"2,5 mn, midnight", 150, 0, at(0, 0, 0), 0, true},
        {"2,5 mn, 00:02:30", 150, 0, at(0, 2, 30), 1, false},
        {"2,5 mn, 23:57:30, odd", 150, 0, at(23, 57, 30), 575, false},
        {"1 mn, 23:59:00", 60, 0, at(23, 59, 0), 1439, false},
        {"second period item: 10:00:00", 120, 1, at(10, 0, 0), 300, false},
        {"second period item: 10:02:00", 120, 1, at(10, 2, 0), 301, true},
        {"second period item: 00:00:00", 150, 1, at(0, 0, 0), 0, false},
        {"second period item: 23:57:30", 150, 1, at(23, 57, 30), 575, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TrafficSequencer seq;
        seq.periodLength = c.length;
        seq.transmitPeriodParity = c.parity;
        EXPECT_EQ(periodNumber(c.t, c.length), c.n);
        EXPECT_EQ(isTransmitPeriod(seq, c.t), c.transmit);
    }
    EXPECT_EQ(periodLengthOfItem(0), 60);
    EXPECT_EQ(periodLengthOfItem(1), 120);
    EXPECT_EQ(periodLengthOfItem(2), 150);
    EXPECT_EQ(periodLengthOfItem(3), 0);
    EXPECT_EQ(periodLengthOfItem(defaultDurationItem(144)), 120);
    // 400 itself stays with 2 minute periods; the next case, 401, is the first to get 2.5 minute
    // ones.
    EXPECT_EQ(periodLengthOfItem(defaultDurationItem(400)), 120);
    EXPECT_EQ(periodLengthOfItem(defaultDurationItem(401)), 150);
    EXPECT_EQ(periodLengthOfItem(defaultDurationItem(10368)), 150);
}

TEST(PeriodStartTest, OneCommandPerPeriodStartHoweverManyPasses)
{
    struct Case
    {
        const char* name;
        std::int32_t length;
        std::int16_t parity;
        std::int32_t from, to;
        Commands sent;
    };
    // Each run starts a few seconds before a period start or more and ends just after the last
    // one, so the lists hold every command expected in between. The two parities give opposite
    // directions at the same seconds.
    const Case cases[] = {
        {"2 mn, first period",
         120,
         0,
         at(9, 59, 50),
         at(10, 4, 5),
         {{at(10, 0, 0), T}, {at(10, 2, 0), R}, {at(10, 4, 0), T}}},
        {"2 mn, second period",
         120,
         1,
         at(9, 59, 50),
         at(10, 4, 5),
         {{at(10, 0, 0), R}, {at(10, 2, 0), T}, {at(10, 4, 0), R}}},
        {"2,5 mn across midnight",
         150,
         0,
         at(23, 57, 20),
         at(0, 2, 35),
         {{at(23, 57, 30), R}, {at(0, 0, 0), T}, {at(0, 2, 30), R}}},
        {"2,5 mn across midnight, second period",
         150,
         1,
         at(23, 57, 20),
         at(0, 2, 35),
         {{at(23, 57, 30), T}, {at(0, 0, 0), R}, {at(0, 2, 30), T}}},
        {"1 mn across midnight",
         60,
         0,
         at(23, 58, 30),
         at(0, 1, 5),
         {{at(23, 59, 0), R}, {at(0, 0, 0), T}, {at(0, 1, 0), R}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Passes run(c.length, c.parity);
        // With 25 passes in each second, a guard that failed to hold would log up to 25 commands
        // per period start.
        run.seconds(c.from, c.to, 25);
        EXPECT_EQ(run.commands, c.sent);
        // Stops the test on a size mismatch, before the loop below could index past the end of the
        // log.
        ASSERT_EQ(run.indicators.size(), c.sent.size());
        for (std::size_t i = 0; i < c.sent.size(); ++i)
            EXPECT_EQ(run.indicators[i].second, c.sent[i].second == T ? "Tx" : "Rx");
    }
}

TEST(PeriodStartTest, IndicatorLookAndLabels)
{
    struct Case
    {
        const char* name;
        std::int16_t parity;
        bool moon;
        double elevation;
        const char* caption;
        int back, text;
        bool labels;
    };
    // All cases run at 10:00:00, the start of period 300, so parity 0 transmits and parity 1
    // receives. Elevations 0.0 and -0.01 sit on either side of the label limit, and the Sun at 30
    // degrees shows that height alone is not enough.
    const Case cases[] = {
        {"transmit, Moon up", 0, true, 12.5, "Tx", 12, 15, true},
        {"receive, Moon on the horizon", 1, true, 0.0, "Rx", 10, 0, true},
        {"Moon just below the horizon", 0, true, -0.01, "Tx", 12, 15, false},
        {"the Sun up", 0, false, 30.0, "Tx", 12, 15, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TrafficSequencer seq;
        seq.periodLength = 120;
        seq.transmitPeriodParity = c.parity;
        seq.eventArmed = true;
        const TrafficActions a = trafficStep(seq, {at(10, 0, 0), 0, c.moon, c.elevation, false});
        ASSERT_TRUE(a.indicator);
        EXPECT_STREQ(a.indicator->caption, c.caption);
        EXPECT_EQ(a.indicator->backColour, c.back);
        EXPECT_EQ(a.indicator->textColour, c.text);
        EXPECT_EQ(a.periodLabelsVisible, std::optional<bool>(c.labels));
        // Second 0 is outside the last ten, so the start colour must not be switched in the same
        // pass.
        EXPECT_FALSE(a.blinkBackColour);
        // Second 0 is a held second, so the end of the pass does not arm the guard again.
        EXPECT_FALSE(seq.eventArmed);
    }
}

TEST(PeriodStartTest, NotSignalledWhenDisarmedOrMissed)
{
    // The guard is false at program start: a period start in the very first pass is not
    // signalled; the next one is.
    Passes first(120, 0);
    first.seq.eventArmed = false;
    // The disarmed guard swallows 10:00:00 and comes back at 10:00:01, the first free second, in
    // time for 10:02:00.
    first.seconds(at(10, 0, 0), at(10, 2, 0));
    EXPECT_EQ(first.commands, (Commands{{at(10, 2, 0), R}}));

    // No pass during second 0: that period start is missed, the indicator stays as it was.
    Passes held(120, 0);
    held.seconds(at(10, 1, 50), at(10, 1, 59));
    // The jump from 10:01:59 to 10:02:01 leaves out second 0. Nothing was keyed before it, so the
    // branch that releases the transmitter has nothing to do and no command appears.
    held.seconds(at(10, 2, 1), at(10, 2, 5));
    EXPECT_TRUE(held.commands.empty());
    EXPECT_TRUE(held.indicators.empty());
}

TEST(PeriodStartTest, AMissedEndOfATransmitPeriodLetsTheTransmitterGoAtOnce)
{
    struct Case
    {
        const char* name;
        std::int16_t parity;
        std::int32_t keyedAt, lastBefore, firstAfter;
    };
    // The two cases reach the release through different tests. At 10:02:03, 36123 is past the
    // keyed end of 36120; at 00:00:02, 2 is below the keyed start of 86280, because the end,
    // 86400, cannot be reached.
    const Case cases[] = {
        {"2 mn: keyed at 10:00:00, no pass in 10:02:00", 0, at(10, 0, 0), at(10, 1, 59),
         at(10, 2, 3)},
        {"across midnight: keyed at 23:58:00, no pass in 00:00:00", 1, at(23, 58, 0),
         at(23, 59, 59), at(0, 0, 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Passes run(120, c.parity);
        // Ends on the period start itself, so the sequencer is now keyed and holds the bounds of
        // this period.
        run.seconds(c.keyedAt - 1, c.keyedAt);
        ASSERT_EQ(run.commands, (Commands{{c.keyedAt, T}}));
        // The pause since the keyed second lies inside the same period, so missing passes alone
        // must not release the transmitter.
        run.seconds(c.lastBefore - 2, c.lastBefore);
        EXPECT_EQ(run.commands.size(), 1u) << "still within the transmit period";
        // Four seconds of passes, but Receive is expected only in the first: the release clears
        // transmitting and cannot repeat.
        run.seconds(c.firstAfter, c.firstAfter + 3);
        EXPECT_EQ(run.commands, (Commands{{c.keyedAt, T}, {c.firstAfter, R}}));
        EXPECT_FALSE(run.seq.transmitting);
        ASSERT_FALSE(run.indicators.empty());
        EXPECT_EQ(run.indicators.back(), std::make_pair(c.firstAfter, std::string("Rx")));
    }
    // A missed start of a transmit period is not made up: nothing is keyed late.
    Passes late(120, 0);
    late.seconds(at(9, 59, 50), at(9, 59, 59));
    // The seconds 2 to 9 do lie in a transmit period, but keying happens only at second 0, and the
    // release branch acts only on a sequencer that is transmitting.
    late.seconds(at(10, 0, 2), at(10, 0, 9));
    EXPECT_TRUE(late.commands.empty());
}

TEST(BlinkTest, LastTenSecondsOfEveryPeriod)
{
    Passes run(60, 0);
    // The run starts at second 30, with no period start to set the colour, so it is set here; the
    // default of 12 would reverse the first minute's blinks.
    run.seq.indicatorBackColour = receiveBackColour;
    run.seconds(at(10, 0, 30), at(10, 1, 59), 7);
    // Seconds 50 ... 59 of both minutes, once each; the period start at 10:01:00 sets "Rx"
    // (10), the first blink then goes to 12.
    std::vector<std::pair<std::int32_t, int>> expected;
    // Builds the expected switches from 10: second 50 gives 12, 51 gives 10, and so on until 59
    // gives 10 again. The reset for minute 1 stands for the "Rx" start at 10:01:00, period 601.
    int colour = receiveBackColour;
    for (std::int32_t minute : {0, 1})
    {
        if (minute == 1)
            colour = receiveBackColour;
        for (std::int32_t s = 50; s <= 59; ++s)
        {
            colour = colour == receiveBackColour ? transmitBackColour : receiveBackColour;
            expected.emplace_back(at(10, minute, s), colour);
        }
    }
    // Seven passes ran in each second, so equality also shows that lastSecond lets only the first
    // of them switch the colour.
    EXPECT_EQ(run.blinks, expected);
    EXPECT_EQ(run.captionChanges, (std::vector<std::int32_t>{at(10, 0, 50)}))
        << "Calibration becomes Traffic once";
    EXPECT_EQ(run.caption, "Traffic");
    EXPECT_EQ(run.dxUpdates, std::vector<std::int32_t>{}) << "no DX station chosen";

    // 2,5 mn: seconds 140 ... 149 of the period.
    Passes longer(150, 0);
    // Covers seconds 120 to 149 of period 0, so the twenty seconds before the blinking must add no
    // entries.
    longer.seconds(at(0, 2, 0), at(0, 2, 29), 3);
    // Must hold before front and back are read, which need a log that is not empty.
    ASSERT_EQ(longer.blinks.size(), 10u);
    EXPECT_EQ(longer.blinks.front().first, at(0, 2, 20));
    EXPECT_EQ(longer.blinks.back().first, at(0, 2, 29));

    // Another background colour is left as it is; the caption still turns to "Traffic".
    Passes other(60, 0);
    // 7 is neither the transmit nor the receive background, so the step finds no colour to switch
    // to.
    other.seq.indicatorBackColour = 7;
    other.seconds(at(10, 0, 45), at(10, 0, 59));
    EXPECT_TRUE(other.blinks.empty());
    EXPECT_EQ(other.caption, "Traffic");

    // Without a calibration running the caption is left alone.
    Passes shown(60, 0);
    // The constructor has already started a calibration, so the flag is cleared by hand.
    shown.seq.calibrating = false;
    shown.caption = "Something";
    shown.seconds(at(10, 0, 45), at(10, 0, 59));
    EXPECT_TRUE(shown.captionChanges.empty());
}

TEST(OneShotTest, DxUpdateTwentySecondsBeforeThePeriodEnd)
{
    struct Case
    {
        const char* name;
        std::int32_t length;
        std::vector<std::int32_t> updates;
    };
    // In the 150 s case 10:00:00 is 36000 = 240 * 150, a period start, so the update falls 130 s
    // later at 10:02:10. The next would be at 10:04:40, after the run ends at 10:03:59.
    const Case cases[] = {
        {"1 mn: second 40", 60, {at(10, 0, 40), at(10, 1, 40), at(10, 2, 40), at(10, 3, 40)}},
        {"2 mn: second 100", 120, {at(10, 1, 40), at(10, 3, 40)}},
        {"2,5 mn: second 130", 150, {at(10, 2, 10)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Passes run(c.length, 0);
        run.dxChosen = true;
        run.seconds(at(10, 0, 0), at(10, 3, 59), 9);
        // Nine passes per second and one entry per period: the first pass drops the guard, and the
        // held second keeps it down for the other eight.
        EXPECT_EQ(run.dxUpdates, c.updates);
    }
}

TEST(OneShotTest, MinuteJobAtSecondTwentyOnce)
{
    // The lengths place second 20 differently. It is P - 40 in every 60 s period, while with 150 s
    // 10:02:20 is P - 10, ten seconds after the DX second at 10:02:10. The guard has to come back
    // in between for the job to fire.
    for (std::int32_t length : {60, 120, 150})
    {
        SCOPED_TRACE(length);
        Passes run(length, 0);
        run.seconds(at(10, 0, 0), at(10, 4, 59), 9);
        EXPECT_EQ(run.refreshes,
                  (std::vector<std::int32_t>{at(10, 0, 20), at(10, 1, 20), at(10, 2, 20),
                                             at(10, 3, 20), at(10, 4, 20)}));
    }
}

TEST(OneShotTest, GuardHeldInItsSeconds)
{
    // The guard stays down through the held seconds and comes back in the next free one.
    struct Case
    {
        std::int32_t length;
        std::int32_t t;
        bool armedAfter;
    };
    // Each held second appears with its reason: for 120 s, 10:01:20 is P - 40, 10:01:40 is P - 20
    // and 10:01:50 is P - 10. For 150 s the same three are 10:01:50, 10:02:10 and 10:02:20, and
    // 10:02:30 is second 0 of the next period.
    const Case cases[] = {
        {120, at(10, 0, 0), false},  {120, at(10, 0, 1), true},   {120, at(10, 1, 50), false},
        {120, at(10, 1, 40), false}, {120, at(10, 1, 20), false}, {120, at(10, 1, 21), true},
        {150, at(10, 2, 10), false}, {150, at(10, 1, 50), false}, {150, at(10, 2, 30), false},
        {150, at(10, 2, 20), false}, {150, at(10, 2, 21), true},  {60, at(10, 0, 40), false},
        {60, at(10, 0, 50), false},  {60, at(10, 0, 51), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.length) + " s, " + std::to_string(c.t));
        TrafficSequencer seq;
        seq.periodLength = c.length;
        // Starting disarmed keeps the one-shot events from firing, so the result depends only on
        // the rule at the end of the pass.
        seq.eventArmed = false;
        trafficStep(seq, {c.t, c.t % 60, true, 10.0, false});
        EXPECT_EQ(seq.eventArmed, c.armedAfter);
        // lastSecond is stored in held and free seconds alike.
        EXPECT_EQ(seq.lastSecond, c.t % c.length);
    }
}

TEST(FollowedProgramTest, TransmitsOnlyWhileTheProgramIsHeardAndTransmitting)
{
    struct Step
    {
        const char* name;
        FollowedProgram program;
        StationSelect select;
        const char* indicator;
        const char* caption;
    };
    // The steps form one sequence and their order matters: each expected select depends on what
    // the step before left in `sent`. An empty period, {}, gives the caption without a length.
    const Step steps[] = {
        {"first step, the program not yet heard: receive",
         {false, false, {}},
         StationSelect::Receive,
         "Rx",
         "WSJT-X silent"},
        {"heard, receiving: nothing to send",
         {true, false, 60u},
         StationSelect::None,
         "Rx",
         "WSJT-X 60 s"},
        {"it transmits", {true, true, 60u}, StationSelect::Transmit, "Tx", "WSJT-X 60 s"},
        {"still transmitting: sent once",
         {true, true, 60u},
         StationSelect::None,
         "Tx",
         "WSJT-X 60 s"},
        {"silent while transmitting: receive at once",
         {false, true, 60u},
         StationSelect::Receive,
         "Rx",
         "WSJT-X silent"},
        {"heard again, transmitting", {true, true, {}}, StationSelect::Transmit, "Tx", "WSJT-X"},
        {"it receives", {true, false, {}}, StationSelect::Receive, "Rx", "WSJT-X"},
    };
    // Lives outside the loop so that it carries over from step to step. Being empty at first, it
    // makes the first step send Receive although nothing was transmitting.
    std::optional<bool> sent;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        const FollowedKeying k = followProgram(s.program, sent);
        EXPECT_EQ(k.select, s.select);
        EXPECT_STREQ(k.indicator.caption, s.indicator);
        // The expected colour follows from the expected caption. Wrapping it in std::string
        // compares the text; two plain char pointers would compare addresses.
        EXPECT_EQ(k.indicator.backColour,
                  std::string(s.indicator) == "Tx" ? transmitBackColour : receiveBackColour);
        EXPECT_EQ(k.windowCaption, s.caption);
    }
}

} // namespace
} // namespace traffic

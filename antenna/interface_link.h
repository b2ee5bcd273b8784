// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// InterfaceLink: the serial channel to the antenna interface box.
//
// The box speaks a strict one-byte protocol: every command is one raw byte, and every command,
// whatever it asks, is answered by exactly one byte. A command and its answer are never
// interleaved with another command. Answers of commands that read nothing are dropped.
//
// Without an interface (port 0) the link opens nothing, every exchange answers 0, and the
// device is never touched.
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace antenna
{

class SerialDevice;

// The command bytes of the interface box.
enum class InterfaceCommand : std::uint8_t
{
    StopAzimuth = 0,             // azimuth drive off
    AzimuthClockwise = 1,        // azimuth drive on, towards increasing azimuth
    AzimuthCounterClockwise = 2, // azimuth drive on, towards decreasing azimuth
    SelectReceive = 3,           // station to receive (start of a receive period)
    SelectTransmit = 4,          // station to transmit (start of a transmit period)
    StopElevation = 16,          // elevation drive off
    ElevationDown = 17,          // elevation drive on, downwards
    ElevationUp = 18,            // elevation drive on, upwards
    ReadAzimuthHigh = 128,       // answers the azimuth sensor's high byte (BIN) or first BCD pair
    ReadSignalLevel = 149,       // answers the signal level, 0 ... 255
    CycleStart = 150,            // start of a cycle, before the position reads; answer unused
    ReadAzimuthLow = 160,        // answers the azimuth low byte (BIN) or last BCD pair
    ReadElevationHigh = 192,     // answers the elevation high byte or first BCD pair
    ReadElevationLow = 224,      // answers the elevation low byte or last BCD pair
};

struct InterfaceLink
{
    SerialDevice* device = nullptr; // the machine's port, or a test double
    // Kept by the functions below only.
    int port = 0;           // comPort of the setup: 0 none, 1 COM1, 2 COM2
    bool portOpen = false;  // the device is open on `port`
    bool failed = false;    // a serial error is being reported: no second report
    bool portInUse = false; // the open was refused: another program holds the port

    // Seconds of a monotonic clock; when set, an answer that comes far sooner than the box
    // answers is known as a byte that was already on its way (see exchange).
    std::function<double()> monotonicSeconds;
    // The usual shortest round trip of an exchange, seconds: the shortest of the latest 32
    // answers not doubted (a loaded computer makes most waits longer, not the shortest one),
    // and how many answers were timed since the timing was last learnt anew (kept below 64).
    double roundTripS = 0.0;
    int roundTrips = 0;
    std::array<double, 32> recentRoundTripsS{};
    // The longest of the latest four round trips, seconds: how soon the box answers now.
    double latestLongestRoundTripS = 0.0;
    // When the latest answer came in, seconds of the monotonic clock.
    double lastAnswerS = 0.0;
    // Exchanges one after the other with a byte behind the answer.
    int behindInARow = 0;
    // Resynchronisations so far: an exchange found the line out of step (its answer doubted,
    // the line settled), or found input waiting before its command (the previous answer may
    // then have been a stray byte). Readings taken while this count moved are not to be used.
    int resyncs = 0;
};

// Longest wait for an answer byte, ms. An exchange takes about 2 ms at 9600 bit/s; a box that
// has not answered after this long is taken as gone.
constexpr int answerTimeoutMs = 500;

// Exchanges one after the other with bytes behind their answers before the line counts as
// failed.
constexpr int exchangeAttempts = 4;

// An answer that comes in less than this part of the usual shortest round trip was on its way
// before the command left. A box answers no sooner than its line allows, and a loaded computer
// only makes the wait longer; a stray byte taken for an answer makes either that answer or the
// next one come in at most half a round trip.
constexpr double earlyAnswerPart = 0.75;

// Quiet time after the latest answer that shows the line in step, in round trips as the box
// answers now (the longest of the latest four, at least the usual shortest). A stray byte
// taken for the last answer of the reads is followed by the real one within half a round trip;
// a line that has stayed one answer behind since some earlier stray byte, every answer in its
// usual time, has one more answer owed, which comes about one round trip after the previous.
// Before a drive starts or stops on the readings the wait is longer, for a box or a computer
// held up for a moment.
constexpr double confirmAfterReadsRoundTrips = 1.25;
constexpr double confirmBeforeDrivesRoundTrips = 1.75;

// Round trips from which the early-answer check applies, seconds (0: on every line that has
// a clock; the shortest round trip is a bound that a loaded computer only makes longer).
constexpr double minTimedRoundTripS = 0.0;

// Quiet time that ends a resynchronisation, ms: twice the round trip and 1 ms, at least this.
// On a line whose round trip is under half a millisecond: four round trips, at least
// minFastSettleS seconds, polled.
constexpr int minSettleMs = 1;
constexpr double minFastSettleS = 0.0001;

// Answers before the round-trip mean is trusted for the early-answer check.
constexpr int roundTripsBeforeTiming = 8;

// Most bytes one discard drops: far more than the box's buffer holds. A line that keeps
// delivering beyond this is a failure, not stray input.
constexpr int discardLimitBytes = 4096;

// A failure of the serial device: no device, a refused open, a failed write, a missing answer,
// an error while counting or dropping waiting input.
class SerialError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Takes `port` (0 none, 1 or 2) as the link's port and opens it on the link's device, which
// sets `portOpen`. Port 0 opens nothing. A link without a device opens nothing either: its first
// exchange fails. Throws SerialError when the device refuses the port, with `portInUse` set when
// another program holds it.
void openLink(InterfaceLink& link, int port);

// Writes `command` as one raw byte and returns the answer byte, waiting at most
// answerTimeoutMs; 0 without an interface. Throws SerialError on any failure.
//
// Waiting input is dropped before the command goes out (and counted as a resynchronisation).
// The answer is doubted when another byte is already waiting behind it, or (with a clock) when
// it came in less than earlyAnswerPart of the usual shortest round trip (roundTripS, once
// roundTripsBeforeTiming answers were timed): it was then perhaps already on its way before the
// command left. After a doubted answer everything that follows is dropped until the line has
// been quiet for the settle time, so the next exchange is in step again; `resyncs` moves on,
// unless the answer was only early and nothing followed it (the box has become faster). The
// command is never sent again here: the caller decides what a doubted answer costs.
// exchangeAttempts answers in a row with bytes behind them are a SerialError.
std::uint8_t exchange(InterfaceLink& link, InterfaceCommand command);

// True when the line is in step: no byte came after the latest answer within `roundTrips`
// round trips of it (as the box answers now, see above) (a whole number of milliseconds, rounded,
// at least one, on a line slower than a millisecond; without a clock: one millisecond). Otherwise
// that answer, and perhaps others before it, belonged to other commands: the line is settled,
// `resyncs` moves on and false is returned. True without an interface. Throws SerialError.
bool confirmInStep(InterfaceLink& link, double roundTrips);

// Reads and drops every byte waiting in the receive buffer; returns how many (none without an
// interface). Throws SerialError.
int discardInput(InterfaceLink& link);

// Drops every byte that arrives until the line has been quiet for quietMs; returns how many.
// Throws SerialError when the input does not stop.
int settleInput(InterfaceLink& link, int quietMs);

// Drops the waiting input, then closes the port and clears `portOpen`. The port is closed even
// when dropping the input fails; the failure is thrown afterwards as SerialError. Nothing when
// the port is not open.
void closeLink(InterfaceLink& link);

// Marks the link failed. True for the first failure, which is to be reported; false when one is
// being reported already (a failure during that report only ends the program).
bool markFailed(InterfaceLink& link);

// Message text of a serial failure on `port`, lines separated by CR.
std::string serialErrorText(int port);

// Title and text of the message for a port another program holds, lines separated by CR.
extern const char* const portInUseTitle;
std::string portInUseText(int port);

} // namespace antenna

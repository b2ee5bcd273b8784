// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/interface_link.h"

#include "antenna/serial_device.h"
#include "base/number_format.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace antenna
{

namespace
{

SerialDevice& deviceOf(InterfaceLink& link)
{
    if (!link.device)
        throw SerialError("no serial device");
    return *link.device;
}

std::string commandText(std::uint8_t command)
{
    return std::to_string(static_cast<int>(command));
}

} // namespace

void openLink(InterfaceLink& link, int port)
{
    link.port = port;
    link.portOpen = false;
    link.portInUse = false;
    if (port == 0 || !link.device)
        return;
    if (!link.device->open(port))
    {
        link.portInUse = link.device->portInUse();
        throw SerialError("cannot open COM" + std::to_string(port) +
                          (link.portInUse ? ": in use by another program" : ""));
    }
    link.portOpen = true;
}

namespace
{

enum class Doubt
{
    None,
    Early,  // the answer came far sooner than the box answers
    Behind, // another byte was already waiting behind the answer
};

// roundTripS from the latest answers, `roundTrip` the newest of them (seconds).
void noteRoundTrip(InterfaceLink& link, double roundTrip)
{
    std::array<double, 32>& recent = link.recentRoundTripsS;
    const int size = static_cast<int>(recent.size());
    recent[static_cast<std::size_t>(link.roundTrips % size)] = roundTrip;
    // The count stays a multiple of the window above it, so that it keeps its place.
    link.roundTrips = link.roundTrips + 1 < 2 * size ? link.roundTrips + 1 : size;
    const auto filled = static_cast<std::ptrdiff_t>(std::min(link.roundTrips, size));
    link.roundTripS = *std::min_element(recent.begin(), recent.begin() + filled);
    const std::ptrdiff_t latest = link.roundTrips % size;
    link.latestLongestRoundTripS = 0.0;
    for (std::ptrdiff_t k = 1; k <= std::min<std::ptrdiff_t>(4, filled); ++k)
        link.latestLongestRoundTripS =
            std::max(link.latestLongestRoundTripS,
                     recent[static_cast<std::size_t>((latest - k + size) % size)]);
}

// One write and its answer, and whether the answer may not be this command's.
std::uint8_t exchangeOnce(InterfaceLink& link, std::uint8_t command, Doubt& doubt,
                          double& roundTrip)
{
    SerialDevice& device = deviceOf(link);
    // A byte waiting now came after the previous answer was taken: that answer may have been
    // a stray byte and this one its real answer, so the reads of the moment are doubted.
    if (discardInput(link) > 0)
        ++link.resyncs;
    const bool timed = static_cast<bool>(link.monotonicSeconds);
    const double sent = timed ? link.monotonicSeconds() : 0.0;
    if (!device.writeByte(command))
        throw SerialError("write of command " + commandText(command) + " failed");
    const std::optional<std::uint8_t> answer = device.readByte(answerTimeoutMs);
    if (!answer)
        throw SerialError("no answer to command " + commandText(command));
    link.lastAnswerS = timed ? link.monotonicSeconds() : 0.0;
    roundTrip = link.lastAnswerS - sent;

    const int waiting = device.waitingCount();
    if (waiting < 0)
        throw SerialError("cannot count the waiting input");
    const bool early = timed && link.roundTrips >= roundTripsBeforeTiming &&
                       link.roundTripS >= minTimedRoundTripS &&
                       roundTrip < link.roundTripS * earlyAnswerPart;
    doubt = waiting > 0 ? Doubt::Behind : early ? Doubt::Early : Doubt::None;
    if (timed && doubt == Doubt::None)
        noteRoundTrip(link, roundTrip);
    return *answer;
}

// settleInput for a line that answers within a millisecond, where a wait of whole
// milliseconds would cost more than a pass: polls until nothing came for quietS seconds.
int settleFastLine(InterfaceLink& link, double quietS)
{
    int dropped = 0;
    for (double quietSince = link.monotonicSeconds();
         link.monotonicSeconds() - quietSince < quietS;)
    {
        if (const int n = discardInput(link))
        {
            dropped += n;
            if (dropped > discardLimitBytes)
                throw SerialError("the input does not stop");
            quietSince = link.monotonicSeconds();
        }
    }
    return dropped;
}

// Drops what comes until the line has been quiet for about two round trips: the answer of a
// doubted exchange, or a late one, may still be on its way. Returns how many bytes it dropped.
int settleLine(InterfaceLink& link)
{
    if (link.monotonicSeconds && link.roundTrips > 0 && 2.0 * link.roundTripS < 0.001)
        return settleFastLine(link, std::max(4.0 * link.roundTripS, minFastSettleS));
    const int settleMs = static_cast<int>(std::ceil(2000.0 * link.roundTripS)) + 1;
    return settleInput(link, std::max(minSettleMs, settleMs));
}

// exchangeOnce, and the line settled after a doubted answer (see exchange).
std::uint8_t exchangeByte(InterfaceLink& link, std::uint8_t command)
{
    Doubt doubt = Doubt::None;
    double roundTrip = 0.0;
    const std::uint8_t answer = exchangeOnce(link, command, doubt, roundTrip);
    link.behindInARow = doubt == Doubt::Behind ? link.behindInARow + 1 : 0;
    if (doubt == Doubt::None)
        return answer;
    // Bytes behind answer after answer: the line is broken.
    if (link.behindInARow >= exchangeAttempts)
        throw SerialError("the line stays out of step at command " + commandText(command));
    // An early answer was a stray byte if this command's own answer comes after it; if
    // nothing comes, the box has become faster and the answer is its own.
    if (settleLine(link) == 0 && doubt == Doubt::Early)
    {
        noteRoundTrip(link, roundTrip);
        return answer;
    }
    ++link.resyncs;
    return answer;
}

} // namespace

std::uint8_t exchange(InterfaceLink& link, InterfaceCommand command)
{
    if (link.port == 0)
        return 0;
    return exchangeByte(link, static_cast<std::uint8_t>(command));
}

namespace
{

// Whether a byte is waiting, or comes before `untilS` on the link's clock. A line that answers
// within a millisecond is polled; on a slower one the wait is in whole milliseconds, rounded.
bool byteComesBefore(InterfaceLink& link, SerialDevice& device, double untilS)
{
    const bool fastLine = 2.0 * link.roundTripS < 0.001;
    for (;;)
    {
        const int waiting = device.waitingCount();
        if (waiting < 0)
            throw SerialError("cannot count the waiting input");
        const double leftS = untilS - link.monotonicSeconds();
        if (waiting > 0 || leftS <= 0.0)
            return waiting > 0;
        if (!fastLine)
        {
            const int waitMs = std::max(1, static_cast<int>(std::lrint(leftS * 1000.0)));
            return device.readByte(waitMs).has_value();
        }
    }
}

} // namespace

bool confirmInStep(InterfaceLink& link, double roundTrips)
{
    if (link.port == 0)
        return true;
    SerialDevice& device = deviceOf(link);
    bool late = false;
    if (link.monotonicSeconds && link.roundTrips > 0)
    {
        const double roundTripS = std::max(link.roundTripS, link.latestLongestRoundTripS);
        late = byteComesBefore(link, device, link.lastAnswerS + roundTrips * roundTripS);
    }
    else
    {
        const int waiting = device.waitingCount();
        if (waiting < 0)
            throw SerialError("cannot count the waiting input");
        late = waiting > 0 || device.readByte(minSettleMs);
    }
    if (!late)
        return true;
    settleLine(link);
    ++link.resyncs;
    return false;
}

int discardInput(InterfaceLink& link)
{
    if (link.port == 0)
        return 0;
    SerialDevice& device = deviceOf(link);
    for (int dropped = 0;;)
    {
        const int waiting = device.waitingCount();
        if (waiting < 0)
            throw SerialError("cannot count the waiting input");
        if (waiting == 0)
            return dropped;
        for (int i = 0; i < waiting; ++i, ++dropped)
        {
            if (dropped >= discardLimitBytes)
                throw SerialError("the input does not stop");
            if (!device.readByte(0))
                throw SerialError("cannot read the waiting input");
        }
    }
}

int settleInput(InterfaceLink& link, int quietMs)
{
    SerialDevice& device = deviceOf(link);
    int dropped = discardInput(link);
    while (device.readByte(quietMs))
        if (++dropped > discardLimitBytes)
            throw SerialError("the input does not stop");
    return dropped;
}

bool markFailed(InterfaceLink& link)
{
    return !std::exchange(link.failed, true);
}

void closeLink(InterfaceLink& link)
{
    if (!link.portOpen || !link.device)
    {
        link.portOpen = false;
        return;
    }
    SerialDevice& device = *link.device;
    std::string failure;
    try
    {
        discardInput(link);
    }
    catch (const SerialError& e)
    {
        failure = e.what();
    }
    device.close();
    link.portOpen = false;
    if (!failure.empty())
        throw SerialError(failure);
}

std::string serialErrorText(int port)
{
    // The port number in the free form: a blank before a positive number.
    return "Error on the serial port " + base::freeForm(static_cast<std::int32_t>(port)) +
           "\rVerify the data and hardware !\r\rQuit the Tracking of Velorin !";
}

const char* const portInUseTitle = "Serial port in use";

std::string portInUseText(int port)
{
    return "COM" + std::to_string(port) +
           ": port in use by another program\rNothing was sent to the antenna interface.\r"
           "Close the other program (or its link) first.\r\rQuit the Tracking of Velorin !";
}

} // namespace antenna

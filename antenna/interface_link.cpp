// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/interface_link.h"

#include "antenna/serial_device.h"
#include "base/number_format.h"

#include <algorithm>
#include <cmath>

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

// One write and its answer, and whether the answer may not be this command's.
std::uint8_t exchangeOnce(InterfaceLink& link, std::uint8_t command, Doubt& doubt)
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
    const double roundTrip = timed ? link.monotonicSeconds() - sent : 0.0;

    const int waiting = device.waitingCount();
    if (waiting < 0)
        throw SerialError("cannot count the waiting input");
    const bool early = timed && link.roundTrips >= roundTripsBeforeTiming &&
                       link.roundTripS >= minTimedRoundTripS && roundTrip < link.roundTripS / 2;
    doubt = waiting > 0 ? Doubt::Behind : early ? Doubt::Early : Doubt::None;
    if (timed && doubt != Doubt::Early)
    {
        // The usual shortest round trip: down at once to a shorter answer, up slowly (over
        // some 30 answers) to longer ones, so that a loaded computer, whose waits only get
        // longer, does not make the box's own answers look early.
        if (link.roundTrips == 0 || roundTrip < link.roundTripS)
            link.roundTripS = roundTrip;
        else
            link.roundTripS += (roundTrip - link.roundTripS) / 32.0;
        link.roundTrips = std::min(link.roundTrips + 1, 1000);
    }
    return *answer;
}

// settleInput for a line that answers within a millisecond, where a wait of whole
// milliseconds would cost more than a pass: polls until nothing came for quietS seconds.
void settleFastLine(InterfaceLink& link, double quietS)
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
}

// exchangeOnce until the answer is not doubted (see exchange).
std::uint8_t exchangeByte(InterfaceLink& link, std::uint8_t command)
{
    for (int attempt = 1;; ++attempt)
    {
        Doubt doubt = Doubt::None;
        const std::uint8_t answer = exchangeOnce(link, command, doubt);
        if (doubt == Doubt::None)
            return answer;
        if (attempt == exchangeAttempts)
        {
            // Bytes behind every answer: the line is broken. Answers that were only early
            // each time, with nothing behind them, are a line faster than it was.
            if (doubt == Doubt::Behind)
                throw SerialError("the line stays out of step at command " + commandText(command));
            link.roundTrips = 0; // learn the faster line anew
            return answer;
        }
        // The answer of this command, or a late one, may still be on its way: let it come.
        ++link.resyncs;
        if (link.monotonicSeconds && link.roundTrips > 0 && 2.0 * link.roundTripS < 0.001)
        {
            settleFastLine(link, std::max(4.0 * link.roundTripS, minFastSettleS));
            continue;
        }
        const int settleMs = static_cast<int>(std::ceil(2000.0 * link.roundTripS)) + 1;
        settleInput(link, std::max(minSettleMs, settleMs));
    }
}

} // namespace

std::uint8_t exchange(InterfaceLink& link, InterfaceCommand command)
{
    if (link.port == 0)
        return 0;
    return exchangeByte(link, static_cast<std::uint8_t>(command));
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

void settleInput(InterfaceLink& link, int quietMs)
{
    SerialDevice& device = deviceOf(link);
    int dropped = discardInput(link);
    while (device.readByte(quietMs))
    {
        if (++dropped > discardLimitBytes)
            throw SerialError("the input does not stop");
    }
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

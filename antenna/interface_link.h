#pragma once
// InterfaceLink: the serial channel to the antenna interface box.
//
// The box speaks a strict one-byte protocol: every command is one raw byte, and every command,
// whatever it asks, is answered by exactly one byte. A command and its answer are never
// interleaved with another command. Answers of commands that read nothing are dropped.
#include <cstdint>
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
    int port = 0;                   // comPort of the setup: 0 none, 1 COM1, 2 COM2
    bool portOpen = false;
    bool failed = false; // a serial error is being reported: no second report
};

// Longest wait for an answer byte, ms. An exchange takes about 2 ms at 9600 bit/s; a box that
// has not answered after this long is taken as gone.
constexpr int answerTimeoutMs = 500;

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

// Opens `port` (1 or 2) on the link's device; sets `port` and `portOpen`. Throws SerialError.
void openLink(InterfaceLink& link, int port);

// Writes `command` as one raw byte and returns the answer byte, waiting at most
// answerTimeoutMs. Throws SerialError on any failure.
std::uint8_t exchange(InterfaceLink& link, std::uint8_t command);
std::uint8_t exchange(InterfaceLink& link, InterfaceCommand command);

// Reads and drops every byte waiting in the receive buffer. Throws SerialError.
void discardInput(InterfaceLink& link);

// Drops the waiting input, then closes the port and clears `portOpen`. The port is closed even
// when dropping the input fails; the failure is thrown afterwards as SerialError.
void closeLink(InterfaceLink& link);

// Message text of a serial failure on `port`, lines separated by CR.
std::string serialErrorText(int port);

} // namespace antenna

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real serial port, on termios.
//
// Port n opens the file `COMn` in the device directory (the current directory unless given)
// when such a name exists there, for example a symlink to /dev/ttyUSB0 or to a pseudo-terminal;
// otherwise /dev/ttyS0 for port 1 and /dev/ttyS1 for port 2.
//
// Settings: raw (no character translation, no echo, no signals), 9600 bit/s, 8 data bits,
// no parity, 1 stop bit, carrier ignored (CLOCAL), no RTS/CTS and no XON/XOFF flow control,
// RTS cleared after open. The port is this program's alone while open: it is locked (flock,
// LOCK_EX) and put in exclusive mode (TIOCEXCL) before anything else is done with it, and a
// port another program holds is refused untouched (portInUse). The descriptor is non-blocking
// and every wait goes through poll with a bound. A hang-up of the other side (a pty master closed,
// a cable modem line dropped) makes reads, writes and waitingCount fail at once.
#include "antenna/serial_device.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace antenna
{

class PosixSerialDevice final : public SerialDevice
{
  public:
    // Longest wait for room in the output buffer, ms.
    static constexpr int writeTimeoutMs = 1000;

    // `directory` is where `COM1` / `COM2` are looked up; empty means the current directory.
    explicit PosixSerialDevice(std::string directory = {});
    ~PosixSerialDevice() override;
    PosixSerialDevice(const PosixSerialDevice&) = delete;
    PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;

    bool open(int port) override;
    bool portInUse() const override { return inUse_; }
    bool writeByte(std::uint8_t b) override;
    std::optional<std::uint8_t> readByte(int timeoutMs) override;
    int waitingCount() override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }

    // Opens and sets up the device at `path` (a tty); closes any port already open.
    bool openPath(const std::string& path);

    // The path port 1 or 2 opens; empty for any other port number.
    static std::string portPath(int port, const std::string& directory);

    // Writes `bytes` to the port open now, if any, in one non-blocking write: callable from a
    // signal handler (no allocation, no lock, no wait). For the last word to the box after a
    // program fault.
    static void writeFromSignalHandler(const std::uint8_t* bytes, std::size_t count) noexcept;

  private:
    std::string directory_;
    int fd_ = -1;
    bool inUse_ = false;
};

} // namespace antenna

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial device seam between the interface link and the port it talks through.
//
// The link codes against this interface only. `PosixSerialDevice` (library antenna_serial) is
// the real port; `FakeSerialDevice` (library antenna_fake) is the scripted double for tests.
// Every call reports success or failure and none of them waits without bound.
#include <cstdint>
#include <optional>

namespace antenna
{

class SerialDevice
{
  public:
    virtual ~SerialDevice() = default;

    // Opens port 1 (COM1) or 2 (COM2) at 9600 bit/s, 8N1, raw, no flow control.
    // False when the port does not exist or cannot be set up; the device then stays closed.
    virtual bool open(int port) = 0;

    // Whether the last open failed because another program holds the port; the device must
    // then not be used to reach it.
    virtual bool portInUse() const = 0;

    // Sends one raw byte. False on error or when the device is not open.
    virtual bool writeByte(std::uint8_t b) = 0;

    // Waits at most `timeoutMs` for one byte. nullopt: timeout, error, hang-up or not open.
    virtual std::optional<std::uint8_t> readByte(int timeoutMs) = 0;

    // Bytes received and not read yet; -1 on error, hang-up or when not open.
    virtual int waitingCount() = 0;

    // Closes the port; harmless when it is not open.
    virtual void close() = 0;

    virtual bool isOpen() const = 0;
};

} // namespace antenna

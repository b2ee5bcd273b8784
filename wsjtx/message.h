// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The UDP messages of the weak-signal program (WSJT-X, and the programs that speak its
// protocol), as it sends them to a listener: Qt's QDataStream layout, big-endian.
//
//   header   quint32 magic 0xadbccbda, quint32 schema (2 or 3), quint32 message type,
//            utf8 id (the sending program's unique key)
//   utf8     quint32 byte count, then the bytes; 0xffffffff is a null text (read as empty)
//   bool     one byte, 0 false, anything else true
//
//   0 Heartbeat  id, quint32 maximum schema, utf8 version, utf8 revision
//   1 Status     id, quint64 dial frequency (Hz), utf8 mode, DX call, report, Tx mode,
//                bool Tx enabled, transmitting, decoding, quint32 Rx DF, Tx DF,
//                utf8 DE call, DE grid, DX grid,
//                then, from later releases on: bool Tx watchdog, utf8 sub-mode, bool fast mode,
//                quint8 special operation mode, quint32 frequency tolerance, quint32 T/R period
//                (seconds), utf8 configuration name, utf8 Tx message
//   6 Close      id
//
// Fields a later release adds after these are ignored; every other message type is read no
// further than its header.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace wsjtx
{

constexpr std::uint32_t magicNumber = 0xadbccbda;
constexpr std::uint32_t lowestSchema = 2;
constexpr std::uint32_t highestSchema = 3;
// The largest payload of one UDP datagram over IPv4, bytes.
constexpr std::size_t maxDatagramBytes = 65507;
// A text longer than this is no text the program sends (calls, grids, modes, messages).
constexpr std::uint32_t maxTextBytes = 4096;

struct Heartbeat
{
    std::string id;
    std::uint32_t maximumSchema = 0;
    std::string version;
    std::string revision;
};

struct Status
{
    std::string id;
    std::uint64_t dialFrequencyHz = 0;
    std::string mode;
    std::string dxCall;
    std::string report;
    std::string txMode;
    bool txEnabled = false;
    bool transmitting = false;
    bool decoding = false;
    std::uint32_t rxDfHz = 0;
    std::uint32_t txDfHz = 0;
    std::string deCall;
    std::string deGrid;
    std::string dxGrid;
    // Sent by later releases only.
    std::optional<std::uint32_t> periodS; // T/R period
};

struct Close
{
    std::string id;
};

// What a datagram was found to be.
enum class ReadStatus
{
    Ok,        // a Heartbeat, Status or Close, whole
    OtherType, // a well-formed header of a message type this program does not use
    TooLarge,  // longer than a datagram can be
    TooShort,  // ends inside the header or inside a field
    BadMagic,  // not this protocol
    BadSchema, // a schema outside 2 ... 3
    BadText,   // a text whose length runs past the datagram or past maxTextBytes
};

struct ReadResult
{
    ReadStatus status = ReadStatus::TooShort;
    std::variant<std::monostate, Heartbeat, Status, Close> message;
};

// Reads one datagram of `size` bytes. Never reads outside them.
ReadResult readDatagram(const std::uint8_t* data, std::size_t size);

// The words used in counts and logs: "ok", "other type", "too large", ...
const char* statusName(ReadStatus status);

} // namespace wsjtx

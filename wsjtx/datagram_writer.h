// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Datagrams written as the weak-signal program writes them, for the tests and the fuzz seeds.
#include "wsjtx/message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wsjtx::testing
{

class DatagramWriter
{
  public:
    DatagramWriter& u8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    DatagramWriter& u32(std::uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        return *this;
    }
    DatagramWriter& u64(std::uint64_t v)
    {
        u32(static_cast<std::uint32_t>(v >> 32));
        return u32(static_cast<std::uint32_t>(v));
    }
    DatagramWriter& boolean(bool v) { return u8(v ? 1 : 0); }
    DatagramWriter& text(const std::string& s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    DatagramWriter& nullText() { return u32(0xffffffffu); }
    DatagramWriter& header(std::uint32_t type, const std::string& id, std::uint32_t schema = 2)
    {
        return u32(0xadbccbda).u32(schema).u32(type).text(id);
    }

    std::vector<std::uint8_t> bytes;
};

// A Status up to the DX grid (the fields every release sends), then optionally the later ones
// up to the T/R period.
inline std::vector<std::uint8_t> statusDatagram(const std::string& id, const std::string& dxCall,
                                                const std::string& dxGrid, bool transmitting,
                                                bool laterFields = true, std::uint32_t periodS = 60)
{
    DatagramWriter w;
    w.header(1, id)
        .u64(1296100000)
        .text("Q65")
        .text(dxCall)
        .text("-21")
        .text("Q65")
        .boolean(true)
        .boolean(transmitting)
        .boolean(false)
        .u32(1500)
        .u32(1500)
        .text("F6XYZ")
        .text("JN18eu")
        .text(dxGrid);
    if (laterFields)
        w.boolean(false).text("A").boolean(false).u8(0).u32(50).u32(periodS).text("Default");
    return w.bytes;
}

// The reader's reading of `bytes`.
inline ReadResult read(const std::vector<std::uint8_t>& bytes)
{
    return readDatagram(bytes.data(), bytes.size());
}

} // namespace wsjtx::testing

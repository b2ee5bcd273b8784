// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/message.h"

namespace wsjtx
{

namespace
{

// A bounded big-endian reader: any read past the end fails and stays failed.
class Reader
{
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool failed() const { return status_ != ReadStatus::Ok; }
    ReadStatus status() const { return status_; }
    bool atEnd() const { return at_ == size_; }

    std::uint64_t unsignedInteger(std::size_t bytes)
    {
        // at_ never passes size_, so the subtraction cannot wrap, whereas at_ + bytes could
        // overflow. A reader that failed earlier also lands here and gets 0 without moving.
        if (failed() || size_ - at_ < bytes)
        {
            fail(ReadStatus::TooShort);
            return 0;
        }
        // The first byte ends up highest: 00 00 05 dc gives 0, 0, 5, then 5 * 256 + 220 = 1500.
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            v = (v << 8) | data_[at_ + i];
        at_ += bytes;
        return v;
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(unsignedInteger(4)); }
    bool boolean() { return unsignedInteger(1) != 0; }
    std::string text()
    {
        const std::uint32_t length = u32();
        // The null marker must be tested before the length limit, which would otherwise refuse it
        // as BadText. Only its four length bytes are consumed.
        if (failed() || length == 0xffffffffu)
            return {};
        // Both limits are tested before the string is built, so a length taken from the datagram
        // can neither cause a huge allocation nor a copy past the end.
        if (length > maxTextBytes || length > size_ - at_)
        {
            fail(ReadStatus::BadText);
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return s;
    }

  private:
    void fail(ReadStatus s)
    {
        // The first failure wins. After a BadText, the reads that follow call fail(TooShort),
        // which would otherwise hide the real cause.
        if (!failed())
            status_ = s;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    ReadStatus status_ = ReadStatus::Ok;
};

ReadResult failure(ReadStatus s)
{
    // A refused datagram carries no message at all, so a half-filled one cannot reach the caller.
    return {s, std::monostate{}};
}

} // namespace

ReadResult readDatagram(const std::uint8_t* data, std::size_t size)
{
    if (size > maxDatagramBytes)
        return failure(ReadStatus::TooLarge);
    Reader in(data, size);
    const std::uint32_t magic = in.u32();
    // A datagram that ends inside the magic number reads as 0 here. Asking failed() first lets it
    // end as TooShort instead of BadMagic; the schema test below does the same.
    if (!in.failed() && magic != magicNumber)
        return failure(ReadStatus::BadMagic);
    const std::uint32_t schema = in.u32();
    if (!in.failed() && (schema < lowestSchema || schema > highestSchema))
        return failure(ReadStatus::BadSchema);
    const std::uint32_t type = in.u32();
    std::string id = in.text();
    // Checked before the switch, so that a header cut short is not reported as OtherType on the
    // strength of a type that read as 0.
    if (in.failed())
        return failure(in.status());

    ReadResult r{ReadStatus::Ok, std::monostate{}};
    switch (type)
    {
    case 0:
    {
        Heartbeat h;
        h.id = std::move(id);
        h.maximumSchema = in.u32();
        h.version = in.text();
        h.revision = in.text();
        r.message = h;
        break;
    }
    case 1:
    {
        Status s;
        s.id = std::move(id);
        // The reads must stay in wire order, since each one moves the position. None is checked
        // singly: after a failure the rest yield zeros and empty texts, and the test after the
        // switch refuses the whole message.
        s.dialFrequencyHz = in.unsignedInteger(8);
        s.mode = in.text();
        s.dxCall = in.text();
        s.report = in.text();
        s.txMode = in.text();
        s.txEnabled = in.boolean();
        s.transmitting = in.boolean();
        s.decoding = in.boolean();
        s.rxDfHz = in.u32();
        s.txDfHz = in.u32();
        s.deCall = in.text();
        s.deGrid = in.text();
        s.dxGrid = in.text();
        // The fields of later releases: each release adds some at the end, so the datagram
        // may end before any of them, but never inside one.
        const auto more = [&in] { return !in.failed() && !in.atEnd(); };
        // The value is thrown away, but the read is needed to step over it and reach the T/R
        // period.
        if (more())
            in.boolean(); // Tx watchdog
        if (more())
            in.text(); // sub-mode
        if (more())
            in.boolean(); // fast mode
        if (more())
            in.unsignedInteger(1); // special operation mode
        if (more())
            in.u32(); // frequency tolerance
        if (more())
        {
            const std::uint32_t period = in.u32();
            // A period cut short reads as 0 and must not be stored as a real one. periodS stays
            // empty when the datagram ends before this field.
            if (!in.failed())
                s.periodS = period;
        }
        r.message = s;
        break;
    }
    case 6:
        r.message = Close{std::move(id)};
        break;
    default:
        return failure(ReadStatus::OtherType);
    }
    // Bytes left over are deliberately no failure here, since later releases append fields.
    if (in.failed())
        return failure(in.status());
    return r;
}

const char* statusName(ReadStatus status)
{
    switch (status)
    {
    case ReadStatus::Ok:
        return "ok";
    case ReadStatus::OtherType:
        return "other type";
    case ReadStatus::TooLarge:
        return "too large";
    case ReadStatus::TooShort:
        return "too short";
    case ReadStatus::BadMagic:
        return "bad magic";
    case ReadStatus::BadSchema:
        return "bad schema";
    case ReadStatus::BadText:
        return "bad text";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

} // namespace wsjtx

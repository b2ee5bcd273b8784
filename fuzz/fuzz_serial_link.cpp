// SPDX-License-Identifier: GPL-3.0-or-later
// The interface link fed arbitrary answer bytes, stray input and device faults, through the
// whole headless program with the operator's keys in between. Whatever the box says, the
// readings stay finite.
#include "antenna/serial_device.h"
#include "app/test_program.h"
#include "fuzz/fuzz_program.h"
#include "ui/forms.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace
{

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

class FuzzDevice final : public antenna::SerialDevice
{
  public:
    explicit FuzzDevice(FuzzedDataProvider& input) : in_(input) {}

    bool open(int) override
    {
        open_ = in_.ConsumeIntegralInRange<int>(0, 31) != 0;
        return open_;
    }
    bool portInUse() const override { return false; }
    bool writeByte(std::uint8_t b) override
    {
        if (!open_ || in_.ConsumeIntegralInRange<int>(0, 63) == 0)
            return false;
        (void)b;
        // Most commands are answered at once; some answers are late, missing or doubled.
        switch (in_.ConsumeIntegralInRange<int>(0, 15))
        {
        case 0: // no answer
            break;
        case 1: // an extra byte
            waiting_.push_back(in_.ConsumeIntegral<std::uint8_t>());
            waiting_.push_back(in_.ConsumeIntegral<std::uint8_t>());
            break;
        default:
            waiting_.push_back(in_.ConsumeIntegral<std::uint8_t>());
            break;
        }
        return true;
    }
    std::optional<std::uint8_t> readByte(int) override
    {
        if (!open_ || waiting_.empty())
            return std::nullopt;
        const std::uint8_t b = waiting_.front();
        waiting_.pop_front();
        return b;
    }
    int waitingCount() override
    {
        if (!open_)
            return -1;
        if (in_.ConsumeIntegralInRange<int>(0, 7) == 0)
            waiting_.push_back(in_.ConsumeIntegral<std::uint8_t>()); // unsolicited byte
        return static_cast<int>(waiting_.size());
    }
    void close() override
    {
        open_ = false;
        waiting_.clear();
    }
    bool isOpen() const override { return open_; }

  private:
    FuzzedDataProvider& in_;
    std::deque<std::uint8_t> waiting_;
    bool open_ = false;
};

// The tests' station with an interface, at 1296 MHz, with the clock offset, the sensor formats
// and the azimuth travel drawn from the input.
setup::StationSetup station(FuzzedDataProvider& in)
{
    setup::StationSetup s = app::TestProgram::interfaceStation();
    s.frequency = 1296;
    s.utcOffset = in.ConsumeIntegral<std::int16_t>(); // any hour offset, beyond a day too
    s.azimuthFormat = in.ConsumeBool() ? "BIN" : "BCD";
    s.elevationFormat = in.ConsumeBool() ? "BIN" : "BCD";
    s.azimuthEndStopCw = in.ConsumeBool() ? 450 : 360; // a travel past north, or one turn
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    FuzzDevice device(in);
    fuzz::FuzzProgram p(in, &device);
    p.clock.set(1994, 1, 1, in.ConsumeIntegralInRange<int>(0, 23), 0, 0);
    p.ctx.station = station(in);
    p.ctx.setup.setupValid = true;
    // Started from the chooser's handler, as the program does: a port that does not open
    // takes the serial error path there.
    p.forms.handlerGuard([&p] { app::startTracking(p.ctx); });

    for (int step = 0; step < 64 && in.remaining_bytes() > 0 && !p.ui.stopped(); ++step)
    {
        switch (in.ConsumeIntegralInRange<int>(0, 9))
        {
        case 0:
            p.ui.pressKey("FenetreAntenne", ui::key::left + in.ConsumeIntegralInRange<int>(0, 3));
            break;
        case 1:
            p.ui.pressShortcut(ui::Shortcut::fn(in.PickValueInArray({1, 3, 5, 8})));
            break;
        case 2:
            p.ui.pressShortcut(ui::Shortcut::ctrl('P'));
            break;
        case 3:
            p.clock.advance(in.ConsumeFloatingPointInRange<double>(0.0, 60.0));
            break;
        default:
            p.ui.runPasses(1);
            break;
        }
        require(std::isfinite(p.ctx.antenna.state.azimuth) &&
                std::isfinite(p.ctx.antenna.state.elevation));
    }
    return 0;
}

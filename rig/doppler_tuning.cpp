// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig/doppler_tuning.h"

#include <cmath>

namespace rig
{

// Works out when a rig needs a new frequency to make up for Doppler shift, and which one.
// offsetsOf turns the mode and the current shifts into a receive and a transmit offset;
// DopplerTuner::step adds the one that applies and returns a setting only when one is due. The
// tuner takes a returned setting as held by the rig, so a caller whose setting did not get through
// must report it with failed.
std::optional<DopplerMode> parseDopplerMode(const std::string& text)
{
    for (DopplerMode m : {DopplerMode::Own, DopplerMode::Moon, DopplerMode::Dx, DopplerMode::Off})
        if (text == dopplerModeName(m))
            return m;
    return std::nullopt;
}

const char* dopplerModeName(DopplerMode mode)
{
    switch (mode)
    {
    case DopplerMode::Own:
        return "own";
    case DopplerMode::Moon:
        return "moon";
    case DopplerMode::Dx:
        return "dx";
    case DopplerMode::Off:
        return "off";
    }
    return "off";
}

// With an own echo of 100 Hz, Own gives 100 and 0, Moon 50 and -50. Nullopt means there is nothing
// to correct by: Off, or Dx without a known path.
std::optional<Offsets> offsetsOf(DopplerMode mode, const Dopplers& d)
{
    switch (mode)
    {
    case DopplerMode::Own:
        return Offsets{d.ownEchoHz, 0.0};
    case DopplerMode::Moon:
        return Offsets{d.ownEchoHz / 2.0, -d.ownEchoHz / 2.0};
    case DopplerMode::Dx:
        if (!d.dxPathHz)
            return std::nullopt;
        return Offsets{*d.dxPathHz, -*d.dxPathHz};
    case DopplerMode::Off:
        return std::nullopt;
    }
    return std::nullopt;
}

DopplerTuner::DopplerTuner(DopplerMode mode, double stepHz) : mode_(mode), stepHz_(stepHz) {}

std::optional<Setting> DopplerTuner::step(const PassInput& in)
{
    const bool periodStart = in.transmitting && wasTransmitting_ != true;
    const bool receiveStart = !in.transmitting && wasTransmitting_ != false;
    // Recorded before the early returns, so offsets that first appear during a transmission wait
    // for the next transmit start.
    wasTransmitting_ = in.transmitting;
    if (mode_ == DopplerMode::Off)
        return std::nullopt;
    const std::optional<Offsets> offsets = offsetsOf(mode_, in.doppler);
    waiting_ = !offsets;
    if (!offsets)
    {
        // Once a DX station comes, RX is set at once.
        current_.reset();
        receiveSet_.reset();
        return std::nullopt;
    }
    if (in.transmitting)
    {
        // The transmit frequency is set once and then held for the whole period.
        if (!periodStart)
            return std::nullopt;
        const double hz = in.frequencyHz + offsets->transmitHz;
        current_ = Setting{std::llround(hz), true, offsets->transmitHz};
        receiveSet_.reset();
        retryAtS_.reset();
        return current_;
    }
    // Holds off after a failure, except that a new receive period tries at once.
    if (retryAtS_ && in.monotonicS < *retryAtS_ && !receiveStart)
        return std::nullopt;
    const double hz = in.frequencyHz + offsets->receiveHz;
    const std::int64_t whole = std::llround(hz);
    // Measured from what the rig holds, so that it is never further than the step from the
    // exact frequency (and not asked again for the frequency it has).
    const bool moved = receiveSet_ && whole != *receiveSet_ &&
                       std::fabs(hz - static_cast<double>(*receiveSet_)) > stepHz_;
    // With a step of 10 Hz and 144000100 held, an exact 144000108.4 waits, while 144000110.6 sets
    // 144000111.
    const bool due = receiveStart || !receiveSet_ || moved ||
                     in.monotonicS - setMonotonicS_ >= refreshS ||
                     std::fabs(in.instantS - setInstantS_) >= refreshS;
    if (!due)
        return std::nullopt;
    receiveSet_ = whole;
    setMonotonicS_ = in.monotonicS;
    setInstantS_ = in.instantS;
    retryAtS_.reset();
    current_ = Setting{whole, false, offsets->receiveHz};
    return current_;
}

void DopplerTuner::failed(double monotonicS)
{
    receiveSet_.reset();
    retryAtS_ = monotonicS + retryS;
}

// Unlike failed, this sets no wait: the next receive pass with offsets sets the frequency at once.
void DopplerTuner::forget()
{
    receiveSet_.reset();
    retryAtS_.reset();
}

} // namespace rig

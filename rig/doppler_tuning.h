// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rig's frequency from the station's frequency f and the Moon's Doppler, for one VFO.
//
//   own   TX f,          RX f + D     (D: the own echo's Doppler, heard at home)
//   moon  TX f - D / 2,  RX f + D / 2 (a constant frequency on the Moon)
//   dx    TX f - Ddx,    RX f + Ddx   (Ddx: the Doppler of the path home -> Moon -> DX; the DX
//                                      station hears f, and is heard on f)
//   off   the rig is never touched
//
// The TX frequency is set once, at the start of each transmit period, and never moved while
// the station transmits: a transmit period's start that could not be set is not made up. During
// receive the RX frequency is set at the first pass, again at least every refreshS (by the
// monotonic clock or by the Doppler's instant, whichever moved first) and whenever it is more
// than the step away from the whole-Hz frequency set last.
#include <cstdint>
#include <optional>
#include <string>

namespace rig
{

enum class DopplerMode
{
    Own,
    Moon,
    Dx,
    Off,
};

// "own", "moon", "dx", "off"; nullopt for any other text.
std::optional<DopplerMode> parseDopplerMode(const std::string& text);
const char* dopplerModeName(DopplerMode mode);

// Longest time between two RX settings, seconds.
constexpr double refreshS = 10.0;
// The default step, Hz, and the range of --doppler-step.
constexpr double defaultStepHz = 1.0;
constexpr double minStepHz = 0.1;
constexpr double maxStepHz = 1000.0;
// A setting that failed is tried again after this long, seconds.
constexpr double retryS = 3.0;

// The Doppler shifts at f, Hz.
struct Dopplers
{
    double ownEchoHz = 0.0;
    std::optional<double> dxPathHz; // none without a DX station
};

// What is added to f for each direction.
struct Offsets
{
    double receiveHz = 0.0;
    double transmitHz = 0.0;
};

// The offsets of a mode; nullopt for off, and for dx without a DX station.
std::optional<Offsets> offsetsOf(DopplerMode mode, const Dopplers& d);

// What one pass sees.
struct PassInput
{
    double monotonicS = 0.0; // a clock that never steps
    double instantS = 0.0;   // the UTC instant the Doppler is for, seconds
    bool transmitting = false;
    double frequencyHz = 0.0; // f
    Dopplers doppler;
};

// A frequency to set now.
struct Setting
{
    std::int64_t frequencyHz = 0; // whole Hz
    bool transmit = false;
    double offsetHz = 0.0; // what it adds to f
};

class DopplerTuner
{
  public:
    DopplerTuner(DopplerMode mode, double stepHz);

    // One pass: the frequency to set now, if any.
    std::optional<Setting> step(const PassInput& in);
    // The last setting did not reach the rig (at monotonicS): an RX setting is tried again
    // after retryS, a TX one not until the next transmit period.
    void failed(double monotonicS);
    // The rig may have lost what was set (its daemon came back): RX is set at the next
    // receive pass.
    void forget();

    DopplerMode mode() const { return mode_; }
    // The setting asked last (nullopt before the first, and while dx waits for a DX station).
    const std::optional<Setting>& current() const { return current_; }
    // Mode dx without a DX station: nothing is set.
    bool waiting() const { return waiting_; }

  private:
    DopplerMode mode_;
    double stepHz_;
    std::optional<bool> wasTransmitting_;
    std::optional<Setting> current_;
    // Of the RX setting last asked: the frequency and when.
    std::optional<std::int64_t> receiveSet_;
    double setMonotonicS_ = 0.0;
    double setInstantS_ = 0.0;
    std::optional<double> retryAtS_;
    bool waiting_ = false;
};

} // namespace rig

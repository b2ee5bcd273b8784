// SPDX-License-Identifier: GPL-3.0-or-later
// The correction reader over arbitrary bytes; a table it puts in force gives finite
// corrections within its limits for any azimuth, inside the turn or not.
#include "antenna/position_readout.h"
#include "setup/correction_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace
{

// Traps instead of using assert, so the check also holds in builds with NDEBUG, and the abnormal
// end makes the fuzzer keep the input.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The explicit size keeps NUL bytes in the text instead of ending it at the first one.
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    setup::CorrectionTable table;
    const setup::CorrectionLoad load = setup::readCorrectionValues(in, table);
    (void)setup::antennaWindowCaption(table);
    require(!table.enabled || !load.failed);
    if (!table.enabled)
        return 0;
    // Covers both sides of 0 and 360, values more than a turn away, the infinities and NaN.
    const float azimuths[] = {-std::numeric_limits<float>::infinity(),
                              -720.0f,
                              -0.001f,
                              0.0f,
                              5.0f,
                              349.99f,
                              350.0f,
                              359.999f,
                              360.0f,
                              725.0f,
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    for (float az : azimuths)
    {
        const antenna::Correction c = antenna::interpolateCorrection(table, az);
        // A comparison with NaN is false, so a NaN correction traps here just as one beyond 5
        // does.
        require(std::fabs(c.azimuth) <= 5.0f && std::fabs(c.elevation) <= 5.0f);
    }
    return 0;
}

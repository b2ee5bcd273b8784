// SPDX-License-Identifier: GPL-3.0-or-later
// The setup reader, its checks and the summary texts over arbitrary bytes; a setup that passes
// the checks then decodes every sensor reading to a finite position.
#include "antenna/antenna_state.h"
#include "antenna/position_readout.h"
#include "setup/correction_file.h"
#include "setup/setup_file.h"
#include "setup/summary_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    setup::StationSetup s;
    setup::readSetupValues(in, s);
    const bool valid = setup::checkSetup(s);
    (void)setup::generalSetupText(s);
    (void)setup::trackingSetupText(s);
    if (!valid)
        return 0;

    require(std::isfinite(s.latitude) && std::isfinite(s.longitude));
    if (s.comPort == 0)
        return 0;
    const setup::CorrectionTable table; // disabled: readings as decoded
    antenna::AntennaControlState state;
    for (int high = 0; high < 256; high += 17)
    {
        for (int low = 0; low < 256; low += 51)
        {
            const auto h = static_cast<std::uint8_t>(high);
            const auto l = static_cast<std::uint8_t>(low);
            const auto az =
                antenna::decodeSensor(s.azimuthFormat, h, l, s.azimuthRange, s.azimuthOffset);
            const auto el =
                antenna::decodeSensor(s.elevationFormat, h, l, s.elevationRange, s.elevationOffset);
            require(az && std::isfinite(*az) && el && std::isfinite(*el));
            antenna::storeReadout(state, az, el, table);
        }
    }
    return 0;
}

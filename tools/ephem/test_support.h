// SPDX-License-Identifier: GPL-3.0-or-later
// The stations of the planner's tests, and a JSON line's number read back.
#pragma once

#include "astro/dx_geometry.h"
#include "tools/ephem/ephemeris.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace ephem
{

inline const astro::HomeStation home{48.0, 2.0 / 15.0, 100, 1296}; // 48 N, 2 E, 100 m, 1296 MHz
inline const DxStation dx{40.0f, -75.0f};

// The value of a numeric key of a JSON line.
inline double jsonNumber(const std::string& line, const std::string& key)
{
    const std::size_t at = line.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

} // namespace ephem

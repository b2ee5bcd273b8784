// SPDX-License-Identifier: GPL-3.0-or-later
// The observer of the worked examples the tests check against.
#pragma once

#include "astro/astronomy_state.h"

namespace astro
{

inline const Observer paris{48.0, 2.0 / 15.0, 100}; // 48 N, 2 E, 100 m

} // namespace astro

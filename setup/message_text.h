// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Contents of a message box that a reader hands to the operator.
#include "base/message.h"

namespace setup
{

using MessageText = base::Message;

} // namespace setup

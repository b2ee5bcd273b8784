// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pace of the box's serial line: each command byte and each answer byte takes the wire time
// of one byte, so an answer leaves two byte times after its command came in, or after the
// previous answer when commands queued up. Shared by the simulator and the bridge.
#include <algorithm>
#include <chrono>

namespace box
{

// One byte of 10 bits (start, 8 data, stop) at 9600 bit/s, microseconds (1041.67).
constexpr int byteWireTimeUs9600 = 1042;

class AnswerPace
{
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // `byteTimeUs` 0: every answer is due at once.
    explicit AnswerPace(int byteTimeUs) : exchange_(std::chrono::microseconds(2 * byteTimeUs)) {}

    // When the answer to a command that came in at `arrived` leaves.
    TimePoint due(TimePoint arrived)
    {
        last_ = std::max(arrived, last_) + exchange_;
        return last_;
    }

  private:
    std::chrono::microseconds exchange_;
    TimePoint last_{};
};

} // namespace box

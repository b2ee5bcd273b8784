// SPDX-License-Identifier: GPL-3.0-or-later
#include "box/answer_pace.h"

#include <gtest/gtest.h>

namespace box
{
namespace
{

using std::chrono::microseconds;

// Feeds one pace object a row of arrivals, so each expected time builds on the previous answer and
// the order of the cases matters. A second object with a byte time of zero adds no delay.
TEST(AnswerPace, AnAnswerLeavesTwoByteTimesAfterItsCommandOrThePreviousAnswer)
{
    const AnswerPace::TimePoint t0{std::chrono::seconds(100)};
    struct Case
    {
        const char* name;
        int arrivedUs; // after t0
        int dueUs;
    };
    // 1042 us a byte: an exchange is 2084 us.
    const Case cases[] = {
        {"a command on an idle line", 0, 2084},
        {"one that came in while the answer was on its way waits for it", 1000, 4168},
        {"and so does the next queued one", 1000, 6252},
        {"a command after a pause", 10000, 12084},
    };
    AnswerPace pace(byteWireTimeUs9600);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pace.due(t0 + microseconds(c.arrivedUs)), t0 + microseconds(c.dueUs));
    }
    AnswerPace atOnce(0);
    EXPECT_EQ(atOnce.due(t0), t0);
    // Arriving earlier than the last answer: max(t0 - 5, t0) + 0 is still t0.
    EXPECT_EQ(atOnce.due(t0 - microseconds(5)), t0);
}

} // namespace
} // namespace box

// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/endpoint.h"

#include <gtest/gtest.h>

namespace wsjtx
{
namespace
{

// Runs a table of endpoint texts through parseEndpoint, checking address, port and multicast flag
// of the valid ones and that the others leave an error message.
TEST(WsjtxEndpoint, PortAloneIsLoopbackAndAGroupIsMulticast)
{
    struct Case
    {
        const char* text;
        bool valid;
        const char* address;
        std::uint16_t port;
        bool multicast;
    };
    const Case cases[] = {
        {"2237", true, "127.0.0.1", 2237, false},
        {"127.0.0.1:2238", true, "127.0.0.1", 2238, false},
        {"0.0.0.0:2237", true, "0.0.0.0", 2237, false},
        {"224.0.0.1:2237", true, "224.0.0.1", 2237, true},
        {"239.255.0.1:2237", true, "239.255.0.1", 2237, true},
        {"240.0.0.1:2237", true, "240.0.0.1", 2237, false},
        {"223.255.255.255:1", true, "223.255.255.255", 1, false},
        {"65535", true, "127.0.0.1", 65535, false},
        {"0", false, "", 0, false},
        {"65536", false, "", 0, false},
        {"", false, "", 0, false},
        {"localhost:2237", false, "", 0, false},
        {"::1:2237", false, "", 0, false},
        {"127.0.0.1:", false, "", 0, false},
        {"+2237", false, "", 0, false},
    };
    for (const Case& c : cases)
    {
        // Names the failing row, since the checks below share their lines among all rows.
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<Endpoint> e = parseEndpoint(c.text, error);
        // Must be an ASSERT: going on with an empty result would dereference it below.
        ASSERT_EQ(e.has_value(), c.valid) << error;
        if (!e)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(e->address, c.address);
        EXPECT_EQ(e->port, c.port);
        EXPECT_EQ(e->multicast, c.multicast);
    }
}

} // namespace
} // namespace wsjtx

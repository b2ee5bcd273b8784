// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlib/fake_daemon.h"
#include "hamlib/hamlib_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hamlib
{
namespace
{

using B = FakeDaemon::Behaviour;

// The deadline counts from this call, so each request needs a fresh one.
Clock::time_point in(int ms)
{
    return Clock::now() + std::chrono::milliseconds(ms);
}

TEST(ParseEndpoint, AcceptsHostAndPortOnly)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // The ports lie on both sides of the limits 1 and 65535. For the refused texts the host and
    // port are fillers that are not compared.
    const Case cases[] = {{"127.0.0.1:4533", true, "127.0.0.1", 4533},
                          {"localhost:1", true, "localhost", 1},
                          {"[::1]:4532", true, "::1", 4532},
                          {"host:65535", true, "host", 65535},
                          {"host:65536", false, "", 0},
                          {"host:0", false, "", 0},
                          {"host:", false, "", 0},
                          {":4533", false, "", 0},
                          {"4533", false, "", 0},
                          {"host:45x3", false, "", 0},
                          {"host:-1", false, "", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto e = parseEndpoint(c.text);
        // Must be an ASSERT: the lines below dereference `e` when a result is expected.
        ASSERT_EQ(e.has_value(), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(e->host, c.host);
            EXPECT_EQ(e->port, c.port);
        }
    }
}

// Every test gets its own daemon and a client not yet connected. The daemon is declared first
// because the client takes its endpoint, and so it also outlives the client.
class HamlibClientTest : public ::testing::Test
{
  protected:
    FakeDaemon daemon;
    HamlibClient client{"rotctld", daemon.endpoint()};
};

TEST_F(HamlibClientTest, SendsTheCommandInTheExtendedProtocolAndReadsTheRecords)
{
    daemon.setPosition(123.45, 6.5);
    const Reply r = client.request("p", "get_pos", in(1000));
    ASSERT_EQ(r.status, ReplyStatus::Ok) << r.detail;
    EXPECT_EQ(r.code, 0);
    // The daemon writes two decimals, so 6.5 comes back as "6.50".
    EXPECT_EQ(r.records, (std::vector<std::string>{"Azimuth: 123.45", "Elevation: 6.50"}));
    EXPECT_EQ(recordValue(r, "Azimuth"), std::optional<std::string>("123.45"));
    EXPECT_EQ(recordValue(r, "Speed"), std::nullopt);
    EXPECT_EQ(daemon.received(), std::vector<std::string>{"p"});
}

// One client goes through all the cases, so each also shows that the state left by the one before
// does no harm. After a refusal the connection is kept; after the other statuses request() has
// closed it and the follow-up connects again.
TEST_F(HamlibClientTest, EachMisbehaviourEndsInItsStatusAndTheNextRequestStartsClean)
{
    struct Case
    {
        const char* name;
        B behaviour;
        ReplyStatus status;
    };
    const Case cases[] = {
        {"late", {B::Normal, 1500, ""}, ReplyStatus::Timeout},
        {"silent", {B::Silent, 0, ""}, ReplyStatus::Timeout},
        {"refused", {B::Refuse, 0, ""}, ReplyStatus::Refused},
        {"dropped", {B::Drop, 0, ""}, ReplyStatus::Lost},
        {"garbage instead of the echo", {B::Reply, 0, "hello\n"}, ReplyStatus::Garbage},
        {"the echo of another command",
         {B::Reply, 0, "set_pos: 1 2\nRPRT 0\n"},
         ReplyStatus::Garbage},
        {"RPRT without a number", {B::Reply, 0, "get_pos:\nRPRT x\n"}, ReplyStatus::Garbage},
        {"an endless line",
         {B::Reply, 0, "get_pos:\n" + std::string(5000, 'x')},
         ReplyStatus::Garbage},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Applies to one command only, so the follow-up request gets the standard reply.
        daemon.setNextBehaviour("p", c.behaviour);
        // Long enough for any reply that comes, well short of the late one.
        const Reply r =
            client.request("p", "get_pos", in(c.status == ReplyStatus::Timeout ? 300 : 1000));
        EXPECT_EQ(r.status, c.status) << r.detail;
        if (c.status == ReplyStatus::Refused)
        {
            // A refusal carries the daemon's code.
            EXPECT_EQ(r.code, -1);
        }
        // Whatever came late is not taken for the next reply.
        daemon.setPosition(10.0, 20.0);
        // The late reply is due 1500 ms after its command and the client gave up at 300 ms, so
        // this deadline runs past the moment it would come.
        const Reply next = client.request("p", "get_pos", in(2000));
        ASSERT_EQ(next.status, ReplyStatus::Ok) << next.detail;
        EXPECT_EQ(recordValue(next, "Azimuth"), std::optional<std::string>("10.00"));
    }
}

TEST_F(HamlibClientTest, BytesThatCameUnaskedAreDroppedBeforeTheNextCommand)
{
    // The request ends at "RPRT 0", and what follows is left over. Taken as the next reply, it
    // would pass the echo check for get_pos, and recordValue would find "1" first instead of
    // "42.00".
    daemon.setNextBehaviour("S", {B::Reply, 0, "stop:\nRPRT 0\nget_pos:\nAzimuth: 1\n"});
    ASSERT_TRUE(client.request("S", "stop", in(1000)).ok());
    // Let the extra lines arrive before the next command goes out.
    ASSERT_TRUE(client.checkAlive());
    daemon.setPosition(42.0, 0.0);
    const Reply r = client.request("p", "get_pos", in(1000));
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_EQ(recordValue(r, "Azimuth"), std::optional<std::string>("42.00"));
}

TEST_F(HamlibClientTest, ADaemonThatIsGoneIsLostAndSaysWhy)
{
    // Makes the connection; without it checkAlive would return false merely because there is none.
    ASSERT_TRUE(client.request("S", "stop", in(1000)).ok());
    daemon.dropConnections();
    EXPECT_FALSE(client.checkAlive());
    EXPECT_FALSE(client.isConnected());

    daemon.shutdown();
    // The client is no longer connected, so this request fails while connecting, which puts
    // "cannot connect" in the detail.
    const Reply r = client.request("S", "stop", in(500));
    EXPECT_EQ(r.status, ReplyStatus::Lost);
    EXPECT_NE(r.detail.find("cannot connect"), std::string::npos) << r.detail;
}

// A refused endpoint must stay refused: a daemon's port, once it is shut down, is not free for
// a daemon of another test running beside this one.
TEST(FakeDaemonTest, AShutDownDaemonKeepsItsPort)
{
    FakeDaemon gone;
    gone.shutdown();
    const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(gone.endpoint().port));
    // The port is still bound, though nobody listens on it: another bind fails, and the connection
    // attempt below is refused.
    EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Checked before the close, which could change errno.
    EXPECT_EQ(errno, EADDRINUSE);
    ::close(other);
    HamlibClient client{"rotctld", gone.endpoint()};
    EXPECT_EQ(client.request("S", "stop", in(500)).status, ReplyStatus::Lost);
}

} // namespace
} // namespace hamlib

#include "base/OsUtil/ConnectionShares.h"

#include <gtest/gtest.h>

using Zelmar::Core::ConnectionShares;

namespace {
constexpr pid_t Flooder = 100;
constexpr pid_t Peer = 200;
} // namespace

// One process that keeps connecting holds every place; a real peer still gets one, at the expense
// of the flood's oldest, and the flood then gets nothing more until the peer is done.
TEST(ConnectionShares, AFloodOfOneProcessGivesWayToAnotherProcess)
{
    ConnectionShares shares(4);
    for (std::uint64_t id = 1; id <= 4; ++id) {
        const auto decision = shares.Admit(id, Flooder);
        EXPECT_TRUE(decision.admitted);
        EXPECT_FALSE(decision.dropped);
    }
    EXPECT_FALSE(shares.Admit(5, Flooder).admitted) << "the flood only takes its own places";

    const auto peer = shares.Admit(6, Peer);
    ASSERT_TRUE(peer.admitted);
    ASSERT_TRUE(peer.dropped);
    EXPECT_EQ(*peer.dropped, 1u) << "the flood's oldest";
    EXPECT_EQ(shares.Held(), 4);
    shares.Release(1); // the server closed it

    EXPECT_FALSE(shares.Admit(7, Flooder).admitted);
    EXPECT_TRUE(shares.Admit(8, 300).admitted) << "every other process gets in";
    EXPECT_EQ(shares.Held(), 4);

    shares.Release(6);
    EXPECT_TRUE(shares.Admit(9, Flooder).admitted) << "a place left free is anyone's";
}

TEST(ConnectionShares, EvenSharesAreKeptAndUnknownProcessesCountAsOneEach)
{
    ConnectionShares shares(2);
    EXPECT_TRUE(shares.Admit(1, Peer).admitted);
    EXPECT_TRUE(shares.Admit(2, Flooder).admitted);
    EXPECT_FALSE(shares.Admit(3, Peer).admitted) << "no process takes another's only place";

    ConnectionShares unknown(2);
    EXPECT_TRUE(unknown.Admit(1, 0).admitted);
    EXPECT_TRUE(unknown.Admit(2, 0).admitted);
    const auto third = unknown.Admit(3, 0);
    ASSERT_TRUE(third.admitted);
    EXPECT_EQ(third.dropped, std::optional<std::uint64_t>(1)) << "the oldest of equals";
}

/*
 * Checks a glog sink that keeps recent log lines of chosen severities in a ring of fixed size. A
 * sink listens from its construction to its destruction, and GetBreadCrumbs gives back the kept
 * lines with the oldest first. The ring's total is static and outlives a sink, yet the tests that
 * read lines back expect just their own.
 */
#include "base/CrashReport/BreadCrumbRing.h"
#include "base/CrashReport/SentryBreadCrumbsLogSink.h"

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <string>

using Zelmar::CrashHandler::BreadCrumbRing;
using Zelmar::CrashHandler::SentryBreadCrumbsLogSink;

namespace {

TEST(SentryBreadCrumbsLogSink, KeepsOnlyTheChosenSeveritiesWithTheirSourceLine)
{
    SentryBreadCrumbsLogSink sink({google::GLOG_WARNING, google::GLOG_ERROR});
    LOG(INFO) << "info line";
    // Must stay directly above the warning, since it works out that statement's line number.
    const int line = __LINE__ + 1;
    LOG(WARNING) << "warning line";
    LOG(ERROR) << "error line";

    const auto lines = sink.GetBreadCrumbs();
    ASSERT_EQ(lines.size(), 2u);
    // A kept line begins with the letter of its severity.
    EXPECT_EQ(lines[0][0], 'W');
    EXPECT_NE(lines[0].find("SentryBreadCrumbsLogSinkTest.cpp:" + std::to_string(line) + "] warning line"),
        std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1][0], 'E');
    EXPECT_NE(lines[1].find("error line"), std::string::npos);
}

TEST(SentryBreadCrumbsLogSink, KeepsTheMostRecentLinesOnly)
{
    SentryBreadCrumbsLogSink sink({google::GLOG_INFO});
    const int count = static_cast<int>(BreadCrumbRing::kCapacity) + 36;
    for (int i = 0; i < count; ++i) {
        LOG(INFO) << "line " << i;
    }

    const auto lines = sink.GetBreadCrumbs();
    ASSERT_EQ(lines.size(), BreadCrumbRing::kCapacity);
    EXPECT_NE(lines.front().find("] line 36"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("] line " + std::to_string(count - 1)), std::string::npos) << lines.back();
}

TEST(SentryBreadCrumbsLogSink, CutsLongLinesToTheSlotSize)
{
    SentryBreadCrumbsLogSink sink({google::GLOG_INFO});
    // The text has to stay longer than kLineSize, or nothing would be cut.
    LOG(INFO) << std::string(5000, 'x');
    const auto lines = sink.GetBreadCrumbs();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), BreadCrumbRing::kLineSize);
}

TEST(SentryBreadCrumbsLogSink, StopsListeningWhenDestroyed)
{
    {
        SentryBreadCrumbsLogSink sink({google::GLOG_INFO});
    }
    // The total counts on across sinks, so the test compares two readings instead of expecting
    // zero.
    const uint64_t before = BreadCrumbRing::Total();
    LOG(INFO) << "nobody keeps this";
    EXPECT_EQ(BreadCrumbRing::Total(), before);
}

} // namespace

/*
 * Checks that SetExtendedLogging raises two glog level flags, restores them from the environment
 * or to zero, and logs its state at each call. A sink registered for the length of each test
 * collects the lines to compare.
 */
#include "Utils/ExtendedLogging.h"

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The lock covers log calls from several threads. The length is passed on because the message need
// not end with a null character.
class CapturingSink : public google::LogSink {
public:
    void send(google::LogSeverity, const char*, const char*, int, const struct ::tm*, const char* message,
        size_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.emplace_back(message, length);
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

class ExtendedLoggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Variables from the caller's shell would otherwise change what switching off restores.
        unsetenv("GLOG_v");
        unsetenv("GLOG_logbuflevel");
        google::AddLogSink(&sink);
    }
    void TearDown() override
    {
        // glog keeps the bare pointer, so the sink must be unregistered before the fixture
        // destroys it.
        google::RemoveLogSink(&sink);
        FLAGS_v = 0;
        FLAGS_logbuflevel = 0;
    }
    CapturingSink sink;
};

} // namespace

TEST_F(ExtendedLoggingTest, OnWidensBothLevelsAndLogsEachTime)
{
    Zelmar::Ostrel::SetExtendedLogging(true);
    Zelmar::Ostrel::SetExtendedLogging(true);
    EXPECT_EQ(FLAGS_v, 4000);
    EXPECT_EQ(FLAGS_logbuflevel, -1);
    EXPECT_EQ(sink.lines, (std::vector<std::string> {"L1_DEBUG: Extended logs: on", "INFO: Extended logs: on",
                              "L1_DEBUG: Extended logs: on", "INFO: Extended logs: on"}));
}

TEST_F(ExtendedLoggingTest, OffRestoresTheEnvironmentOrZero)
{
    Zelmar::Ostrel::SetExtendedLogging(true);
    Zelmar::Ostrel::SetExtendedLogging(false);
    EXPECT_EQ(FLAGS_v, 0);
    EXPECT_EQ(FLAGS_logbuflevel, 0);

    setenv("GLOG_v", "29", 1);
    setenv("GLOG_logbuflevel", "1", 1);
    sink.lines.clear();
    Zelmar::Ostrel::SetExtendedLogging(false);
    EXPECT_EQ(FLAGS_v, 29);
    EXPECT_EQ(FLAGS_logbuflevel, 1);
    EXPECT_EQ(sink.lines, (std::vector<std::string> {"INFO: Extended logs: off"})) << "below 30 only the plain line";
}

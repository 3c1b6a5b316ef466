/*
 * Checks that the level setters write through to glog's own flags and that the reset calls take a
 * level from GLOG_v and GLOG_logbuflevel only when the text is a complete number that fits. Flags
 * and environment belong to the whole process, so the fixture saves the flags and clears both
 * variables before a test, then puts the flags back and clears the variables again. The
 * parameterised test fills the environment, sets known levels and only then resets, so an
 * untouched flag can be told from a replaced one.
 */
#include "base/LogControl/LogControl.h"

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace Logging = Zelmar::Logging;

namespace {

// Collects the text of every line glog hands out while it lives.
class CollectingSink : public google::LogSink {
public:
    // glog keeps the bare pointer, so the destructor has to unregister the sink before its members
    // go away.
    CollectingSink() { google::AddLogSink(this); }
    ~CollectingSink() override { google::RemoveLogSink(this); }

    using google::LogSink::send;
    void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
        size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The text comes with an explicit length, so it is copied by that length and not up to a
        // terminator.
        m_lines.emplace_back(message, length);
    }

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class LogControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_level = FLAGS_v;
        m_bufferLevel = FLAGS_logbuflevel;
        // A value inherited from the shell that runs the tests would otherwise decide the result,
        // above all in the Absent case.
        unsetenv("GLOG_v");
        unsetenv("GLOG_logbuflevel");
    }
    void TearDown() override
    {
        FLAGS_v = m_level;
        FLAGS_logbuflevel = m_bufferLevel;
        unsetenv("GLOG_v");
        unsetenv("GLOG_logbuflevel");
    }

private:
    int m_level = 0;
    int m_bufferLevel = 0;
};

TEST_F(LogControlTest, LevelsReachGlog)
{
    Logging::SetLogLevel(4000);
    Logging::SetLogBufLevel(-1);
    EXPECT_EQ(FLAGS_v, 4000);
    EXPECT_EQ(FLAGS_logbuflevel, -1);
}

TEST_F(LogControlTest, VerboseLinesFollowTheLevelAfterTheyWereFirstSeen)
{
    CollectingSink sink;
    // glog caches each VLOG site's level on first use; a change afterwards must still count.
    for (int level : {0, 4000, 0}) {
        // VLOG(3000) prints when the level is at least 3000, so only the middle pass writes. The
        // last pass shows that lowering the level silences a site that was already enabled.
        Logging::SetLogLevel(level);
        VLOG(3000) << "verbose at " << level;
    }
    EXPECT_EQ(sink.Lines(), std::vector<std::string>{"verbose at 4000"});
}

struct EnvironmentCase {
    // Becomes part of the test name, so gtest needs it unique and made of letters, digits or
    // underscores.
    const char* title;
    // Null: the variable is absent.
    const char* value;
    // True when both resets should return true and apply the level below; when false, that level
    // is not looked at.
    bool given;
    int level;
};

void PrintTo(const EnvironmentCase& environmentCase, std::ostream* out)
{
    *out << environmentCase.title;
}

class LogControlEnvironment : public LogControlTest, public ::testing::WithParamInterface<EnvironmentCase> {
};

TEST_P(LogControlEnvironment, ResetTakesTheEnvironmentsLevelOrChangesNothing)
{
    if (GetParam().value) {
        setenv("GLOG_v", GetParam().value, 1);
        setenv("GLOG_logbuflevel", GetParam().value, 1);
    }
    Logging::SetLogLevel(4000);
    Logging::SetLogBufLevel(-1);

    EXPECT_EQ(Logging::ResetLogLevelToEnvironment(), GetParam().given);
    EXPECT_EQ(Logging::ResetLogBufLevelToEnvironment(), GetParam().given);

    EXPECT_EQ(FLAGS_v, GetParam().given ? GetParam().level : 4000);
    EXPECT_EQ(FLAGS_logbuflevel, GetParam().given ? GetParam().level : -1);
}

// "12x" must not pass as 12, and 99999999999 does not fit a 32-bit int. "0" counts as given, so
// success cannot be judged by a non-zero level.
INSTANTIATE_TEST_SUITE_P(Cases, LogControlEnvironment,
    ::testing::Values(EnvironmentCase{"Absent", nullptr, false, 0}, EnvironmentCase{"Empty", "", false, 0},
        EnvironmentCase{"Number", "7", true, 7}, EnvironmentCase{"Zero", "0", true, 0},
        EnvironmentCase{"Negative", "-1", true, -1}, EnvironmentCase{"NotANumber", "verbose", false, 0},
        EnvironmentCase{"TrailingText", "12x", false, 0},
        EnvironmentCase{"TooLarge", "99999999999", false, 0}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return info.param.title; });

} // namespace

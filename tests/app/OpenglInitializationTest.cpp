/*
 * Checks how start-up reacts to the result of an OpenGL check, which is passed in as a function so
 * that no real driver is needed. A result of 0 goes on, 2 asks the lifetime manager for a restart
 * with software rendering unless that is already on, and an exception is logged and swallowed. The
 * last test runs the real check.
 */
#include "Utils/OpenglInitialization.h"

#include "support/LogCapture.h"

#include <QColor>
#include <QFont>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using namespace Zelmar;
using ::testing::_;
using ::testing::StrictMock;

namespace {

class MockLifetimeManager : public App::ILifetimeManager {
public:
    MOCK_METHOD(void, start, (), (override));
    MOCK_METHOD(bool, isStarted, (), (const, override));
    MOCK_METHOD(bool, tryToRestart, (App::WorkingMode, const std::string&, std::string), (override));
    MOCK_METHOD(bool, tryToQuit, (), (override));
    MOCK_METHOD(bool, isQuitting, (), (const, override));
    MOCK_METHOD(void, addOnStartCallback, (const std::function<void()>&), (override));
    MOCK_METHOD(void, RegisterEventHandler, (App::ILifetimeObserver*), (override));
    MOCK_METHOD(void, UnregisterEventHandler, (App::ILifetimeObserver*), (override));
};

class MockSplash : public App::ISplash {
public:
    MOCK_METHOD(void, Show, (), (override));
    MOCK_METHOD(void, Hide, (), (override));
    MOCK_METHOD(void, SetText, (const std::string&), (override));
    MOCK_METHOD(void, SetTextColor, (const QColor&), (override));
    MOCK_METHOD(void, SetFont, (const QFont&), (override));
};

class OpenglInitializationTest : public ::testing::Test {
protected:
    // The variable belongs to the whole process, so it is cleared before and after each test; a
    // leftover value would make the restart test take the other branch.
    void SetUp() override { unsetenv("LIBGL_ALWAYS_SOFTWARE"); }
    void TearDown() override { unsetenv("LIBGL_ALWAYS_SOFTWARE"); }

    // Strict mocks fail on a call nobody expected. That is how the tests without a tryToRestart
    // expectation prove that no restart is asked for.
    std::shared_ptr<StrictMock<MockLifetimeManager>> lifetime = std::make_shared<StrictMock<MockLifetimeManager>>();
    std::shared_ptr<StrictMock<MockSplash>> splash = std::make_shared<StrictMock<MockSplash>>();
};

} // namespace

TEST_F(OpenglInitializationTest, WorkingOpenglShowsTheSplashAndGoesOn)
{
    EXPECT_CALL(*splash, Show());
    InitializeOpengl(lifetime, splash, [] { return 0; });
}

TEST_F(OpenglInitializationTest, BrokenOpenglRestartsWithSoftwareRendering)
{
    EXPECT_CALL(*splash, Show());
    EXPECT_CALL(*lifetime, tryToRestart(App::WorkingMode::SoftwareOpenGL, "", "")).WillOnce(::testing::Return(true));
    InitializeOpengl(lifetime, splash, [] { return 2; });
}

TEST_F(OpenglInitializationTest, BrokenSoftwareRenderingDoesNotRestartAgain)
{
    // Stands for a process that already renders in software: a second restart would end in the
    // same failure and could repeat for ever.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    TestSupport::LogCapture capture;
    EXPECT_CALL(*splash, Show());
    InitializeOpengl(lifetime, splash, [] { return 2; });
    EXPECT_EQ(capture.Count(google::GLOG_ERROR, "not even with software rendering"), 1);
}

TEST_F(OpenglInitializationTest, AnExceptionIsLoggedAndStartUpGoesOn)
{
    TestSupport::LogCapture capture;
    // The splash has no expectation here, so showing it after the exception would fail the test.
    EXPECT_NO_THROW(InitializeOpengl(lifetime, splash, []() -> int { throw std::runtime_error("no display"); }));
    EXPECT_EQ(capture.Count(google::GLOG_ERROR, "Error InitializeOpengl: "), 1);
    EXPECT_EQ(capture.Count(google::GLOG_ERROR, "no display"), 1);
    EXPECT_NO_THROW(DeinitializeOpengl());
}

TEST_F(OpenglInitializationTest, CheckGivesAKnownStatus)
{
    const int status = CheckOpengl();
    // The result depends on the machine, so both values are accepted.
    EXPECT_TRUE(status == 0 || status == 2) << status;
}

/*
 * Checks that an environment variable decides whether a connection checker is replaced by a
 * simulated one, and that a null test is refused.
 */
#include "app/AppFramework/ConnectionTest.h"
#include "app/AppFramework/Testing.h"

#include <gmock/gmock.h>

#include <cstdlib>

using namespace Zelmar::App;

namespace {

class RealChecker : public IInternetConnectionChecker {
public:
    bool IsConnected() const override { return true; }
};

struct EnvironmentCase {
    const char* value; // null: unset
    bool replaced;
    bool connected;
};

class ConnectionTestReplacement : public ::testing::TestWithParam<EnvironmentCase> {
protected:
    // The environment belongs to the whole process, so a value left set would reach later tests.
    void TearDown() override { unsetenv(ConnectionTest::EnvironmentVariable); }
};

TEST_P(ConnectionTestReplacement, FollowsTheEnvironment)
{
    if (GetParam().value) {
        setenv(ConnectionTest::EnvironmentVariable, GetParam().value, 1);
    } else {
        unsetenv(ConnectionTest::EnvironmentVariable);
    }
    const auto real = std::make_shared<RealChecker>();
    const auto used = ConnectionTest().replaceIfNeeded(real);
    ASSERT_TRUE(used);
    // Compares pointers, since for "online" the replacement also reports connected and the answer
    // alone could not tell it from the real checker.
    EXPECT_EQ(used != real, GetParam().replaced);
    EXPECT_EQ(used->IsConnected(), GetParam().connected);
}

// An unknown value such as "sometimes" acts like an unset variable and keeps the real checker.
INSTANTIATE_TEST_SUITE_P(Values, ConnectionTestReplacement,
    ::testing::Values(EnvironmentCase { nullptr, false, true }, EnvironmentCase { "offline", true, false },
        EnvironmentCase { "online", true, true }, EnvironmentCase { "sometimes", false, true }));

TEST(Testing, NullTestIsRefused)
{
    Testing testing(nullptr);
    EXPECT_THROW(testing.addTest(std::shared_ptr<ITest>()), std::logic_error);
    testing.addTest(std::make_shared<ConnectionTest>());
    // A count of 1 shows that the refused null left no entry behind.
    EXPECT_EQ(testing.GetTestCount(), 1u);
}

} // namespace

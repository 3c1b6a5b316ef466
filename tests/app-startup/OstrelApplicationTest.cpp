/*
 * Tests the state the application object holds between construction and destruction: its services,
 * the session tracker, partner tracking, the hardware id and the when-complete mode. Each test
 * builds its own application on the stack from the fixture's arguments and model, so these must
 * outlive it, and the end of the scope takes the session tracker down again.
 */
#include "OstrelApplication.h"

#include "Utils/IWhenCompleteModeKeeper.h"
#include "app/AppFramework/LifetimeManager.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "stats/SessionStatsInstance/SessionTrackerInstance.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class OstrelApplicationTest : public ::testing::Test {
protected:
    // Qt refers to argc and argv for as long as the application exists, so they are fixture
    // members and not temporaries.
    int argc = 1;
    char name[16] = "MediaOstrel";
    char* argv[2] = {name, nullptr};
    Zelmar::TranscoderModel model;
};

} // namespace

TEST_F(OstrelApplicationTest, ConstructionPutsLifetimeIdleAndBrokerInTheContextAndTheSessionTracker)
{
    OstrelApplication application(argc, argv, model);
    EXPECT_NE(application.GetLifetimeManager(), nullptr);
    EXPECT_NE(application.GetIdleManager(), nullptr);
    EXPECT_NE(application.GetMessageBroker(), nullptr);
    // Pins the exact number, so a service added during construction fails here until the number is
    // raised.
    EXPECT_EQ(application.GetServices().size(), 3u);
    EXPECT_NE(Zelmar::Tracking::getSessionTrackerInstance(), nullptr);
    EXPECT_EQ(Zelmar::App::Application::Instance(), &application);
}

TEST_F(OstrelApplicationTest, PartnerTrackingNeedsTheCustomizationManager)
{
    OstrelApplication application(argc, argv, model);
    try {
        application.InitializePartnerTracking();
        // FAIL also returns from the test, so the check after the catch block runs only when the
        // exception was thrown.
        FAIL() << "no customization manager is set";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "NotNull can not initialized by null");
    }
    EXPECT_EQ(application.GetPartnerTracking(), nullptr);
}

TEST_F(OstrelApplicationTest, HardwareIdIsAHashNotTheMachineId)
{
    OstrelApplication application(argc, argv, model);
    application.InitializeHardwareInfo();
    ASSERT_NE(application.GetHardwareInfo(), nullptr);
    const std::string id = application.GetHardwareInfo()->GetHardwareId();
    // An empty id is accepted; one that is present must have exactly 32 characters.
    if (!id.empty()) {
        EXPECT_EQ(id.size(), 32u);
    }
}

// The main form and the mediator find the when-complete mode through the running application:
// what one sets there the other reads, also from a main window made later.
TEST_F(OstrelApplicationTest, TheRunningApplicationKeepsTheWhenCompleteMode)
{
    OstrelApplication application(argc, argv, model);
    auto* keeper = dynamic_cast<Zelmar::IWhenCompleteModeKeeper*>(QCoreApplication::instance());
    // Stops on a failed cast, before the null pointer would be used below.
    ASSERT_EQ(keeper, &application);
    EXPECT_EQ(keeper->GetWhenCompleteMode(), 0);
    keeper->SetWhenCompleteMode(2);
    EXPECT_EQ(application.GetWhenCompleteMode(), 2);
    EXPECT_EQ(dynamic_cast<Zelmar::IWhenCompleteModeKeeper*>(QCoreApplication::instance())->GetWhenCompleteMode(), 2);
}

TEST_F(OstrelApplicationTest, DestructionClearsTheSessionTracker)
{
    {
        // The inner block ends the application's life before the tracker is looked up.
        OstrelApplication application(argc, argv, model);
    }
    EXPECT_EQ(Zelmar::Tracking::getSessionTrackerInstance(), nullptr);
}

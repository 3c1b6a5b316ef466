/*
 * Checks that an ExtensionManager builds its extensions as services arrive in a context, and that
 * a LifetimeManager starts them. The fake extensions write to one shared journal when they are
 * made, started or destroyed, so a test can compare the exact order of events. A service reaches
 * the manager through the context's setters, and an extension is made only when the services its
 * Creator lists are present. The last test uses a LifetimeManager alone to check its start, quit
 * and restart states.
 */
#include "app/AppFramework/ExtensionManager.h"
#include "app/AppFramework/IGateway.h"
#include "app/AppFramework/LifetimeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zelmar::App;
using Zelmar::ExternalStimulus::IGateway;

namespace {

// Shared by the extensions of this file and outlives each test. Extensions destroyed at the end of
// one test still write here, which is why SetUp clears it.
std::vector<std::string> journal;

class Gateway : public IGateway {
public:
    void Stimulate(const Zelmar::ExternalStimulus::Action&) override {}
    void Reset() override {}
    bool IsBlocked(const std::string&) override { return false; }
};

class HardwareInfo : public IHardwareInfo {
public:
    std::string GetHardwareId() const override { return "id"; }
};

// Needs only the gateway.
class GatewayExtension : public Extension {
public:
    explicit GatewayExtension(const std::shared_ptr<IGateway>&) { journal.push_back("made gateway"); }
    // Only this extension records its destruction, which lets a test see when the last reference
    // to it goes.
    ~GatewayExtension() override { journal.push_back("gone gateway"); }
    void onStart() override { journal.push_back("start gateway"); }
};

// Needs the gateway and the hardware information.
class BothExtension : public Extension {
public:
    // Takes two services, so setting the gateway alone must not create it.
    BothExtension(const std::shared_ptr<IGateway>&, const std::shared_ptr<IHardwareInfo>&) { journal.push_back("made both"); }
    void onStart() override { journal.push_back("start both"); }
};

using Manager = ExtensionManager<Helpers::Creator<GatewayExtension, std::shared_ptr<IGateway>>,
    Helpers::Creator<BothExtension, std::shared_ptr<IGateway>, std::shared_ptr<IHardwareInfo>>>;

class Context : public ITopManager {
};

class ExtensionManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal.clear();
        // The lifetime goes into the context before a test builds its Manager, so that
        // lifetime->start() can reach the extensions.
        context.SetLifetimeManager(lifetime);
    }
    Context context;
    std::shared_ptr<LifetimeManager> lifetime = std::make_shared<LifetimeManager>();
};

} // namespace

TEST_F(ExtensionManagerTest, MakesEachExtensionOnceItsServicesAreAllSetAndStartsThemInOrder)
{
    Manager manager(context);
    auto gateway = std::make_shared<Gateway>();
    context.SetExternalStimulusGateway(gateway);
    EXPECT_EQ(journal, (std::vector<std::string> {"made gateway"}));
    // The pointer is unchanged, so the journal must stay at one entry.
    context.SetExternalStimulusGateway(gateway);
    EXPECT_EQ(journal.size(), 1u) << "the same object again makes nothing";

    context.SetHardwareInfo(std::make_shared<HardwareInfo>());
    lifetime->start();
    // The second start adds no entries: the journal below holds one start line for each extension,
    // in the order of the Manager's Creator list.
    lifetime->start();
    EXPECT_EQ(journal, (std::vector<std::string> {"made gateway", "made both", "start gateway", "start both"}));
}

TEST_F(ExtensionManagerTest, GatewaySetBeforeTheManagerIsStillDelivered)
{
    context.SetExternalStimulusGateway(std::make_shared<Gateway>());
    Manager manager(context);
    EXPECT_EQ(journal, (std::vector<std::string> {"made gateway"}));
    EXPECT_NE(manager.GetExtension<GatewayExtension>(), nullptr);
    // No hardware information was set, so this extension does not exist yet and the lookup gives
    // null.
    EXPECT_EQ(manager.GetExtension<BothExtension>(), nullptr);
}

TEST_F(ExtensionManagerTest, ReplacingAServiceMakesFreshExtensionsAndAnEmptyOneKeepsThem)
{
    Manager manager(context);
    context.SetExternalStimulusGateway(std::make_shared<Gateway>());
    auto first = manager.GetExtension<GatewayExtension>();
    context.SetExternalStimulusGateway(std::make_shared<Gateway>());
    EXPECT_NE(manager.GetExtension<GatewayExtension>(), first);
    // The manager has already moved on to the new extension, so this was the last reference to the
    // old one. That is why "gone gateway" comes third, after both "made gateway" entries.
    first.reset();
    EXPECT_EQ(journal, (std::vector<std::string> {"made gateway", "made gateway", "gone gateway"}));

    auto current = manager.GetExtension<GatewayExtension>();
    // An empty service neither creates an extension nor drops the present one, so the lookup still
    // returns the same object.
    context.SetExternalStimulusGateway(nullptr);
    EXPECT_EQ(manager.GetExtension<GatewayExtension>(), current);
}

TEST_F(ExtensionManagerTest, UnregistersFromContextAndLifetimeWhenDestroyed)
{
    {
        // Lives only inside this block. The later gateway and start must find no trace of it, or
        // they would call a destroyed manager.
        Manager manager(context);
    }
    context.SetExternalStimulusGateway(std::make_shared<Gateway>());
    lifetime->start();
    EXPECT_TRUE(journal.empty());
}

TEST(LifetimeManager, StartsOnceQuitsOnceAndRestartRemembersTheMode)
{
    LifetimeManager lifetime;
    int callbacks = 0;
    lifetime.addOnStartCallback([&] { ++callbacks; });
    EXPECT_FALSE(lifetime.isStarted());
    lifetime.start();
    lifetime.start();
    EXPECT_TRUE(lifetime.isStarted());
    EXPECT_EQ(callbacks, 1);
    // The start has already happened, so the counter goes from 1 to 2 inside this call.
    lifetime.addOnStartCallback([&] { ++callbacks; });
    EXPECT_EQ(callbacks, 2) << "a callback added after the start runs at once";

    // An accepted restart also begins quitting and stores the mode. The second request below is
    // then turned down.
    EXPECT_TRUE(lifetime.tryToRestart(WorkingMode::SoftwareOpenGL, "", ""));
    EXPECT_TRUE(lifetime.isQuitting());
    EXPECT_TRUE(lifetime.IsRestartRequested());
    EXPECT_EQ(lifetime.RestartMode(), WorkingMode::SoftwareOpenGL);
    EXPECT_FALSE(lifetime.tryToRestart(WorkingMode::Normal, "", "")) << "already on the way out";
}

/*
 * Tests the program's IPC endpoint from the client's side: calls go through a socket to a
 * controller in the same process, and their effects are checked on the GUI thread. A tab switch
 * has two stages, an immediate answer and a task queued for the GUI event loop, so tests look at
 * the state before and after running events. Further groups cover controllers that cannot be set
 * up or started, the factory that keeps one controller, and link decorators that depend on the
 * controller's protocol. Factory tests call Initialize at both ends because the instance is shared
 * by the whole process.
 */
#include "IPCTestSupport.h"

#include "IPC/IPCFactory.h"
#include "IPC/IPCLinksDecorator.h"
#include "IPC/InitIPCControllerException.h"
#include "Presets/PresetsTabSwitcher.h"
#include "app/AppRegistry/IApplicationRegistryProvider.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Zelmar;
using namespace Zelmar::IpcTest;
using Zelmar::Ostrel::IPCController;
using Zelmar::Ostrel::IPCFactory;

namespace {

std::shared_ptr<App::IApplicationRegistryProvider> Registry()
{
    return App::CreateApplicationRegistryProvider(App::ParsingOptions {});
}

class IPCControllerTest : public ::testing::Test {
protected:
    // The switcher is created but not handed to the controller; tests that want switching call
    // SetPresetsController themselves. The folder is checked first because the socket is placed
    // with its help, which keeps this endpoint apart from others.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        controller = std::make_unique<IPCController>(
            managers.customization, managers.lookAndFeel, managers.links, nullptr, nullptr, Registry());
        presets = std::make_shared<PresetsTabSwitcher>(&panel);
        StartOnOwnSocket(*controller, folder);
    }

    QTemporaryDir folder;
    Managers managers;
    QWidget panel;
    std::unique_ptr<IPCController> controller;
    std::shared_ptr<PresetsTabSwitcher> presets;
};

TEST_F(IPCControllerTest, ReportsVersionOneAndServesItsCommandUnderIt)
{
    const UniqueIPC::ApiVersion version = controller->GetApiVersion();
    EXPECT_EQ(version, UniqueIPC::ApiVersion(1, 0, 0, 0, ""));
    // Commands are looked up by version and name together, so the same name under another version
    // would not be found.
    EXPECT_TRUE(controller->GetProtocol()->GetInvokerStorage()->HasCommand({ version, "OnSwitchPresetTab" }));
    EXPECT_TRUE(CallEndpoint(*controller, "OnPing", {}).answer.accepted);
}

struct TabCase {
    const char* name;
    std::vector<std::string> arguments;
    int expectedTab; // -1: no switch
};

class SwitchPresetTab : public IPCControllerTest, public ::testing::WithParamInterface<TabCase> { };

// Each row makes one call and follows it through both stages: the answer given while the GUI
// thread waits, then the switch made by its event loop.
TEST_P(SwitchPresetTab, AnswersAtOnceWhetherATabWillShowAndSwitchesOnTheGuiThread)
{
    controller->SetPresetsController(presets);
    QSignalSpy switched(presets.get(), &PresetsTabSwitcher::PresetsTabSwitched);
    // A tab other than the target first, so a switch is seen whatever the target.
    presets->SwitchPresetsTab("AudioTab");
    presets->SwitchPresetsTab("PhotoTab");
    // Forgets the two preparing switches, so the spy counts only what the call causes. The images
    // tab stays current, which is the tab the failing rows must still find at the end.
    switched.clear();

    const UniqueIPC::ClientResult result = CallEndpoint(*controller, "OnSwitchPresetTab", GetParam().arguments);
    ASSERT_TRUE(result.answered) << result.error;
    // Accepted says that the command was found and handled; result is the handler's own yes or no.
    // A wrong tab name is therefore accepted with a false result.
    EXPECT_TRUE(result.answer.accepted);
    // A name that switches nothing is an error to the caller, not a success.
    EXPECT_EQ(result.answer.result, GetParam().expectedTab >= 0);
    // The answer came while this (GUI) thread was blocked in the call: nothing switched yet.
    EXPECT_EQ(switched.count(), 0);

    // The task queued on the GUI thread runs with the next events.
    ProcessEventsUntil([&] { return switched.count() > 0; }, GetParam().expectedTab < 0 ? 200 : 5000);
    // The absence of a switch cannot be waited for, so failing rows run events for a fixed 200 and
    // then look. The others stop at the first switch and use 5000 only as a limit.
    if (GetParam().expectedTab < 0) {
        EXPECT_EQ(switched.count(), 0);
        EXPECT_EQ(presets->GetCurrentTab(), PresetsTabSwitcher::ImagesTab);
    } else {
        ASSERT_EQ(switched.count(), 1);
        EXPECT_EQ(switched.at(0).at(0).toInt(), GetParam().expectedTab);
        EXPECT_EQ(presets->GetCurrentTab(), GetParam().expectedTab);
    }
}

// Names must match exactly, including case, and there must be exactly one argument: two valid
// names together are refused as well. The names differ from the tabs they open, as VideoTab leads
// to PopularTab and PhotoTab to ImagesTab.
INSTANTIATE_TEST_SUITE_P(Tabs, SwitchPresetTab,
    ::testing::Values(TabCase { "Video", { "VideoTab" }, PresetsTabSwitcher::PopularTab },
        TabCase { "Audio", { "AudioTab" }, PresetsTabSwitcher::AudioTab },
        // Already on the images tab: switching there again is still a switch.
        TabCase { "Photo", { "PhotoTab" }, PresetsTabSwitcher::ImagesTab }, TabCase { "WrongCase", { "videotab" }, -1 },
        TabCase { "OtherName", { "DevicesTab" }, -1 }, TabCase { "Empty", { "" }, -1 },
        TabCase { "NoArgument", {}, -1 }, TabCase { "TwoArguments", { "VideoTab", "AudioTab" }, -1 }),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

TEST_F(IPCControllerTest, SwitchWithoutPresetsControllerAnswersFalseAndDoesNothing)
{
    const UniqueIPC::ClientResult result = CallEndpoint(*controller, "OnSwitchPresetTab", { "AudioTab" });
    ASSERT_TRUE(result.answered) << result.error;
    EXPECT_FALSE(result.answer.result);
    QCoreApplication::processEvents();
    // PopularTab is where a new switcher starts, so this shows that nothing moved.
    EXPECT_EQ(presets->GetCurrentTab(), PresetsTabSwitcher::PopularTab);
}

TEST_F(IPCControllerTest, PresetsControllerWithoutPanelIgnoresTheSwitch)
{
    auto orphan = std::make_shared<PresetsTabSwitcher>(nullptr);
    controller->SetPresetsController(orphan);
    QSignalSpy switched(orphan.get(), &PresetsTabSwitcher::PresetsTabSwitched);
    // The answer is given from the name and the presence of a presets controller, before the
    // switch is tried. It is true here although the switch then finds no panel and has no effect.
    EXPECT_TRUE(CallEndpoint(*controller, "OnSwitchPresetTab", { "AudioTab" }).answer.result);
    // The condition never holds, so events run for the whole period and a late switch would still
    // be seen.
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(switched.count(), 0);
}

TEST_F(IPCControllerTest, ASwitchStillQueuedWhenTheControllerGoesNeverRuns)
{
    controller->SetPresetsController(presets);
    QSignalSpy switched(presets.get(), &PresetsTabSwitcher::PresetsTabSwitched);
    ASSERT_TRUE(CallEndpoint(*controller, "OnSwitchPresetTab", { "AudioTab" }).answer.result);
    // This share keeps the protocol alive past the controller, so the server can still be called
    // below.
    const std::shared_ptr<App::IPCBaseProtocol> protocol = controller->GetProtocol();
    // The switch is queued and already answered with true, but no events have run yet. Destroying
    // the controller at this point must cancel it.
    controller.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(switched.count(), 0);

    // The protocol outlives the controller: a later call is refused, not run on a dead object.
    const UniqueIPC::ClientResult late = UniqueIPC::IpcClient::Call(
        protocol->GetServerName(), { Ostrel::ProgramIpcApiVersion(), "OnSwitchPresetTab", { "AudioTab" } }, 5000);
    ASSERT_TRUE(late.answered) << late.error;
    // The server still replies, but the command no longer has a handler behind it. After
    // StopCommunication, by contrast, there is no reply at all.
    EXPECT_FALSE(late.answer.accepted);
}

TEST_F(IPCControllerTest, NothingIsHandledAfterCommunicationStops)
{
    controller->SetPresetsController(presets);
    controller->StopCommunication();
    EXPECT_FALSE(CallEndpoint(*controller, "OnSwitchPresetTab", { "AudioTab" }).answered);
    QCoreApplication::processEvents();
    EXPECT_EQ(presets->GetCurrentTab(), PresetsTabSwitcher::PopularTab);
}

// Each flag tells whether that manager is passed; false passes a null pointer. Every row leaves
// out exactly one, so each is shown to be required on its own.
struct MissingManager {
    const char* name;
    bool customization;
    bool lookAndFeel;
    bool links;
};

class IPCControllerWithoutManager : public ::testing::TestWithParam<MissingManager> { };

TEST_P(IPCControllerWithoutManager, HasNoEndpointAndSaysSo)
{
    // Capturing has to begin before the controller is built, because the warning comes from its
    // constructor.
    TestSupport::LogCapture log;
    Managers managers;
    IPCController controller(GetParam().customization ? managers.customization : nullptr,
        GetParam().lookAndFeel ? managers.lookAndFeel : nullptr, GetParam().links ? managers.links : nullptr, nullptr,
        nullptr, Registry());
    EXPECT_EQ(controller.GetProtocol(), nullptr);
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "Error init IPC"), 1);
    // Starting without a protocol must be harmless, and the version can still be asked for, since
    // neither depends on an endpoint.
    controller.StartCommunication();
    EXPECT_EQ(controller.GetApiVersion(), UniqueIPC::ApiVersion(1, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Managers, IPCControllerWithoutManager,
    ::testing::Values(MissingManager { "Customization", false, true, true },
        MissingManager { "LookAndFeel", true, false, true }, MissingManager { "Links", true, true, false }),
    [](const ::testing::TestParamInfo<MissingManager>& info) { return std::string(info.param.name); });

TEST(IPCControllerStart, FailedStartIsLoggedAndTheProgramGoesOn)
{
    QTemporaryDir folder;
    Managers managers;
    IPCController first(managers.customization, managers.lookAndFeel, managers.links, nullptr, nullptr, Registry());
    StartOnOwnSocket(first, folder);
    IPCController second(managers.customization, managers.lookAndFeel, managers.links, nullptr, nullptr, Registry());
    // Both controllers now claim one server name, which the first is already serving, so the
    // second start has to fail.
    second.GetProtocol()->SetServerName(first.GetProtocol()->GetServerName());
    TestSupport::LogCapture log;
    second.StartCommunication();
    EXPECT_FALSE(second.GetProtocol()->IsCommunicating());
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "Error StartCommunication IPC: "), 1);
    // The failed start must not have taken the name away from the running server.
    EXPECT_TRUE(CallEndpoint(first, "OnPing", {}).answer.accepted);
}

TEST(IPCFactoryController, MakesOneControllerAndKeepsIt)
{
    IPCFactory::Initialize(Registry());
    IPCFactory* factory = IPCFactory::Instance();
    Managers managers;
    factory->CreateIPCController(managers.customization, managers.lookAndFeel, managers.links, nullptr);
    const std::shared_ptr<Ostrel::IIPCController> first = factory->GetIPCController().lock();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetProtocol(), nullptr);
    // With a controller in place the second call changes nothing; holders of the first one keep a
    // valid object.
    factory->CreateIPCController(managers.customization, managers.lookAndFeel, managers.links, nullptr);
    EXPECT_EQ(factory->GetIPCController().lock(), first);
    factory->ResetIPCController();
    // The local first still keeps the controller alive, so a weak pointer to it would not be
    // expired. Both an emptied factory and one that still refers to the same controller pass; a
    // different controller would not.
    EXPECT_TRUE(factory->GetIPCController().expired() || factory->GetIPCController().lock() == first);
    IPCFactory::Initialize(Registry());
}

TEST(IPCFactoryController, AfterAFailedAttemptTheNextOneTriesAgain)
{
    IPCFactory::Initialize(Registry());
    IPCFactory* factory = IPCFactory::Instance();
    Managers managers;
    // The missing links manager makes this attempt fail. The factory keeps no half-made
    // controller, which would otherwise block the next attempt as an existing one does.
    factory->CreateIPCController(managers.customization, managers.lookAndFeel, nullptr, nullptr);
    EXPECT_TRUE(factory->GetIPCController().expired());
    factory->CreateIPCController(managers.customization, managers.lookAndFeel, managers.links, nullptr);
    EXPECT_FALSE(factory->GetIPCController().expired());
    IPCFactory::Initialize(Registry());
}

// A build whose configuration names no interaction id: the endpoint cannot be named.
class NamelessCustomization : public App::CustomizationManager {
public:
    NamelessCustomization()
        : CustomizationManager("VideoOstrelCustom.ini", nullptr, nullptr, nullptr, 0)
    {
    }
    std::string GetApplicationInteractionId() const override { return std::string(); }
};

TEST(IPCFactoryController, FailedSetUpIsLoggedWithItsCauseAndLeavesNoController)
{
    IPCFactory::Initialize(Registry());
    IPCFactory* factory = IPCFactory::Instance();
    Managers managers;
    // Unlike a missing manager, which leaves a controller without a protocol, this cause makes the
    // constructor throw. The factory catches the exception and logs its text, so its callers see
    // only an empty pointer.
    EXPECT_THROW(IPCController(std::make_shared<NamelessCustomization>(), managers.lookAndFeel, managers.links, nullptr,
                     nullptr, Registry()),
        Ostrel::InitIPCControllerException);
    // Starts after the direct construction, so the count below covers the factory's attempt alone.
    TestSupport::LogCapture log;
    factory->CreateIPCController(
        std::make_shared<NamelessCustomization>(), managers.lookAndFeel, managers.links, nullptr);
    EXPECT_TRUE(factory->GetIPCController().expired());
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "Error init IPC: the application has no interaction id"), 1);
    // The cause is mended: the next attempt makes the controller.
    factory->CreateIPCController(managers.customization, managers.lookAndFeel, managers.links, nullptr);
    EXPECT_FALSE(factory->GetIPCController().expired());
    IPCFactory::Initialize(Registry());
}

// ---- links ------------------------------------------------------------------------------------

TEST(IPCLinksDecorator, GeneratesAlwaysAndOpensOnlyOnceItHasAProtocol)
{
    TestSupport::LogCapture log;
    auto links = std::make_shared<RecordingLinks>();
    Ostrel::IPCLinksDecorator decorator(links);
    EXPECT_EQ(decorator.GetUrl(QStringLiteral("help")), links->GetUrl(QStringLiteral("help")));
    EXPECT_EQ(decorator.GenerateUrl(QStringLiteral("buy"), { { QStringLiteral("a"), QStringLiteral("1") } }),
        links->GenerateUrl(QStringLiteral("buy"), { { QStringLiteral("a"), QStringLiteral("1") } }));
    EXPECT_FALSE(decorator.OpenUrl(QStringLiteral("https://example.org/x")));
    EXPECT_FALSE(decorator.OpenUrl(static_cast<URLKeys>(3)));
    // One warning for each refused OpenUrl, the text form and the key form. The empty protocol set
    // further down adds the third.
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "Error init IPCLinksDecorator"), 2);
    EXPECT_TRUE(links->Opened().empty());

    auto protocol = std::make_shared<App::IPCBaseProtocol>(QStringLiteral("links"), Ostrel::ProgramIpcApiVersion());
    decorator.SetProtocol(protocol);
    // An empty protocol afterwards keeps the working one.
    decorator.SetProtocol(nullptr);
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "Error init IPCLinksDecorator"), 3);
    // The protocol has not been started; for opening links it is enough that it exists.
    EXPECT_TRUE(decorator.OpenUrl(QStringLiteral("https://example.org/x")));
    EXPECT_TRUE(decorator.OpenUrl(static_cast<URLKeys>(3)));
    EXPECT_EQ(
        links->Opened(), (std::vector<QString> { QStringLiteral("https://example.org/x"), QStringLiteral("key 3") }));

    // Once the protocol is gone (shutdown), links are no longer opened on its behalf.
    protocol.reset();
    EXPECT_FALSE(decorator.OpenUrl(QStringLiteral("https://example.org/y")));
}

TEST(IPCLinksDecoratorEmpty, ForwardsEverythingAndIgnoresTheProtocol)
{
    auto links = std::make_shared<RecordingLinks>();
    // This variant needs no protocol: the link opens although the only one it was given is null.
    Ostrel::IPCLinksDecoratorEmpty decorator(links);
    decorator.SetProtocol(nullptr);
    EXPECT_EQ(decorator.GetUrl(static_cast<URLKeys>(5)), links->GetUrl(static_cast<URLKeys>(5)));
    EXPECT_TRUE(decorator.OpenUrl(QStringLiteral("https://example.org/z")));
    EXPECT_EQ(links->Opened(), std::vector<QString> { QStringLiteral("https://example.org/z") });
}

TEST(IPCFactoryLinks, DecoratorMadeBeforeTheControllerIsHandedItsProtocol)
{
    IPCFactory::Initialize(Registry());
    IPCFactory* factory = IPCFactory::Instance();
    Managers managers;
    factory->CreateLinksDecorator(managers.links);
    const auto decorator = factory->GetLinksDecorator().lock();
    ASSERT_NE(decorator, nullptr);
    // A decorator already exists, so this call and its other links object are ignored; callers
    // holding the first one stay connected.
    factory->CreateLinksDecorator(std::make_shared<RecordingLinks>());
    EXPECT_EQ(factory->GetLinksDecorator().lock(), decorator);
    EXPECT_FALSE(decorator->OpenUrl(QStringLiteral("https://example.org/early")));

    // Creating the controller also passes its protocol to the waiting decorator, so the same
    // object that refused the early link opens the late one.
    factory->CreateIPCController(managers.customization, managers.lookAndFeel, managers.links, nullptr);
    ASSERT_FALSE(factory->GetIPCController().expired());
    EXPECT_TRUE(decorator->OpenUrl(QStringLiteral("https://example.org/late")));
    EXPECT_EQ(managers.links->Opened(), std::vector<QString> { QStringLiteral("https://example.org/late") });
    factory->ResetLinksDecorator();
    // The local decorator still owns the object, so expired can only mean that the factory now
    // hands out an empty pointer.
    EXPECT_TRUE(factory->GetLinksDecorator().expired());
    IPCFactory::Initialize(Registry());
}

} // namespace

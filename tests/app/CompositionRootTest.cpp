/*
 * Checks how the program's objects are wired together. GetContainer builds a Hypodermic container
 * on the first call, stores it and hands it out until ResetContainer drops it; the fixture resets
 * it around each of its tests. The first group of tests resolves types from that container and
 * compares pointers to prove that they are shared. The later ones build the factories and the
 * interactor by hand, with mocks or small containers, to show what happens when a registration is
 * missing.
 */
#include "CompositionRoot/AdaptersFactory.h"
#include "CompositionRoot/ApplicationInteractor.h"
#include "CompositionRoot/ApplicationPresenter.h"
#include "CompositionRoot/Container.h"
#include "CompositionRoot/UseCasesFactory.h"

#include "app/AppCore/CustomizationManager.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "components/Editor/IEditorCollectionInteractor.h"
#include "components/Gui/GUIContainer.h"
#include "components/Gui/IMainWindow.h"
#include "components/Gui/MainWindowAdapter.h"
#include "components/Gui/MainWindowPresenter.h"
#include "components/Items/IItemCollectionInteractor.h"
#include "components/Subtitles/IStatisticTrackerAdapter.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace Zelmar::Ostrel;
using ::testing::HasSubstr;
using ::testing::Return;
using ::testing::StartsWith;

namespace {

// Left out of every registration on purpose; its name must turn up in the resolution error.
class Unregistered { };

// Each call makes a new object, so comparing pointers tells which manager a container was built
// with.
std::shared_ptr<Zelmar::App::ICustomizationManager> MakeCustomization()
{
    return std::make_shared<Zelmar::App::CustomizationManager>("VideoOstrelCustom.ini", nullptr, nullptr, nullptr, 0);
}

// Every test starts and ends without a stored container, also when the whole suite runs in one
// process.
class CompositionRootTest : public ::testing::Test {
protected:
    void SetUp() override { ResetContainer(); }
    void TearDown() override { ResetContainer(); }

    std::shared_ptr<Zelmar::App::ICustomizationManager> customization = MakeCustomization();
};

TEST_F(CompositionRootTest, SecondCallGivesTheSameContainerAndIgnoresItsArgument)
{
    const auto first = GetContainer(customization);
    ASSERT_NE(first, nullptr);
    // Without a customisation manager a build would throw; the stored container is returned.
    EXPECT_EQ(GetContainer(nullptr), first);
    // A valid but different manager is ignored as well; the next line shows that the first one is
    // still registered.
    EXPECT_EQ(GetContainer(MakeCustomization()), first);
    EXPECT_EQ(first->resolve<Zelmar::App::ICustomizationManager>(), customization);
}

TEST_F(CompositionRootTest, ResetMakesTheNextCallBuildANewContainer)
{
    const auto first = GetContainer(customization);
    ResetContainer();
    const auto second = GetContainer(customization);
    ASSERT_NE(second, nullptr);
    // The old container is still held by first, so the new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(second, first);
}

TEST_F(CompositionRootTest, FailedBuildStoresNothingSoTheNextCallBuildsAgain)
{
    try {
        GetContainer(nullptr);
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test,
        // so the catch block does not run for it.
        FAIL() << "a container was built without a customisation manager";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "NotNull can not initialized by null");
    }
    // Works without a reset in between, which shows that the failed build left no half-made
    // container behind.
    const auto container = GetContainer(customization);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->resolve<Zelmar::App::ICustomizationManager>(), customization);
}

// Asking for a type without a registration compiles; the error comes only at run time, as an
// exception that names the type.
TEST_F(CompositionRootTest, UnregisteredTypeIsAResolutionError)
{
    const auto container = GetContainer(customization);
    try {
        container->resolve<Unregistered>();
        FAIL() << "an unregistered type resolved";
    } catch (const Hypodermic::DependencyActivationException& error) {
        EXPECT_THAT(error.what(), StartsWith("Unable to resolve "));
        EXPECT_THAT(error.what(), HasSubstr("Unregistered"));
    }
}

TEST_F(CompositionRootTest, FactoriesAndGuiContainerAreOneObjectEach)
{
    const auto container = GetContainer(customization);
    const auto useCases = container->resolve<UseCases::IUseCasesFactory>();
    ASSERT_NE(useCases, nullptr);
    EXPECT_EQ(container->resolve<UseCases::IUseCasesFactory>(), useCases);
    EXPECT_EQ(container->resolve<UseCases::IAdaptersFactory>(), container->resolve<UseCases::IAdaptersFactory>());
    const auto gui = container->resolve<Gui::GUIContainer>();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->IsEmpty());
    EXPECT_EQ(container->resolve<Gui::GUIContainer>(), gui);
}

TEST_F(CompositionRootTest, FactoriesResolveFromTheBuiltContainer)
{
    const auto container = GetContainer(customization);
    const auto useCases = container->resolve<UseCases::IUseCasesFactory>();
    EXPECT_EQ(
        useCases->CreateItemCollectionInteractor(), container->resolve<Items::Entities::IItemCollectionInteractor>());
    EXPECT_NE(useCases->CreateEditorCollectionInteractor(), nullptr);

    // The factory returns the interface, so the cast to the concrete presenter is needed to reach
    // GetMainWindow(). A different implementation would give null and stop at the assertion.
    const auto presenter = std::dynamic_pointer_cast<Gui::Adapters::MainWindowPresenter>(
        container->resolve<UseCases::IAdaptersFactory>()->CreateMainWindowPresenter());
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->GetMainWindow(), container->resolve<Gui::Adapters::IMainWindow>());
}

TEST_F(CompositionRootTest, InteractorAndPresenterAreSingleAndWiredToTheLibraries)
{
    const auto container = GetContainer(customization);
    const auto interactor = container->resolve<Entities::IApplicationInteractor>();
    const auto concrete = container->resolve<UseCases::ApplicationInteractor>();
    ASSERT_NE(concrete, nullptr);
    // The interface and the concrete class must resolve to one object. The cast brings both
    // pointers to the same type, so a base class at another offset does not disturb the
    // comparison.
    EXPECT_EQ(static_cast<Entities::IApplicationInteractor*>(concrete.get()), interactor.get());
    EXPECT_EQ(
        concrete->GetItemCollectionInteractor(), container->resolve<Items::Entities::IItemCollectionInteractor>());

    const auto presenter = container->resolve<Adapters::ApplicationPresenter>();
    EXPECT_EQ(static_cast<UseCases::IApplicationPresenter*>(presenter.get()),
        container->resolve<UseCases::IApplicationPresenter>().get());
    EXPECT_EQ(presenter->GetMainWindow(), container->resolve<Gui::Adapters::IMainWindow>());
}

TEST_F(CompositionRootTest, SubtitlesTrackerAdapterIsOneObjectHoldingTheTracker)
{
    const auto container = GetContainer(customization);
    const auto adapter = container->resolve<Subtitles::Adapters::IStatisticTrackerAdapter>();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(container->resolve<Subtitles::Adapters::IStatisticTrackerAdapter>(), adapter);
    // The adapter exists from the start, but in a fresh container its tracker is null, so users of
    // the adapter have to expect that.
    EXPECT_EQ(adapter->GetTracker(), nullptr);
}

// Resolving gives null here instead of throwing, unlike an unregistered type, so callers must
// check the pointer.
TEST_F(CompositionRootTest, LookAndFeelIsEmptyWithoutTheProgramsApplicationObject)
{
    EXPECT_EQ(GetContainer(customization)->resolve<Zelmar::App::ILookAndFeelManager>(), nullptr);
}

class MockUseCasesFactory : public UseCases::IUseCasesFactory {
public:
    MOCK_METHOD(
        std::shared_ptr<Items::Entities::IItemCollectionInteractor>, CreateItemCollectionInteractor, (), (override));
    MOCK_METHOD(std::shared_ptr<Editor::Entities::IEditorCollectionInteractor>, CreateEditorCollectionInteractor, (),
        (override));
    MOCK_METHOD(void, Init, (const std::shared_ptr<Hypodermic::Container>&), (override));
};

// Can be created without overriding anything, which holds only as long as the interface has no
// pure virtual methods.
class ItemCollection : public Items::Entities::IItemCollectionInteractor { };

TEST(ApplicationInteractor, AsksForTheItemCollectionInteractorOnConstructionAndKeepsIt)
{
    const auto factory = std::make_shared<MockUseCasesFactory>();
    const auto items = std::make_shared<ItemCollection>();
    EXPECT_CALL(*factory, CreateItemCollectionInteractor()).WillOnce(Return(items));
    // An unexpected call on a plain mock would only print a warning; Times(0) turns it into a
    // failure.
    EXPECT_CALL(*factory, CreateEditorCollectionInteractor()).Times(0);

    // The two null arguments are accepted because construction needs only the factory.
    UseCases::ApplicationInteractor interactor(factory, nullptr, nullptr);
    EXPECT_EQ(interactor.GetItemCollectionInteractor(), items);
}

TEST(ApplicationInteractor, ResolutionErrorOfTheFactoryLeavesTheConstructor)
{
    const auto factory = std::make_shared<UseCases::UseCasesFactory>();
    // The empty container makes the factory's create call throw. The constructor must let that
    // exception pass and not end up with a null interactor.
    factory->Init(Hypodermic::ContainerBuilder().build());
    EXPECT_THROW(UseCases::ApplicationInteractor(factory, nullptr, nullptr), Hypodermic::DependencyActivationException);
}

// Covers both states without a registration: before Init, and after Init with an empty container.
// Both throw the same exception type and not a null pointer. Before Init only the start of the
// message is fixed; afterwards the whole text is.
TEST(UseCasesFactory, CreateWithoutARegistrationNamesTheMissingType)
{
    UseCases::UseCasesFactory factory;
    try {
        factory.CreateItemCollectionInteractor();
        FAIL() << "resolved before Init";
    } catch (const Hypodermic::DependencyActivationException& error) {
        EXPECT_THAT(
            error.what(), StartsWith("Unable to resolve Zelmar::Ostrel::Items::Entities::IItemCollectionInteractor"));
    }
    factory.Init(Hypodermic::ContainerBuilder().build());
    try {
        factory.CreateEditorCollectionInteractor();
        FAIL() << "resolved from an empty container";
    } catch (const Hypodermic::DependencyActivationException& error) {
        EXPECT_STREQ(error.what(), "Unable to resolve Zelmar::Ostrel::Editor::Entities::IEditorCollectionInteractor");
    }
}

TEST(AdaptersFactory, InitReplacesTheContainer)
{
    Hypodermic::ContainerBuilder builder;
    const auto window = std::make_shared<Gui::Adapters::MainWindowAdapter>();
    // The cast decides the registered type: the instance is stored as IMainWindow, the type under
    // which the presenter's window is looked up, and not as MainWindowAdapter.
    builder.registerInstance(std::static_pointer_cast<Gui::Adapters::IMainWindow>(window));
    builder.registerType<Gui::Adapters::MainWindowPresenter>().as<Gui::UseCases::IMainWindowPresenter>();

    Adapters::AdaptersFactory factory;
    factory.Init(builder.build());
    const auto presenter
        = std::dynamic_pointer_cast<Gui::Adapters::MainWindowPresenter>(factory.CreateMainWindowPresenter());
    ASSERT_NE(presenter, nullptr);
    // The presenter got the very window registered above, so its dependency came from the
    // container passed to Init.
    EXPECT_EQ(presenter->GetMainWindow(), window);

    // A second Init drops the first container completely. If the old registrations were kept or
    // merged, the create call below would still succeed.
    factory.Init(Hypodermic::ContainerBuilder().build());
    EXPECT_THROW(factory.CreateMainWindowPresenter(), Hypodermic::DependencyActivationException);
}

} // namespace

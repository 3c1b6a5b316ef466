/*
 * Builds the program's dependency-injection container and keeps it in one mutex-guarded slot. A
 * build collects registrations, turns them into a container, then hands that container to the
 * factories, which resolve from it later. The use-cases, adapters and GUI container objects are
 * process-wide statics outside the container, so they outlive ResetContainer, and a later build
 * initialises the same two application factories again with the new container.
 */
#include "CompositionRoot/Container.h"

#include "CompositionRoot/AdaptersFactory.h"
#include "CompositionRoot/ApplicationInteractor.h"
#include "CompositionRoot/ApplicationPresenter.h"
#include "CompositionRoot/UseCasesFactory.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "components/Editor/EditorRegistration.h"
#include "components/Gui/GUIContainer.h"
#include "components/Gui/GuiRegistration.h"
#include "components/Gui/IMainWindow.h"
#include "components/Items/ItemsRegistration.h"
#include "components/MediaInfoLoader/MediaInfoLoaderRegistration.h"
#include "components/Presets/PresetsRegistration.h"
#include "components/Subtitles/SubtitlesRegistration.h"
#include "components/Transcoder/TranscoderRegistration.h"

#include <mutex>

namespace Zelmar {
namespace Ostrel {

namespace {

// A function-local static is created at first use, so the slot is ready even for a call made
// during static initialisation elsewhere.
std::shared_ptr<Hypodermic::Container>& GetContainerStorage()
{
    static std::shared_ptr<Hypodermic::Container> storage;
    return storage;
}

std::mutex& ContainerStorageMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Must return the same object every time: Init is called on one resolved pointer, and later
// resolutions have to see the container it stored.
std::shared_ptr<UseCases::UseCasesFactory> UseCasesFactoryInstance()
{
    static const auto factory = std::make_shared<UseCases::UseCasesFactory>();
    return factory;
}

std::shared_ptr<Adapters::AdaptersFactory> AdaptersFactoryInstance()
{
    static const auto factory = std::make_shared<Adapters::AdaptersFactory>();
    return factory;
}

std::shared_ptr<Gui::GUIContainer> GUIContainerInstance()
{
    static const auto container = std::make_shared<Gui::GUIContainer>();
    return container;
}

} // namespace

std::shared_ptr<Hypodermic::Container> GetContainer(const std::shared_ptr<App::ICustomizationManager>& customization)
{
    // Held during the whole build, so that two first callers cannot build twice. The mutex is not
    // recursive: nothing run by BuildContainer may call GetContainer or ResetContainer on this
    // thread.
    std::lock_guard<std::mutex> lock(ContainerStorageMutex());
    std::shared_ptr<Hypodermic::Container>& storage = GetContainerStorage();
    if (!storage) {
        // Stored only once the build has finished, so a failed build leaves the storage empty.
        storage = BuildContainer(customization);
    }
    return storage;
}

void ResetContainer()
{
    std::lock_guard<std::mutex> lock(ContainerStorageMutex());
    GetContainerStorage().reset();
}

std::shared_ptr<Hypodermic::Container> BuildContainer(const std::shared_ptr<App::ICustomizationManager>& customization)
{
    Hypodermic::ContainerBuilder builder;
    IoCFillBuilderApplication(builder);

    Subtitles::FillBuilder(builder, customization);
    Items::FillBuilder(builder);
    Editor::FillBuilder(builder);
    Gui::FillBuilder(builder);
    MediaInfoLoader::FillBuilder(builder);
    Transcoder::FillBuilder(builder);
    Presets::FillBuilder(builder);

    // Registrations must be complete by here; what is added to the builder afterwards is not part
    // of this container.
    std::shared_ptr<Hypodermic::Container> container = builder.build();

    Subtitles::InitFactories(container);
    Items::InitFactories(container);
    Gui::InitFactories(container);
    MediaInfoLoader::InitFactories(container);
    Editor::InitFactories(container);
    Transcoder::InitFactories(container);
    Presets::InitFactories(container);

    // Until this has run in the first build, resolving ApplicationInteractor throws, because its
    // constructor asks the use-cases factory for an interactor and that factory has no container
    // yet.
    InitApplicationFactories(container);
    return container;
}

void IoCFillBuilderApplication(Hypodermic::ContainerBuilder& builder)
{
    // asSelf() matters because the interface declares nothing but a destructor:
    // GetItemCollectionInteractor can be reached only through the concrete type. The same holds
    // for GetMainWindow on the presenter below.
    builder.registerType<UseCases::ApplicationInteractor>()
        .as<Entities::IApplicationInteractor>()
        .asSelf()
        .singleInstance();
    builder.registerType<Adapters::ApplicationPresenter>()
        .as<UseCases::IApplicationPresenter>()
        .asSelf()
        .singleInstance();
    // The cast sets the lambda's return type, and with it the type registered: the interface, not
    // UseCasesFactory. Without it, resolving IUseCasesFactory would fail.
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) {
        return std::static_pointer_cast<UseCases::IUseCasesFactory>(UseCasesFactoryInstance());
    });
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) {
        return std::static_pointer_cast<UseCases::IAdaptersFactory>(AdaptersFactoryInstance());
    });
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) { return GUIContainerInstance(); });
    // Asked afresh at every resolution: the container is built before the application object
    // has its look-and-feel manager, and a copy taken then would stay empty for good.
    builder.registerInstanceFactory([](Hypodermic::ComponentContext&) -> std::shared_ptr<App::ILookAndFeelManager> {
        App::Application* application = App::Application::Instance();
        // Null before the application object exists, so whoever resolves this has to expect an
        // empty pointer.
        return application ? application->GetLookAndFeel() : nullptr;
    });
}

void InitApplicationFactories(const std::shared_ptr<Hypodermic::Container>& container)
{
    container->resolve<UseCases::IUseCasesFactory>()->Init(container);
    container->resolve<UseCases::IAdaptersFactory>()->Init(container);
}

} // namespace Ostrel
} // namespace Zelmar

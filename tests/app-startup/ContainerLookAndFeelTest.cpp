#include "CompositionRoot/Container.h"

#include "app/AppCore/CustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/LifetimeManager.h"
#include "app/AppFramework/LookAndFeelManager.h"

#include <gtest/gtest.h>

namespace {

// The container is built before the application object has its look-and-feel manager; a
// resolution made then must not pin an empty pointer for the rest of the run.
TEST(ContainerLookAndFeel, ResolvesTheManagerTheApplicationHoldsAtEachRequest)
{
    int argc = 1;
    char name[] = "MediaOstrel";
    char* argv[] = { name, nullptr };
    Zelmar::App::Application application(argc, argv, std::make_shared<Zelmar::App::LifetimeManager>());

    Zelmar::Ostrel::ResetContainer();
    const auto container = Zelmar::Ostrel::GetContainer(
        std::make_shared<Zelmar::App::CustomizationManager>("VideoOstrelCustom.ini", nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(container->resolve<Zelmar::App::ILookAndFeelManager>(), nullptr);

    const auto first = std::make_shared<Zelmar::App::LookAndFeelManager>(
        "", "ThemeName", std::vector<std::string> { "qt" }, std::vector<std::string> {});
    application.SetLookAndFeel(first);
    EXPECT_EQ(container->resolve<Zelmar::App::ILookAndFeelManager>(), first);

    const auto second = std::make_shared<Zelmar::App::LookAndFeelManager>(
        "", "ThemeName", std::vector<std::string> { "qt" }, std::vector<std::string> {});
    application.SetLookAndFeel(second);
    EXPECT_EQ(container->resolve<Zelmar::App::ILookAndFeelManager>(), second);
    Zelmar::Ostrel::ResetContainer();
}

} // namespace

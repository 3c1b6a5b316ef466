/*
 * Checks that text is translated by the function registered for its domain and comes back
 * unchanged when the domain has none.
 */
#include "app/Localization/LocalizationManager.h"

#include <gmock/gmock.h>

using namespace Zelmar::Core;

namespace {

TEST(LocalizationManager, DomainWithoutTranslatorGivesTheText)
{
    EXPECT_EQ(GetLocalizationManagerForDomain("unregistered")->Translate("Hello"), "Hello");
}

TEST(LocalizationManager, RegisteredTranslatorReceivesTextAndDomain)
{
    std::vector<std::pair<std::string, std::string>> calls;
    // The registry is shared by the whole process and the function refers to the local calls
    // vector, so both domains have to be unregistered before this test returns.
    LocalizationManager::Instance().RegisterTranslator({ "presets", "core" },
        [&calls](const std::string& source, const std::string& context) {
            calls.emplace_back(source, context);
            return "[" + source + "]";
        });
    EXPECT_EQ(GetLocalizationManagerForDomain("core")->Translate("Error"), "[Error]");
    EXPECT_EQ(GetLocalizationManagerForDomain("presets")->Translate("MP4"), "[MP4]");
    EXPECT_EQ(GetLocalizationManagerForDomain("other")->Translate("x"), "x");
    LocalizationManager::Instance().UnregisterTranslator("core");
    LocalizationManager::Instance().UnregisterTranslator("presets");
    EXPECT_EQ(GetLocalizationManagerForDomain("core")->Translate("Error"), "Error");
    // Two entries only: "other" and the unregistered "core" must not have reached the function.
    EXPECT_THAT(calls, ::testing::ElementsAre(std::make_pair(std::string("Error"), std::string("core")),
                           std::make_pair(std::string("MP4"), std::string("presets"))));
}

} // namespace

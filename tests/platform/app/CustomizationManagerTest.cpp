/*
 * Checks which source a customization value comes from: the built-in ini file, or the values that
 * web configuration supplies later. A table of readers covers single values, and separate tests
 * cover version, user agent and the failure on an absent file. The override tests keep hold of the
 * SettingsSetter objects handed to the manager, so calling Set on them afterwards imitates
 * configuration arriving while the program runs. Lookups by key follow such values, while the
 * product identity stays as built in.
 */
#include "app/AppCore/CustomizationManager.h"
#include "base/Exception/Exception.h"

#include <gmock/gmock.h>

#include <functional>

using Zelmar::App::CustomizationManager;
using Zelmar::App::WebConfig::SettingsSetter;

namespace {

// Both setters default to null, so a test that names neither reads the built-in file alone.
std::shared_ptr<CustomizationManager> MakeManager(const std::shared_ptr<SettingsSetter>& urls = nullptr,
    const std::shared_ptr<SettingsSetter>& customization = nullptr)
{
    return std::make_shared<CustomizationManager>("VideoOstrelCustom.ini", urls, nullptr, customization, 0);
}

struct BuiltInValue {
    const char* name;
    // Holds either a pointer to a const getter or a lambda that passes a key to GetValue, so both
    // kinds fit one table.
    std::function<std::string(const CustomizationManager&)> read;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BuiltInValue.
void PrintTo(const BuiltInValue& value, std::ostream* out)
{
    *out << value.name;
}

class CustomizationValues : public ::testing::TestWithParam<BuiltInValue> {
};

TEST_P(CustomizationValues, ComeFromTheBuiltInFile)
{
    // The temporary manager lives until the end of the full expression, and the reader returns its
    // string by value, so nothing dangles.
    EXPECT_EQ(GetParam().read(*MakeManager()), GetParam().expected);
}

// The last argument turns each name into a test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Resource, CustomizationValues,
    ::testing::Values(BuiltInValue { "ProductSettingsId", &CustomizationManager::GetProductSettingsId, "MediaOstrel" },
        BuiltInValue { "SingleInstanceId", &CustomizationManager::GetSingleInstanceId, "MediaOstrel.SingleInstance" },
        BuiltInValue { "OrganizationName", &CustomizationManager::GetOrganizationName, "MediaOstrel" },
        BuiltInValue { "ApplicationTitle", &CustomizationManager::GetApplicationTitle, "MediaOstrel" },
        BuiltInValue { "ProductNameWithOrganization", &CustomizationManager::GetProductNameWithOrganization, "MediaOstrel" },
        BuiltInValue { "InteractionId", &CustomizationManager::GetApplicationInteractionId, "MediaOstrel" },
        BuiltInValue { "DefaultPreset", [](const CustomizationManager& m) { return m.GetValue("DEFAULT_PRESET_ID"); },
            "MP4_H264_AAC_720p" },
        BuiltInValue { "TutorialVideo", [](const CustomizationManager& m) { return m.GetValue("TUTORIAL_VIDEO_NAME"); },
            "tutorial.mp4" },
        BuiltInValue { "Missing", [](const CustomizationManager& m) { return m.GetValue("NO_SUCH_KEY", "fallback"); },
            "fallback" }),
    [](const ::testing::TestParamInfo<BuiltInValue>& info) { return std::string(info.param.name); });

TEST(CustomizationManager, IdentifiesTheProgramWithTheProjectVersion)
{
    const auto manager = MakeManager();
    EXPECT_EQ(Zelmar::Util::VersionToString(manager->GetProductVersion(), 3, "."), MEDIAOSTREL_TEST_VERSION);
    EXPECT_EQ(manager->GetUserAgent(),
        std::make_pair(std::string("User-Agent"), std::string("MediaOstrel/") + MEDIAOSTREL_TEST_VERSION + " (Linux)"));
    EXPECT_EQ(manager->GetStoreType(), 0);
    EXPECT_TRUE(manager->IsSingleInstance());
    EXPECT_FALSE(manager->IsStatisticsDisabled());
}

TEST(CustomizationManager, MissingFileIsAnError)
{
    EXPECT_THROW(CustomizationManager("NoSuchCustom.ini", nullptr, nullptr, nullptr, 0), Zelmar::Core::IOException);
}

TEST(CustomizationManager, WebValuesOverrideLookupsButNotIdentity)
{
    auto urls = std::make_shared<SettingsSetter>();
    auto customization = std::make_shared<SettingsSetter>();
    const auto manager = MakeManager(urls, customization);

    // Set runs after the manager was built, so the new values have to reach an existing manager.
    // ProductId is included to show that GetProductId ignores it.
    customization->Set({ { "DEFAULT_PRESET_ID", "WEBM_VP9" }, { "ProductId", "someone-else" } });
    urls->Set({ { "HELP_URL_menu", "https://help.example.org/" } });

    EXPECT_EQ(manager->GetValue("DEFAULT_PRESET_ID"), "WEBM_VP9");
    EXPECT_EQ(manager->GetProductId(), "mediaostrel");
    EXPECT_EQ(manager->GetUrlTemplate("HELP_URL_menu"), "https://help.example.org/");
    // Neither setter holds this key, and the result is an empty string, not an exception.
    EXPECT_EQ(manager->GetUrlTemplate("FAQ_URL"), "");
}

TEST(CustomizationManager, SetterOutlivingTheManagerIsHarmless)
{
    auto customization = std::make_shared<SettingsSetter>();
    // The manager is destroyed here while the setter lives on, so the Set below must not call into
    // the dead object.
    MakeManager(nullptr, customization).reset();
    customization->Set({ { "DEFAULT_PRESET_ID", "x" } });
    SUCCEED();
}

} // namespace

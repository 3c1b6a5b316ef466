#include "support/InMemorySettingsManager.h"

#include "app/AppCore/CustomizationManager.h"
#include "app/AppCore/LinksManager.h"
#include "app/AppFramework/LookAndFeelManager.h"

#include <gmock/gmock.h>

#include <QUrl>
#include <QUrlQuery>

namespace Zelmar {
// The numbers the program's link table gives these links.
enum class URLKeys : int {
    // These numbers must match the link table, because the manager finds the key by number: 74 has
    // to lead to CONTACT_SUPPORT_URL_menu.
    FEEDBACK_URL_GET = 3,
    HELP_URL_menu = 66,
    CONTACT_SUPPORT_URL_menu = 74,
    CUSTOM_ABOUT_URL = 77
};
} // namespace Zelmar

using namespace Zelmar::App;
using Zelmar::URLKeys;

namespace {

class FixedHardwareInfo : public IHardwareInfo {
public:
    std::string GetHardwareId() const override { return "machine-1"; }
};

class FixedLaunchType : public ILaunchTypeProcessor {
public:
    int getApplicationLaunchType() const override { return LaunchTypeNormal; }
    std::string getPreviousVersion() const override { return "1.0.0.0"; }
    std::int64_t getFirstLaunchTime() const override { return 0; }
};

class LinksManagerTest : public ::testing::Test {
protected:
    LinksManagerTest()
    {
        // Built before the LinksManager that receives it. webLinks and settings already exist
        // here, since their default member initializers run before the constructor body.
        customization = std::make_shared<CustomizationManager>("VideoOstrelCustom.ini", webLinks, nullptr, nullptr, 0);
        links = std::make_shared<LinksManager>(customization, std::make_shared<FixedHardwareInfo>(),
            std::make_shared<LookAndFeelManager>(
                "/nonexistent", "ThemeName", std::vector<std::string>(), std::vector<std::string>()),
            settings, settings, settings, std::make_shared<FixedLaunchType>());
        // Returning true reports success, so OpenUrl gives false in these tests only when the
        // manager itself declines the address.
        links->SetOpener([this](const QString& url) {
            opened << url;
            return true;
        });
    }

    std::shared_ptr<WebConfig::SettingsSetter> webLinks = std::make_shared<WebConfig::SettingsSetter>();
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::shared_ptr<CustomizationManager> customization;
    std::shared_ptr<LinksManager> links;
    // Addresses in the order they were opened. An empty list after a refused link proves that the
    // opener was not called.
    QStringList opened;
};

TEST_F(LinksManagerTest, UnsetLinkResolvesToNothingAndOpensNothing)
{
    EXPECT_TRUE(links->GetUrl(URLKeys::CONTACT_SUPPORT_URL_menu).isEmpty());
    // The overload that takes a key behaves like the one that takes a number: a link with no
    // template gives an empty string.
    EXPECT_TRUE(links->GetUrl(QStringLiteral("CUSTOM_ABOUT_URL")).isEmpty());
    EXPECT_FALSE(links->OpenUrl(URLKeys::CONTACT_SUPPORT_URL_menu));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LinksManagerTest, ConfiguredLinkIsFilledAndOpened)
{
    settings->SetString("Links/HELP_URL_menu", "https://help.example.org/help/?asrc=menu&-TAIL_WITH_ARGS-");

    const QUrl url(links->GetUrl(URLKeys::HELP_URL_menu));
    EXPECT_EQ(url.host(), "help.example.org");
    EXPECT_EQ(url.path(), "/help/");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("asrc"), "menu");
    // The template has no pid or lang, so both come from the arguments that replace
    // -TAIL_WITH_ARGS-.
    EXPECT_EQ(query.queryItemValue("pid"), "mediaostrel");
    EXPECT_EQ(query.queryItemValue("lang"), "en");
    EXPECT_FALSE(query.hasQueryItem("machine-1"));
    // Lookup by key and by number must give the same text, already fully encoded. OpenUrl then
    // passes that same text to the opener.
    EXPECT_EQ(links->GetUrl(QStringLiteral("HELP_URL_menu")), url.toString(QUrl::FullyEncoded));

    EXPECT_TRUE(links->OpenUrl(URLKeys::HELP_URL_menu));
    EXPECT_EQ(opened, QStringList { url.toString(QUrl::FullyEncoded) });
}

TEST_F(LinksManagerTest, SettingWinsOverWebConfigurationWhichWinsOverDefault)
{
    // No local setting exists yet, so the web value beats the default. The setting stored below
    // then beats the web value, which is still present.
    webLinks->Set({ { "HELP_URL_menu", "https://web.example.org/help" } });
    EXPECT_EQ(links->GetUrl(URLKeys::HELP_URL_menu), "https://web.example.org/help");
    settings->SetString("Links/HELP_URL_menu", "https://local.example.org/help");
    EXPECT_EQ(links->GetUrl(URLKeys::HELP_URL_menu), "https://local.example.org/help");
}

TEST_F(LinksManagerTest, AddressesThatAreNotHttpsAreRefused)
{
    settings->SetString("Links/HELP_URL_menu", "http://help.example.org/");
    EXPECT_TRUE(links->GetUrl(URLKeys::HELP_URL_menu).isEmpty());
    // This overload takes a complete address, not a link key, so the https rule has to hold here
    // as well as for configured templates.
    EXPECT_FALSE(links->OpenUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(links->OpenUrl(QStringLiteral("javascript:alert(1)")));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LinksManagerTest, TheProductsHostMakesItsPagesAvailable)
{
    // The default template is only a path, so it stays unavailable until a host is set.
    EXPECT_TRUE(links->GetUrl(URLKeys::CONTACT_SUPPORT_URL_menu).isEmpty());
    settings->SetString("Links/HOST", "https://www.example.org");
    const QUrl support(links->GetUrl(URLKeys::CONTACT_SUPPORT_URL_menu));
    EXPECT_EQ(support.host(), "www.example.org");
    EXPECT_EQ(support.path(), "/support/contact/");
    EXPECT_EQ(QUrlQuery(support).queryItemValue("asrc"), "menu");
    EXPECT_TRUE(links->OpenUrl(URLKeys::CONTACT_SUPPORT_URL_menu));
    EXPECT_EQ(opened.size(), 1);
    // A plain http host is not used for links; a web service learns the address it refuses.
    settings->SetString("Links/HOST", "http://www.example.org");
    EXPECT_TRUE(links->GetUrl(URLKeys::CONTACT_SUPPORT_URL_menu).isEmpty());
    // Gives the filled address without the https test, so a caller can learn which address GetUrl
    // withheld.
    EXPECT_TRUE(
        links->GetConfiguredUrl(URLKeys::CONTACT_SUPPORT_URL_menu).startsWith("http://www.example.org/support/"));
    EXPECT_FALSE(links->OpenUrl(URLKeys::CONTACT_SUPPORT_URL_menu));
    // Still 1 from the https host above, so the refused link did not reach the opener.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(LinksManagerTest, GenerateUrlFillsMarkersEncodedAndAddsNamedArguments)
{
    settings->SetString("Links/FEEDBACK_URL_GET", "https://fb.example.org/f?asrc=&email=%1&feedback=%2");
    // An argument may name its marker as "1" or "%2", and both forms fill the template. "extra"
    // matches no marker and is added to the query under its own name.
    const QString url = links->GenerateUrl(
        QStringLiteral("FEEDBACK_URL_GET"), { { "1", "a@b.c" }, { "%2", "x&evil=1" }, { "extra", "y z" } });
    const QUrlQuery query { QUrl(url) };
    EXPECT_EQ(query.queryItemValue("email", QUrl::FullyDecoded), "a@b.c");
    EXPECT_EQ(query.queryItemValue("feedback", QUrl::FullyDecoded), "x&evil=1");
    // The & inside the value was encoded. Left as it is, "x&evil=1" would have ended the feedback
    // argument and begun a new one.
    EXPECT_FALSE(query.hasQueryItem("evil"));
    EXPECT_EQ(query.queryItemValue("extra", QUrl::FullyDecoded), "y z");
}

TEST(LinksManagerConstruction, MissingRequiredServiceThrows)
{
    auto settings = std::make_shared<InMemorySettingsManager>();
    auto customization = std::make_shared<CustomizationManager>("VideoOstrelCustom.ini", nullptr, nullptr, nullptr, 0);
    try {
        // Only the third argument, the look-and-feel manager, is null. The exception must be a
        // std::logic_error, as another type would escape the catch and fail the test.
        LinksManager(customization, std::make_shared<FixedHardwareInfo>(), nullptr, settings, settings, settings,
            std::make_shared<FixedLaunchType>());
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("NotNull can not initialized by null"));
    }
}

} // namespace

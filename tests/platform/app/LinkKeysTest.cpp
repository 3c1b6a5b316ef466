/*
 * Checks the path from a link number to a finished address. A number gives a key, the key gives a
 * template from a "Links/" setting or from the defaults, placeholders are filled in, and a
 * template that is only a path gets the configured host in front. ResolveLink then gives an empty
 * string unless the result is an https address, while ResolveLinkUnchecked leaves that last test
 * out. LinkSettings stands in for the settings store and remembers which keys were read.
 */
#include "app/AppCore/LinkKeys.h"
#include "app/AppCore/LinkTemplates.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <set>

namespace {

using namespace Zelmar::App;
using Zelmar::URLKeys;

TEST(LinkKeys, EveryNumberHasOneKeyAndEveryKeyOneDefault)
{
    std::set<std::string> keys;
    for (const auto& entry : LinkKeys) {
        EXPECT_TRUE(keys.insert(entry.second).second) << "key of two numbers: " << entry.second;
        EXPECT_EQ(DefaultLinks.count(entry.second), 1u) << entry.second;
    }
    // Together with the checks in the loop, equal sizes prove that both tables hold exactly the
    // same keys: the link keys are distinct and each has a default, so an extra default would make
    // this table larger.
    EXPECT_EQ(DefaultLinks.size(), LinkKeys.size());
}

struct LinkKeyCase {
    int number;
    const char* key;
};

void PrintTo(const LinkKeyCase& c, std::ostream* os)
{
    *os << c.number;
}

class LinkKeyLookup : public testing::TestWithParam<LinkKeyCase> { };

TEST_P(LinkKeyLookup, GivesTheKeyOrEmpty)
{
    EXPECT_EQ(FindLinkKey(GetParam().number), GetParam().key);
    // The same lookup through the enum type has to agree with the one through a plain int, also
    // for numbers that have no key.
    EXPECT_EQ(FindLinkKey(static_cast<URLKeys>(GetParam().number)), GetParam().key);
}

// The numbers the program's own code asks for, the ends of the table, and gaps.
INSTANTIATE_TEST_SUITE_P(Numbers, LinkKeyLookup,
    testing::Values(LinkKeyCase { 2, "FEEDBACK_URL_POST" }, LinkKeyCase { 19, "DEVICE_DETECT_MORE_URL" },
        LinkKeyCase { 20, "UPLOAD_ITUNES_URL_other" }, LinkKeyCase { 39, "LOSSLESS_ENCODING_MORE_URL_settings" },
        LinkKeyCase { 41, "NVIDIA_ENCODING_MORE_URL_settings" }, LinkKeyCase { 62, "HOMEPAGE_URL_menuabout" },
        LinkKeyCase { 71, "BAD_CODECS_PAGE_URL_other" }, LinkKeyCase { 74, "CONTACT_SUPPORT_URL_menu" },
        LinkKeyCase { 83, "PRIVACY_POLICY_URL" }, LinkKeyCase { 120, "GET_MORE_EFFECTS_URL_effects" },
        LinkKeyCase { 124, "CHANGELOG_URL" }, LinkKeyCase { 130, "AMD_ENCODING_MORE_URL_settings" },
        LinkKeyCase { 0, "" }, LinkKeyCase { 1, "" }, LinkKeyCase { 6, "" }, LinkKeyCase { 125, "" },
        LinkKeyCase { -2, "" }));

using SettingValues = std::map<std::string, std::string>;

// A settings store of link templates that records what was asked of it.
class LinkSettings {
public:
    explicit LinkSettings(SettingValues values = {})
        : m_values(std::move(values))
    {
    }
    // The returned function captures this, so the LinkSettings object must outlive it.
    LinkSettingLookup Lookup() const
    {
        return [this](const std::string& key) {
            // Recorded before the search, so keys that have no value show up in Asked as well.
            m_asked.insert(key);
            const auto found = m_values.find(key);
            return found == m_values.end() ? std::string() : found->second;
        };
    }
    const std::set<std::string>& Asked() const { return m_asked; }

private:
    std::map<std::string, std::string> m_values;
    // Mutable because Lookup is const and its function still has to record the keys it is asked
    // for.
    mutable std::set<std::string> m_asked;
};

TEST(LinkTemplates, UnsetLinkResolvesToEmpty)
{
    const LinkSettings settings;
    EXPECT_EQ(ResolveLink(URLKeys::CONTACT_SUPPORT_URL_menu, settings.Lookup(), {}), "");
    EXPECT_EQ(ResolveLink(URLKeys::CUSTOM_ABOUT_URL, settings.Lookup(), {}), "");
    // Passes no lookup function at all: resolving must cope with that and still give an empty
    // string.
    EXPECT_EQ(ResolveLink(URLKeys::CUSTOM_ABOUT_CAPTION_URL, nullptr, {}), "");
}

TEST(LinkTemplates, ConfiguredLinkIsReadFromItsSettingAndFilled)
{
    // The tail marker is replaced in place, so "menu&-TAIL_WITH_ARGS-" becomes
    // "menu&lang=de&ver=1.2".
    const LinkSettings settings(
        SettingValues { { "Links/FAQ_URL_menu", "https://help.example.test/faq/?asrc=menu&-TAIL_WITH_ARGS-" } });
    LinkArguments arguments;
    arguments.tailWithArgs = "lang=de&ver=1.2";
    EXPECT_EQ(ResolveLink(URLKeys::FAQ_URL_menu, settings.Lookup(), arguments),
        "https://help.example.test/faq/?asrc=menu&lang=de&ver=1.2");
    // The exact set matters: a complete https address in the setting means that "Links/HOST" is
    // not even read.
    EXPECT_EQ(settings.Asked(), std::set<std::string> { "Links/FAQ_URL_menu" });
}

TEST(LinkTemplates, UnknownNumberReadsNoSetting)
{
    // An unknown number has an empty key, and the prefix joined to it would be "Links/". The value
    // stored there would show up if the code looked it up anyway.
    const LinkSettings settings(SettingValues { { "Links/", "https://example.test/" } });
    EXPECT_EQ(ResolveLink(static_cast<URLKeys>(999), settings.Lookup(), {}), "");
    EXPECT_EQ(ReadLinkTemplate("NOT_A_LINK", settings.Lookup()), "");
    EXPECT_TRUE(settings.Asked().empty());
}

// The product's own pages wait for its host; outside services carry theirs; the two custom about
// links stay empty until configured.
TEST(LinkKeys, DefaultsNameTheirHostOrWaitForTheProducts)
{
    for (const auto& entry : LinkKeys) {
        // at() throws for an absent key, so a gap in the defaults fails this test instead of
        // comparing an empty string.
        const std::string& linkTemplate = DefaultLinks.at(entry.second);
        const int number = entry.first;
        if (number == 77 || number == 78) {
            EXPECT_EQ(linkTemplate, "") << entry.second;
        } else if (number >= 96 && number <= 119 && number != 115) {
            // rfind with position 0 can match only at the start, so a result of 0 means that the
            // text begins with the prefix.
            EXPECT_EQ(linkTemplate.rfind("https://", 0), 0u) << entry.second;
        } else {
            EXPECT_EQ(linkTemplate.rfind("/", 0), 0u) << entry.second;
        }
    }
    EXPECT_EQ(DefaultLinks.at("CONTACT_SUPPORT_URL_menu"), "/support/contact/?asrc=menu&-TAIL_WITH_ARGS-");
    EXPECT_EQ(DefaultLinks.at("FEEDBACK_URL_GET"), "/feedback/feedback?asrc=&-TAIL_WITH_ARGS-&email=%1&feedback=%2");
    EXPECT_EQ(DefaultLinks.at("YOUTUBE_UPLOAD_URL"),
        "https://www.googleapis.com/upload/youtube/v3/videos?uploadType=resumable&part=%1");
}

// A null host means that the setting is absent, which differs from the blank host of the second
// case. The fields resolved and unchecked are the results with and without the https test.
struct HostCase {
    const char* name;
    const char* host;
    URLKeys link;
    const char* resolved;
    const char* unchecked;
};

void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProductHost : public testing::TestWithParam<HostCase> { };

TEST_P(ProductHost, GoesInFrontOfTheProductsOwnPages)
{
    const HostCase& c = GetParam();
    const LinkSettings settings(c.host ? SettingValues { { "Links/HOST", c.host } } : SettingValues {});
    LinkArguments arguments;
    arguments.tailWithArgs = "ver=1";
    EXPECT_EQ(ResolveLink(c.link, settings.Lookup(), arguments), c.resolved);
    // Differs from the line above only for the plain http host, where the address is built but
    // ResolveLink withholds it.
    EXPECT_EQ(ResolveLinkUnchecked(c.link, settings.Lookup(), arguments), c.unchecked);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ProductHost,
    testing::Values(HostCase { "Unset", nullptr, URLKeys::HELP_URL_menu, "", "" },
        HostCase { "Blank", "  ", URLKeys::HELP_URL_menu, "", "" },
        HostCase { "Set", "https://www.example.test", URLKeys::HELP_URL_menu,
            "https://www.example.test/help/?asrc=menu&ver=1", "https://www.example.test/help/?asrc=menu&ver=1" },
        HostCase { "TrailingSlashes", "https://www.example.test//", URLKeys::PRIVACY_POLICY_URL,
            "https://www.example.test/privacy.html", "https://www.example.test/privacy.html" },
        HostCase { "WithPath", " https://example.test/en ", URLKeys::HOMEPAGE_URL_menuabout,
            "https://example.test/en/?asrc=menuabout&ver=1", "https://example.test/en/?asrc=menuabout&ver=1" },
        HostCase { "PlainHttp", "http://www.example.test", URLKeys::FEEDBACK_URL_POST, "",
            "http://www.example.test/feedback/feedback?asrc=&ver=1" },
        HostCase { "OutsideServiceNeedsNone", nullptr, URLKeys::YOUTUBE_VIDEO_URL, "https://www.youtube.com/watch?v=%1",
            "https://www.youtube.com/watch?v=%1" },
        HostCase { "OutsideServiceKeepsItsOwn", "https://www.example.test", URLKeys::FACEBOOK_GRAPH_URL,
            "https://graph.facebook.com/v2.9/%1", "https://graph.facebook.com/v2.9/%1" },
        HostCase { "CustomAboutStaysUnset", "https://www.example.test", URLKeys::CUSTOM_ABOUT_URL, "", "" }));

// A template set for one link may be a path of the product's site too.
TEST(LinkTemplates, ConfiguredPathTakesTheHost)
{
    const LinkSettings settings(
        SettingValues { { "Links/HOST", "https://www.example.test" }, { "Links/FAQ_URL_menu", "/questions" } });
    EXPECT_EQ(ResolveLink(URLKeys::FAQ_URL_menu, settings.Lookup(), {}), "https://www.example.test/questions");
}

// The template is stored as the setting of one link, and resolves tells whether an address may
// come out.
struct SchemeCase {
    const char* linkTemplate;
    bool resolves;
};

void PrintTo(const SchemeCase& c, std::ostream* os)
{
    *os << c.linkTemplate;
}

class LinkScheme : public testing::TestWithParam<SchemeCase> { };

// The query can carry the user's name and e-mail address: only https addresses are handed out.
TEST_P(LinkScheme, OnlyHttpsAddressesResolve)
{
    const LinkSettings settings(SettingValues { { "Links/HELP_URL_menu", GetParam().linkTemplate } });
    const std::string address = ResolveLink(URLKeys::HELP_URL_menu, settings.Lookup(), {});
    // Only emptiness is compared. The address is printed on failure to show what got through.
    EXPECT_EQ(!address.empty(), GetParam().resolves) << address;
}

INSTANTIATE_TEST_SUITE_P(Schemes, LinkScheme,
    testing::Values(SchemeCase { "https://example.test/help/", true }, SchemeCase { "HTTPS://example.test/", true },
        SchemeCase { "http://example.test/help/", false }, SchemeCase { "ftp://example.test/", false },
        SchemeCase { "file:///etc/passwd", false }, SchemeCase { "javascript:alert(1)", false },
        SchemeCase { "https://", false }, SchemeCase { "example.test/help", false }));

struct FillCase {
    const char* name;
    const char* linkTemplate;
    const char* expected;
};

void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkFilling : public testing::TestWithParam<FillCase> {
protected:
    // The values differ from each other so that a mix-up between placeholders would show. The name
    // and e-mail hold characters that must be encoded in a query.
    static LinkArguments Arguments()
    {
        LinkArguments arguments;
        arguments.tailWithArgs = "t=1&u=2";
        arguments.language = "pt-BR";
        arguments.appVersion = "1.2.3";
        arguments.name = "Ana & Bo=Ma";
        arguments.email = "ana+x@example.test";
        arguments.newsletterConfirmed = "true";
        arguments.additionalsInstalled = "false";
        return arguments;
    }
};

TEST_P(LinkFilling, FillsPlaceholdersOnly)
{
    EXPECT_EQ(FillLinkTemplate(GetParam().linkTemplate, Arguments()), GetParam().expected);
}

// The tail goes in as it is, because its & and = separate arguments, while name and e-mail are
// percent-encoded: "Ana & Bo=Ma" becomes "Ana%20%26%20Bo%3DMa", and the + and @ become %2B and
// %40. -AMP- stands for a plain &. Markers may touch, as in "-TAIL_WITH_ARGS--AMP-", where one
// hyphen closes the first and the next opens the second. In "/drivers-update/" the hyphen opens no
// known marker, and the real one after it must still be found.
INSTANTIATE_TEST_SUITE_P(Templates, LinkFilling,
    testing::Values(FillCase { "Tail", "/faq/?asrc=menu&-TAIL_WITH_ARGS-", "/faq/?asrc=menu&t=1&u=2" },
        FillCase { "Language", "/changelog/-LANG-/pkginfo", "/changelog/pt-BR/pkginfo" },
        FillCase { "QtArgumentsKept", "/feedback?asrc=&-TAIL_WITH_ARGS-&email=%1&feedback=%2",
            "/feedback?asrc=&t=1&u=2&email=%1&feedback=%2" },
        FillCase { "HyphensThatAreNoPlaceholder", "/drivers-update/?asrc=other&-TAIL_WITH_ARGS-",
            "/drivers-update/?asrc=other&t=1&u=2" },
        FillCase { "UnknownPlaceholderKept", "/a/-UNKNOWN-/b", "/a/-UNKNOWN-/b" },
        FillCase { "ValuesEncoded",
            "/thanks/-TAIL_WITH_ARGS--AMP-version=-APP_VERSION--AMP-name=-NAME--AMP-email=-EMAIL-"
            "-AMP-isNewsletterConfirmed=-NEWSLETTER_CONFIRMED--AMP-isToolbarInstalled=-ADDITIONALS_INSTALLED--AMP-",
            "/thanks/t=1&u=2&version=1.2.3&name=Ana%20%26%20Bo%3DMa&email=ana%2Bx%40example.test"
            "&isNewsletterConfirmed=true&isToolbarInstalled=false&" },
        FillCase { "Empty", "", "" }));

// A value that itself reads like a placeholder must not be expanded in turn.
TEST(LinkTemplates, ValuesAreNotScannedForPlaceholders)
{
    LinkArguments arguments;
    arguments.name = "-EMAIL-";
    arguments.email = "secret@example.test";
    arguments.tailWithArgs = "x=-NAME-";
    // Filling has to be a single pass over the template. With repeated replacement, the name
    // "-EMAIL-" would turn into the e-mail address, and the -NAME- inside the tail would be filled
    // too.
    EXPECT_EQ(FillLinkTemplate("/p?n=-NAME-&-TAIL_WITH_ARGS-", arguments), "/p?n=-EMAIL-&x=-NAME-");
}

} // namespace

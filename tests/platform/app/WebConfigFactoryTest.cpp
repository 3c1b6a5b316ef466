/*
 * Drives a WebConfigFactory without a network, from a raw JSON document to the values a
 * CustomizationManager hands out. The settings manager in the context supplies the address,
 * RequestUpdate() gives the request to a recording HTTP client, and the test plays the server by
 * calling Answer(). Accepted answers travel through the factory's setters into the customization,
 * while bad ones must leave the setters as they were. ParseWebConfig is also called directly, with
 * the built-in resource and with malformed documents.
 */
#include "support/InMemorySettingsManager.h"

#include "app/AppCore/CustomizationManager.h"
#include "app/HttpClient/IHttpClient.h"
#include "app/RemoteConfig/WebConfigFactory.h"

#include <gmock/gmock.h>

using namespace Zelmar::App;
using namespace Zelmar::App::WebConfig;

namespace {

class RecordingHttpClient : public Zelmar::Networking::IHttpClient {
public:
    void Send(Zelmar::Networking::HttpRequest request, std::function<void(const Zelmar::Networking::HttpResponse&)> done) override
    {
        requests.push_back(request);
        // Only the latest callback is kept, so a second Send() replaces the first one's. The
        // answer comes when the test decides, which lets a test change or destroy things while a
        // request is open.
        pending = std::move(done);
    }
    void Answer(int status, const QByteArray& body)
    {
        Zelmar::Networking::HttpResponse response;
        response.status = status;
        response.body = body;
        // Needs an earlier Send(): calling an empty std::function throws std::bad_function_call.
        pending(response);
    }
    std::vector<Zelmar::Networking::HttpRequest> requests;
    std::function<void(const Zelmar::Networking::HttpResponse&)> pending;
};

class WebConfigFactoryTest : public ::testing::Test {
protected:
    WebConfigFactoryTest()
    {
        context.SetProductSettingsManager(settings);
        context.SetHttpClient(client);
    }

    // Members are built in this order and before the constructor body, so the factory receives the
    // context while it still has no settings manager or HTTP client. The context must stay
    // declared ahead of the factory.
    ITopManager context;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::shared_ptr<RecordingHttpClient> client = std::make_shared<RecordingHttpClient>();
    WebConfigFactory factory { WebConfigInitializer(context, 1, &WebConfigInitializer::ReadDefaultConfigResource, "s-1") };
};

TEST(WebConfigDefault, ResourceReadsAsAnEmptyConfiguration)
{
    const auto sections = ParseWebConfig(WebConfigInitializer::ReadDefaultConfigResource(), 1);
    ASSERT_TRUE(sections);
    EXPECT_TRUE(sections->links.empty());
    EXPECT_TRUE(sections->customization.empty());
}

class MalformedWebConfig : public ::testing::TestWithParam<const char*> {
};

TEST_P(MalformedWebConfig, IsRejected)
{
    EXPECT_FALSE(ParseWebConfig(GetParam(), 1));
}

// The expected version is 1, so 2 and the string "1" both fail. The others have the wrong JSON
// shape, a value that is not a string, or a link whose scheme is not https.
INSTANTIATE_TEST_SUITE_P(Documents, MalformedWebConfig,
    ::testing::Values("", "not json", "[1, 2]", "{\"version\": 2}", "{\"version\": \"1\"}", "{\"links\": []}",
        "{\"links\": {\"FAQ_URL\": 5}}", "{\"links\": {\"FAQ_URL\": \"http://plain.example.org/\"}}",
        "{\"links\": {\"FAQ_URL\": \"javascript:alert(1)\"}}", "{\"customization\": {\"a\": {\"b\": \"c\"}}}"));

TEST_F(WebConfigFactoryTest, NoAddressNoFetch)
{
    EXPECT_FALSE(factory.RequestUpdate());
    settings->SetString(WebConfigFactory::AddressSettingKey, "http://config.example.org/web.json");
    EXPECT_FALSE(factory.RequestUpdate());
    EXPECT_TRUE(client->requests.empty());
}

TEST_F(WebConfigFactoryTest, FetchedConfigurationReachesTheCustomization)
{
    // Built before the fetch on purpose: the new values must reach an object that already holds
    // the setters.
    CustomizationManager customization("VideoOstrelCustom.ini", factory.getUrlSettingsSetter(),
        factory.getPartnerSettingsSetter(), factory.getCustomizationSettingsSetter(), 0);
    settings->SetString(WebConfigFactory::AddressSettingKey, "https://config.example.org/web.json");

    ASSERT_TRUE(factory.RequestUpdate());
    ASSERT_EQ(client->requests.size(), 1u);
    EXPECT_EQ(client->requests[0].url.toString(), "https://config.example.org/web.json");
    client->Answer(200, R"({"version": 1, "links": {"FAQ_URL": "https://faq.example.org/"},
                            "customization": {"DEFAULT_PRESET_ID": "WEBM"}})");

    EXPECT_EQ(customization.GetUrlTemplate("FAQ_URL"), "https://faq.example.org/");
    EXPECT_EQ(customization.GetValue("DEFAULT_PRESET_ID"), "WEBM");
}

TEST_F(WebConfigFactoryTest, BadAnswerKeepsTheConfiguration)
{
    settings->SetString(WebConfigFactory::AddressSettingKey, "https://config.example.org/web.json");
    ASSERT_TRUE(factory.RequestUpdate());
    // Each answer is bad in one way only: status 200 with a plain http link, then status 500 with
    // a link that would be accepted. The second RequestUpdate() also shows that a rejected answer
    // does not block the next request.
    client->Answer(200, R"({"links": {"FAQ_URL": "http://evil.example.org/"}})");
    ASSERT_TRUE(factory.RequestUpdate());
    client->Answer(500, R"({"links": {"FAQ_URL": "https://faq.example.org/"}})");
    EXPECT_TRUE(factory.getUrlSettingsSetter()->Get().empty());
}

TEST(WebConfigLifetime, AnswerAfterTheFactoryIsGoneIsIgnored)
{
    ITopManager context;
    auto settings = std::make_shared<InMemorySettingsManager>();
    auto client = std::make_shared<RecordingHttpClient>();
    context.SetProductSettingsManager(settings);
    context.SetHttpClient(client);
    settings->SetString(WebConfigFactory::AddressSettingKey, "https://config.example.org/web.json");
    {
        WebConfigFactory factory(WebConfigInitializer(context, 1, [] { return std::string("{}"); }, "s"));
        ASSERT_TRUE(factory.RequestUpdate());
    }
    // The client outlives the inner scope and still holds the callback of the destroyed factory.
    // Returning from this call without a crash is the whole check.
    client->Answer(200, "{}");
    SUCCEED();
}

} // namespace

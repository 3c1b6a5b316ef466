/*
 * Checks that a client wrapped in a header adapter adds its header to a request unless the request
 * already has it under any letter case.
 */
#include "app/HttpClient/IHttpClient.h"

#include <gtest/gtest.h>

using namespace Zelmar::Networking;

namespace {
class RecordingClient : public IHttpClient {
public:
    // Stores the request as it looks after the adapters and never calls the callback, so the tests
    // can pass nullptr for it.
    void Send(HttpRequest request, std::function<void(const HttpResponse&)>) override { sent.push_back(request); }
    std::vector<HttpRequest> sent;
};
} // namespace

TEST(HttpClient, HeaderAdapterAddsItsHeaderUnlessTheRequestSetsItInAnyCase)
{
    auto inner = std::make_shared<RecordingClient>();
    auto client = addAdapterWithHeader(addSystemProxyAdapter(inner), {{QStringLiteral("User-Agent"), QStringLiteral("MediaOstrel/1.0")}});

    HttpRequest plain;
    client->Send(plain, nullptr);
    HttpRequest own;
    own.headers.insert(QStringLiteral("user-agent"), QStringLiteral("custom"));
    client->Send(own, nullptr);

    ASSERT_EQ(inner->sent.size(), 2u);
    EXPECT_EQ(inner->sent[0].headers.value(QStringLiteral("User-Agent")), QStringLiteral("MediaOstrel/1.0"));
    // A size of 1 proves that "User-Agent" was not added beside the request's own "user-agent".
    EXPECT_EQ(inner->sent[1].headers.size(), 1);
    EXPECT_EQ(inner->sent[1].headers.value(QStringLiteral("user-agent")), QStringLiteral("custom"));
}

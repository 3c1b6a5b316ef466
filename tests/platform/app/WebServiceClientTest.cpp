/*
 * Exercises WebServiceClient against a local HTTPS server, and UpdateChecker on top of it. Replies
 * come through callbacks, so each networked test starts a request and then runs the Qt event loop
 * in WaitFor() until the callback has filled an optional. The fixture starts the server and makes
 * its client trust the server's certificate before any request. UpdateChecker::Evaluate is tested
 * apart from the network with hand-made replies, and one last test runs a complete check through
 * the server.
 */
#include "app/UpdateCheck/UpdateChecker.h"
#include "app/WebService/WebServiceClient.h"

#include "support/LocalHttpsServer.h"
#include "support/LogCapture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

using namespace Zelmar::App;
using Web::ServiceReply;
using Web::ServiceResult;
using Web::WebServiceClient;
using Zelmar::TestSupport::LocalHttpsServer;

namespace {

// Runs the event loop until the callback came, at most a few seconds.
template <class T> bool WaitFor(const std::optional<T>& value, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    // The event loop has to run here, on the test's own thread, because a blocking sleep would
    // keep the callback from being delivered. Each pass handles events for at most 20 ms, then the
    // value and the clock are looked at again.
    while (!value && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return value.has_value();
}

class WebServiceClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp() also skips the test body, so a machine where the server cannot start
        // reports skipped tests and not failures.
        if (!server.Start()) {
            GTEST_SKIP() << server.Error().toStdString();
        }
        // Trust is given to this one client object; a client created inside a test does not have
        // it.
        client.AddTrustedCertificates(server.Certificate());
    }

    ServiceReply Post(const QUrl& url, const QByteArray& body = "text")
    {
        std::optional<ServiceReply> reply;
        client.Post(url, body, { { "Content-Type", "text/plain" } }, [&](const ServiceReply& r) { reply = r; });
        // ASSERT_ macros return without a value and so cannot be used in a function that returns a
        // reply. After a failed wait the caller gets a default reply and the test goes on, already
        // marked as failed.
        EXPECT_TRUE(WaitFor(reply));
        return reply.value_or(ServiceReply {});
    }

    LocalHttpsServer server;
    WebServiceClient client;
};

TEST_F(WebServiceClientTest, AnswersAreSortedByWhatTheServerSaid)
{
    struct Case {
        int status;
        ServiceResult expected;
    } const cases[] = { { 200, ServiceResult::Success }, { 204, ServiceResult::Success },
        { 404, ServiceResult::ServerError }, { 500, ServiceResult::ServerError } };
    for (const Case& c : cases) {
        server.Answer(c.status, "answer");
        const ServiceReply reply = Post(server.Url(QStringLiteral("/feedback")), "the user's words");
        EXPECT_EQ(reply.result, c.expected) << c.status;
        EXPECT_EQ(reply.status, c.status);
    }
    // Four cases give exactly four requests, so the 404 and 500 answers were not retried. The size
    // is asserted first because front() needs a list that is not empty.
    ASSERT_EQ(server.Requests().size(), 4);
    EXPECT_EQ(server.Requests().front().method, "POST");
    EXPECT_EQ(server.Requests().front().path, "/feedback");
    EXPECT_EQ(server.Requests().front().body, "the user's words");
}

TEST_F(WebServiceClientTest, ASuccessfulAnswerCarriesItsBody)
{
    server.Answer(200, "{\"version\":\"1.0\"}", "application/json");
    std::optional<ServiceReply> reply;
    client.Get(server.Url(QStringLiteral("/manifest.json")), [&](const ServiceReply& r) { reply = r; });
    ASSERT_TRUE(WaitFor(reply));
    EXPECT_EQ(reply->result, ServiceResult::Success);
    EXPECT_EQ(reply->body, "{\"version\":\"1.0\"}");
    // value(0) yields a default entry when the list is empty, so a missing request fails the
    // comparison and does not read out of range.
    EXPECT_EQ(server.Requests().value(0).method, "GET");
}

TEST_F(WebServiceClientTest, AServerThatNeverAnswersEndsInATimeOut)
{
    server.AnswerNever();
    // 300 ms is far below the 10000 ms that WaitFor() allows, so the client's own time-out ends
    // the request well before the test gives up.
    client.SetTimeout(300);
    const ServiceReply reply = Post(server.Url());
    EXPECT_EQ(reply.result, ServiceResult::TimedOut);
}

TEST_F(WebServiceClientTest, ACertificateTrustedNowhereElseIsRefusedByAnotherClient)
{
    // This client never received the server's certificate, so the same address that works for the
    // fixture's client must end in a network error.
    WebServiceClient stranger;
    std::optional<ServiceReply> reply;
    stranger.Get(server.Url(), [&](const ServiceReply& r) { reply = r; });
    ASSERT_TRUE(WaitFor(reply));
    EXPECT_EQ(reply->result, ServiceResult::NetworkError);
}

TEST_F(WebServiceClientTest, AddressesThatAreMissingOrNotHttpsSendNothing)
{
    // Keeps the real server's host and port and changes only the scheme, so a request sent by
    // mistake would go to the port where the server listens.
    QUrl plain = server.Url();
    plain.setScheme(QStringLiteral("http"));
    // An empty address counts as not configured. One that is present but unusable counts as
    // insecure, and that includes an https address without a host.
    struct Case {
        QUrl url;
        ServiceResult expected;
    } const cases[] = { { QUrl(), ServiceResult::NotConfigured }, { plain, ServiceResult::Insecure },
        { QUrl(QStringLiteral("ftp://127.0.0.1/")), ServiceResult::Insecure },
        { QUrl(QStringLiteral("https:///nohost")), ServiceResult::Insecure } };
    for (const Case& c : cases) {
        bool calledInside = false;
        bool inside = true;
        std::optional<ServiceReply> reply;
        client.Post(c.url, "x", {}, [&](const ServiceReply& r) {
            // Records whether the callback ran while Post() was still on the stack. The flag turns
            // false right after Post() returns, so a correct late callback stores false, even for
            // addresses refused without any request.
            calledInside = inside;
            reply = r;
        });
        inside = false;
        ASSERT_TRUE(WaitFor(reply)) << c.url.toString().toStdString();
        EXPECT_EQ(reply->result, c.expected) << c.url.toString().toStdString();
        EXPECT_FALSE(calledInside);
    }
    // One more round of events gives a wrongly sent request the chance to show up before the list
    // is checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(WebServiceClientTest, NeitherTheBodyNorTheAddressReachesTheLog)
{
    Zelmar::TestSupport::LogCapture log;
    // The error status makes the request fail, and both the path and the body carry a marker text
    // that would be recognised in a log line.
    server.Answer(500);
    Post(server.Url(QStringLiteral("/feedback/someone@example.org")), "my secret complaint");
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("someone@example.org"), std::string::npos) << line.text;
    }
}

TEST(UpdateChecker, EvaluatesTheManifestAgainstTheRunningVersion)
{
    const Zelmar::Core::Version current(2, 1, 0);
    const QUrl fallback(QStringLiteral("https://example.org/download"));
    const auto ok = [](const char* body) {
        ServiceReply reply;
        reply.result = ServiceResult::Success;
        reply.status = 200;
        reply.body = body;
        return reply;
    };
    // Status and body keep their defaults, so the outcome has to follow from the result alone.
    const auto failed = [](ServiceResult result) {
        ServiceReply reply;
        reply.result = result;
        return reply;
    };
    // Versions are compared with 2.1.0 by number and may have fewer parts: "2.2" and "3" are
    // newer, "1.9" is older. A newer version whose page is absent or not https gets the fallback
    // page. In the states other than Available the page must be empty. Missing configuration and
    // an insecure address keep their own states, while server errors, time-outs and unreadable
    // manifests all become Failed.
    struct Case {
        const char* name;
        ServiceReply reply;
        UpdateCheck::UpdateInfo::State state;
        QString page;
    } const cases[] = {
        { "newer with its page", ok(R"({"version":"2.2","page":"https://example.org/new"})"),
            UpdateCheck::UpdateInfo::Available, QStringLiteral("https://example.org/new") },
        { "newer without a page", ok(R"({"version":"3.0.0"})"), UpdateCheck::UpdateInfo::Available, fallback.toString() },
        { "newer, page not https", ok(R"({"version":"3","page":"http://example.org/new"})"),
            UpdateCheck::UpdateInfo::Available, fallback.toString() },
        { "same", ok(R"({"version":"2.1.0"})"), UpdateCheck::UpdateInfo::UpToDate, QString() },
        { "older", ok(R"({"version":"1.9"})"), UpdateCheck::UpdateInfo::UpToDate, QString() },
        { "no version", ok(R"({"page":"https://example.org/new"})"), UpdateCheck::UpdateInfo::Failed, QString() },
        { "not JSON", ok("<html>"), UpdateCheck::UpdateInfo::Failed, QString() },
        { "server error", failed(ServiceResult::ServerError), UpdateCheck::UpdateInfo::Failed, QString() },
        { "time-out", failed(ServiceResult::TimedOut), UpdateCheck::UpdateInfo::Failed, QString() },
        { "no address", failed(ServiceResult::NotConfigured), UpdateCheck::UpdateInfo::NotConfigured, QString() },
        { "plain http", failed(ServiceResult::Insecure), UpdateCheck::UpdateInfo::Insecure, QString() },
    };
    for (const Case& c : cases) {
        const UpdateCheck::UpdateInfo info = UpdateCheck::UpdateChecker::Evaluate(c.reply, current, fallback);
        EXPECT_EQ(info.state, c.state) << c.name;
        EXPECT_EQ(info.page.toString(), c.page) << c.name;
    }
}

TEST_F(WebServiceClientTest, AnUpdateCheckReadsOnlyTheManifest)
{
    server.Answer(200, R"({"version":"99.0","page":"https://example.org/get"})", "application/json");
    UpdateCheck::UpdateChecker checker(client);
    std::optional<UpdateCheck::UpdateInfo> info;
    // The fallback is an empty URL, so the page checked below can only come from the manifest.
    checker.Check(server.Url(QStringLiteral("/version.json")), Zelmar::Core::Version(1, 0), QUrl(),
        [&](const UpdateCheck::UpdateInfo& i) { info = i; });
    ASSERT_TRUE(WaitFor(info));
    EXPECT_EQ(info->state, UpdateCheck::UpdateInfo::Available);
    EXPECT_EQ(info->version, QStringLiteral("99.0"));
    EXPECT_EQ(info->page, QUrl(QStringLiteral("https://example.org/get")));
    // A single request proves that the page named in the manifest is reported but not fetched.
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(server.Requests().front().path, "/version.json");
}

} // namespace

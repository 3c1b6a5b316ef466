/*
 * Tests user feedback from the stored values up to the windows: limits of the model, sending to
 * the service, the mediator's choice between an alert and a window, and the rules for when to ask
 * the user. The service tests talk to a local https server, and each case arranges its answer or
 * address before sending. Results of the feedback sender arrive through the event loop, so tests
 * turn it with Spin until an observer or a label shows the end, and then assert.
 */
#include "Feedback/FeedbackDialog.h"
#include "Feedback/FeedbackHandler.h"
#include "Feedback/FeedbackMediator.h"
#include "Feedback/FeedbackModel.h"
#include "Feedback/FeedbackSenderController.h"
#include "Feedback/FeedbackSenderMock.h"
#include "Feedback/NPSCollector.h"
#include "Feedback/NoInternetAlertBox.h"

#include "LinksTestSupport.h"

#include "Constants/ProgramConstants.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/ApplicationContext.h"
#include "app/Feedback/FeedbackSender.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/InMemorySettingsManager.h"
#include "support/LocalHttpsServer.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace Zelmar;
using Zelmar::Ostrel::Feedback::FeedbackModel;
using Zelmar::Ostrel::Feedback::FeedbackSenderController;
using Zelmar::Ostrel::Feedback::IFeedbackModelObserver;
using Zelmar::Ostrel::Feedback::IFeedbackSenderObserver;
using Zelmar::TestSupport::LocalHttpsServer;

namespace {

using LinksTest::TableLinks;

// Returns both when the condition holds and when the time is up, without failing the test, so the
// caller must check the condition again afterwards. The 20 ms bound lets the condition and the
// clock be looked at between rounds of events.
void Spin(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Counts notices per field, so a test can see that setting an equal value sends none.
class CountingModelObserver : public IFeedbackModelObserver {
public:
    int email = 0, text = 0, score = 0;
    void OnEmailChanged() override { ++email; }
    void OnTextChanged() override { ++text; }
    void OnScoreChanged() override { ++score; }
};

TEST(FeedbackModel, KeepsWhatTheServiceTakesAndNotifiesChangesOnly)
{
    FeedbackModel model;
    CountingModelObserver observer;
    model.AddObserver(&observer);
    // -1 marks a score that was not set. It can't be stored on purpose: SetScore(-1) ends as 0.
    EXPECT_EQ(model.GetScore(), -1);

    // Scores are clamped to 0 to 10, and notifications is a running total. -5 becomes 0 (one
    // notice), 11 becomes 10 (two), 7 makes three, 7 again leaves it at three, and -1 becomes 0
    // (four).
    struct ScoreCase {
        int set;
        int stored;
        int notifications;
    } const scores[] = { { -5, 0, 1 }, { 11, 10, 2 }, { 7, 7, 3 }, { 7, 7, 3 }, { -1, 0, 4 } };
    for (const ScoreCase& c : scores) {
        model.SetScore(c.set);
        EXPECT_EQ(model.GetScore(), c.stored) << c.set;
        EXPECT_EQ(observer.score, c.notifications) << c.set;
    }

    // The limit fits 1300 bytes of UTF-8, not characters: the letter U+0416 takes two bytes, so
    // 650 of them make 1300 and pass, while 651 make 1302 and are refused.
    struct TextCase {
        QString text;
        bool accepted;
    } const texts[] = { { QString(1300, QLatin1Char('a')), true }, { QString(1301, QLatin1Char('a')), false },
        { QString(650, QChar(0x0416)), true }, { QString(651, QChar(0x0416)), false } };
    for (const TextCase& c : texts) {
        // Empties the text first, so that each case starts from the same state and a refused text
        // leaves nothing of the case before.
        model.SetText(QString());
        model.SetText(c.text);
        EXPECT_EQ(model.GetText() == c.text, c.accepted) << c.text.size();
    }

    model.SetEmail(QStringLiteral("a@example.org"));
    model.SetEmail(QStringLiteral("a@example.org"));
    EXPECT_EQ(observer.email, 1);
    // The observer is destroyed before the model, which must not be left with a pointer to it.
    model.RemoveObserver(&observer);
}

TEST(FeedbackMediator, TheAnonymousIdIsTheUpperCaseDigestOfTheHardwareId)
{
    EXPECT_EQ(FeedbackMediator::MakeAnonymousId("abc"), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    const QString id = FeedbackMediator::MakeAnonymousId("machine-7f3a");
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(id, id.toUpper());
    TestSupport::LogCapture log;
    // An empty hardware id gives an empty anonymous id and one error line, not the digest of an
    // empty string.
    EXPECT_TRUE(FeedbackMediator::MakeAnonymousId("").isEmpty());
    EXPECT_EQ(log.Count(google::GLOG_ERROR, "HardwareID is empty"), 1);
}

// Against the local https server: the feedback service's address set, or not.
class FeedbackServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so a machine where the server can't start
        // reports a skip, not a failure.
        if (!server.Start()) {
            GTEST_SKIP() << server.Error().toStdString();
        }
        links = std::make_shared<TableLinks>();
        Reset();
        // The context is the way NPSCollector gets its addresses and settings; MakeSender hands
        // the links to its sender directly.
        context.SetLinksManager(links);
        context.SetMailSettingsManager(settings);
    }

    // Both addresses set, the server answering 200.
    void Reset()
    {
        links->urls[URLKeys::FEEDBACK_URL_POST] = server.Url(QStringLiteral("/feedback")).toString();
        links->urls[URLKeys::NPS_URL_POST] = server.Url(QStringLiteral("/nps")).toString();
        server.Answer(200);
    }

    // The client's bound is short only where the server never answers: an answered request's
    // handshake can take longer than that in a sanitized run on a busy machine.
    static constexpr int AnsweredTimeoutMs = 10000;
    static constexpr int UnansweredTimeoutMs = 500;

    // Builds a sender with the fixture's links and a fixed anonymous id. The server's certificate
    // must be added before the first request, or the https handshake would be refused.
    std::unique_ptr<FeedbackSenderController> MakeSender(int timeoutMs = AnsweredTimeoutMs)
    {
        auto sender = std::make_unique<FeedbackSenderController>(QStringLiteral("ANON"));
        sender->GetSender().SetLinksManager(links);
        sender->GetSender().GetClient().AddTrustedCertificates(server.Certificate());
        sender->GetSender().GetClient().SetTimeout(timeoutMs);
        return sender;
    }

    LocalHttpsServer server;
    std::shared_ptr<TableLinks> links;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    App::IApplicationContext context;
};

// Records each completion in order. The optional callback runs after the entry is stored but still
// within the notification, which lets a test try to send at that moment.
class RecordingSenderObserver : public IFeedbackSenderObserver {
public:
    std::vector<std::pair<int64_t, bool>> finished;
    std::function<void()> inside;
    void OnFinished(int64_t id, bool success) override
    {
        finished.emplace_back(id, success);
        if (inside) {
            inside();
        }
    }
};

TEST_F(FeedbackServiceTest, FeedbackEndsAsTheServerAnswered)
{
    // name labels failures and also picks the cases that must not reach the server; arrange runs
    // after Reset and changes one condition. The long time-out applies unless a case sets its own.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool success;
        int timeoutMs = AnsweredTimeoutMs;
    } const cases[] = {
        { "accepted", [this] { server.Answer(200); }, true },
        { "server error", [this] { server.Answer(500); }, false },
        { "time-out", [this] { server.AnswerNever(); }, false, UnansweredTimeoutMs },
        { "no address", [this] { links->urls.erase(URLKeys::FEEDBACK_URL_POST); }, false },
        { "plain http",
            [this] {
                // Same host, port and path with another scheme, so the refusal can come from
                // nothing but the missing https.
                QUrl plain = server.Url(QStringLiteral("/feedback"));
                plain.setScheme(QStringLiteral("http"));
                links->urls[URLKeys::FEEDBACK_URL_POST] = plain.toString();
            },
            false },
    };
    for (const Case& c : cases) {
        Reset();
        c.arrange();
        // The server collects requests over all cases, so a new one shows as growth of the list.
        const int before = server.Requests().size();
        auto sender = MakeSender(c.timeoutMs);
        RecordingSenderObserver observer;
        sender->AddObserver(&observer);
        const int64_t id = sender->SendFeedback(QStringLiteral("Works well"), QStringLiteral("me@example.org"));
        ASSERT_GT(id, 0) << c.name;
        // One request at a time. This holds for a missing address too, which shows that even this
        // failure is reported later and not from within SendFeedback.
        EXPECT_EQ(sender->SendFeedback(QStringLiteral("again"), QString()), -1) << c.name;
        Spin([&] { return !observer.finished.empty(); });
        ASSERT_EQ(observer.finished.size(), 1u) << c.name;
        EXPECT_EQ(observer.finished[0], std::make_pair(id, c.success)) << c.name;
        const bool reached = server.Requests().size() > before;
        // The timed-out request counts as reached: the server received it and just gave no answer.
        EXPECT_EQ(reached, std::string(c.name) != "no address" && std::string(c.name) != "plain http") << c.name;
        EXPECT_EQ(sender->IsConfigured(), reached) << c.name;
        sender->RemoveObserver(&observer);
    }
    // The first request belongs to the accepted case. Text, address and anonymous id must all be
    // in its body.
    const auto& first = server.Requests().front();
    EXPECT_EQ(first.path, "/feedback");
    EXPECT_TRUE(first.body.contains("Works well"));
    EXPECT_TRUE(first.body.contains("me@example.org"));
    EXPECT_TRUE(first.body.contains("ANON"));
}

TEST_F(FeedbackServiceTest, ASendFromInsideTheNotificationIsRefusedThenTheNextIsTaken)
{
    server.Answer(200);
    auto sender = MakeSender();
    RecordingSenderObserver observer;
    int64_t inside = 0;
    // The sender still counts as busy while it notifies, so this call is expected to return -1.
    observer.inside = [&] { inside = sender->SendNPS(5); };
    sender->AddObserver(&observer);
    const int64_t first = sender->SendNPS(9);
    Spin([&] { return !observer.finished.empty(); });
    EXPECT_EQ(inside, -1);
    // Cleared so that the second completion does not try to send again.
    observer.inside = nullptr;
    const int64_t second = sender->SendNPS(3);
    EXPECT_GT(second, first);
    // Two entries are the two accepted sends; the refused one leaves no completion.
    Spin([&] { return observer.finished.size() == 2; });
    EXPECT_TRUE(server.Requests().back().body.contains("\"nps\":3"));
    sender->RemoveObserver(&observer);
}

TEST(NPSCollector, WritesTheSurveyAnswerAsMultipartForm)
{
    // An empty context is enough here, as building the body contacts no service.
    App::IApplicationContext context;
    NPSCollector collector(&context);
    // Out of range on purpose: 11 is written as 10, and below -5 as 0. The spaces and the tab
    // around the address are trimmed.
    collector.SetScore(11);
    collector.SetEmail(QStringLiteral("  me@example.org \t"));
    collector.SetComment(QStringLiteral("Ёлка"));
    // Each part opens with two dashes and the boundary, and the last boundary has two more dashes
    // at its end. The comment goes out as UTF-8 bytes.
    EXPECT_EQ(collector.MakeBody("42"),
        QByteArray("--42\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\nme@example.org\r\n"
                   "--42\r\nContent-Disposition: form-data; name=\"nps\"\r\n\r\n10\r\n"
                   "--42\r\nContent-Disposition: form-data; name=\"comment\"\r\n\r\n")
            + QStringLiteral("Ёлка").toUtf8() + "\r\n--42--");
    collector.SetScore(-5);
    collector.SetEmail(QString());
    collector.SetComment(QString());
    // Empty fields keep their part with an empty value, so the form has the same parts whatever
    // the user filled in.
    EXPECT_TRUE(collector.MakeBody("7").contains("name=\"nps\"\r\n\r\n0\r\n"));
    EXPECT_TRUE(collector.MakeBody("7").contains("name=\"email\"\r\n\r\n\r\n"));
    // Checks several boundaries, since a single one could fall within 5 to 25 characters by
    // chance.
    for (int i = 0; i < 20; ++i) {
        const QByteArray boundary = NPSCollector::MakeBoundary();
        EXPECT_GE(boundary.size(), 5);
        EXPECT_LE(boundary.size(), 25);
    }
}

TEST_F(FeedbackServiceTest, ASurveyAnswerCountsOnceTheServiceTookIt)
{
    // recorded and reachesServer differ for the server error and the time-out: the request
    // arrives, but the answer does not count as given. Any other code than 200 is not a failure by
    // itself, as 201 is accepted. The plain http address must be turned down before a connection
    // is tried.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool recorded;
        bool reachesServer;
        int timeoutMs = AnsweredTimeoutMs;
    } const cases[] = {
        { "accepted", [this] { server.Answer(201); }, true, true },
        { "server error", [this] { server.Answer(503); }, false, true },
        { "time-out", [this] { server.AnswerNever(); }, false, true, UnansweredTimeoutMs },
        { "no address", [this] { links->urls.erase(URLKeys::NPS_URL_POST); }, false, false },
        { "plain http", [this] { links->urls[URLKeys::NPS_URL_POST] = QStringLiteral("http://127.0.0.1:1/nps"); },
            false, false },
    };
    for (const Case& c : cases) {
        Reset();
        c.arrange();
        const int before = server.Requests().size();
        NPSCollector collector(&context);
        collector.GetClient().AddTrustedCertificates(server.Certificate());
        collector.GetClient().SetTimeout(c.timeoutMs);
        collector.SetScore(8);
        collector.SetEmail(QStringLiteral("me@example.org"));
        collector.SetComment(QStringLiteral("Ёлка"));
        // SendNPSInfo returns the final result itself, so no waiting with Spin is needed before
        // the checks.
        EXPECT_EQ(collector.SendNPSInfo(), c.recorded) << c.name;
        EXPECT_EQ(settings->GetBool(Ostrel::SettingsKeys::IsNpsInfoCollected, false), c.recorded) << c.name;
        EXPECT_EQ(server.Requests().size() > before, c.reachesServer) << c.name;
        // The settings object is shared by the cases; without this the accepted case would leave
        // its mark for the next one.
        settings->SetBool(Ostrel::SettingsKeys::IsNpsInfoCollected, false);
    }
    const auto& request = server.Requests().front();
    EXPECT_EQ(request.path, "/nps");
    EXPECT_TRUE(request.headers.value("content-type").startsWith("multipart/form-data; boundary=\""));
    // The length must count bytes. The Cyrillic comment makes the byte count differ from the
    // character count, so mixing them up would show here.
    EXPECT_EQ(request.headers.value("content-length").toInt(), request.body.size());
    EXPECT_TRUE(request.body.endsWith("--"));
    EXPECT_TRUE(request.body.contains(QStringLiteral("Ёлка").toUtf8()));
}

TEST_F(FeedbackServiceTest, AScoreNeverSetSendsNothing)
{
    NPSCollector collector(&context);
    collector.GetClient().AddTrustedCertificates(server.Certificate());
    EXPECT_FALSE(collector.SendNPSInfo());
    // Gives a request sent by mistake a chance to go out before the list is checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(FeedbackServiceTest, TheWindowReportsTheEndOfTheRequest)
{
    server.Answer(200);
    // Both windows of this test share this model and the sender.
    auto model = std::make_shared<FeedbackModel>();
    std::shared_ptr<FeedbackSenderController> sender = MakeSender();
    Ostrel::Feedback::FeedbackDialog dialog(Ostrel::Feedback::FeedbackDialog::Message, model, sender, nullptr);
    auto* send = dialog.findChild<QPushButton*>(QStringLiteral("sendButton"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("statusLabel"));
    // With no text there is nothing to send. After the click below the button is disabled again
    // while the request runs.
    EXPECT_FALSE(send->isEnabled());
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("feedbackText"))->setPlainText(QStringLiteral("Nice"));
    ASSERT_TRUE(send->isEnabled());
    send->click();
    EXPECT_FALSE(send->isEnabled());
    Spin([&] { return !server.Requests().isEmpty() && status->text().contains(QStringLiteral("Thank you")); });
    EXPECT_TRUE(status->text().contains(QStringLiteral("Thank you"))) << status->text().toStdString();

    server.Answer(500);
    // Typed into the first window, the text reaches the second one through the shared model, which
    // is why its send button works without any typing there. The first request has ended by now,
    // so the sender is free.
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("feedbackText"))->setPlainText(QStringLiteral("Again"));
    Ostrel::Feedback::FeedbackDialog second(Ostrel::Feedback::FeedbackDialog::Message, model, sender, nullptr);
    second.findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
    auto* secondStatus = second.findChild<QLabel*>(QStringLiteral("statusLabel"));
    Spin([&] { return secondStatus->text().contains(QStringLiteral("could not")); });
    EXPECT_TRUE(secondStatus->text().contains(QStringLiteral("could not"))) << secondStatus->text().toStdString();
}

// Closes the first message box that opens and keeps its object name and text.
struct BoxWatcher {
    QString name;
    QString text;
    bool seen = false;
    // Call this before the code that opens the box: that code blocks until the box closes, and the
    // timer is served meanwhile by the box's own event loop.
    void Arm()
    {
        QTimer::singleShot(0, [this] { Poll(); });
    }
    // Looks again every 10 ms until a message box is the active modal widget, then closes it and
    // stops. The timers hold a pointer to the watcher, so it has to live until a box has been
    // seen.
    void Poll()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = true;
            name = box->objectName();
            text = box->text();
            box->done(QMessageBox::Close);
            return;
        }
        QTimer::singleShot(10, [this] { Poll(); });
    }
};

// Walks through the checks in the order the mediator makes them: an address is configured, it is
// https, the machine is online. Each stage repairs one obstacle and meets the next, and a window
// exists only after the last.
TEST(FeedbackMediator, SaysWhyNoWindowOpensOtherwiseOpensIt)
{
    QWidget window;
    FeedbackMediator mediator(&window);
    // The concrete type is needed to reach the inner sender and give it links.
    auto* controller = dynamic_cast<FeedbackSenderController*>(mediator.GetSender().get());
    ASSERT_NE(controller, nullptr);

    BoxWatcher notConfigured;
    notConfigured.Arm();
    mediator.ShowFeedbackDialog();
    EXPECT_TRUE(notConfigured.text.contains(QStringLiteral("not configured"))) << notConfigured.text.toStdString();
    EXPECT_EQ(mediator.GetDialog(), nullptr);

    auto links = std::make_shared<TableLinks>();
    links->urls[URLKeys::FEEDBACK_URL_POST] = QStringLiteral("http://127.0.0.1:1/feedback");
    controller->GetSender().SetLinksManager(links);
    BoxWatcher refused;
    refused.Arm();
    mediator.ShowFeedbackDialog();
    EXPECT_TRUE(refused.text.contains(QStringLiteral("not an https address"))) << refused.text.toStdString();
    EXPECT_EQ(mediator.GetDialog(), nullptr);

    // The sender shares this table, so changing the entry is enough and no new links manager has
    // to be set.
    links->urls[URLKeys::FEEDBACK_URL_POST] = QStringLiteral("https://127.0.0.1:1/feedback");
    // Replaces the real check, so the result does not depend on the network of the test machine.
    mediator.SetConnectionCheck([] { return false; });
    BoxWatcher offline;
    offline.Arm();
    mediator.ShowFeedbackDialog();
    EXPECT_EQ(offline.name, QStringLiteral("NPSFeedbackNoInternetAlertBox"));
    EXPECT_EQ(offline.text, QStringLiteral("It seems you're offline."));
    EXPECT_EQ(mediator.GetDialog(), nullptr);

    mediator.SetConnectionCheck([] { return true; });
    mediator.ShowFeedbackDialog();
    ASSERT_NE(mediator.GetDialog(), nullptr);
    EXPECT_EQ(mediator.GetDialog()->GetMode(), Ostrel::Feedback::FeedbackDialog::Message);
    EXPECT_TRUE(mediator.GetDialog()->isVisible());
    mediator.GetDialog()->close();
}

// The sender that sends nothing: its completions come after the delay, fixed or alternating, and
// one request at a time.
TEST(FeedbackSenderMock, ReportsAfterTheDelayFixedOrInTurn)
{
    // Without a fixed result the outcomes alternate and start with success.
    struct Case {
        const char* name;
        std::optional<bool> fixed;
        std::vector<bool> results;
    } const cases[] = {
        { "alternating", std::nullopt, { true, false, true } },
        { "always failing", false, { false, false, false } },
        { "always succeeding", true, { true, true, true } },
    };
    for (const Case& c : cases) {
        Ostrel::Feedback::FeedbackSenderMock sender(c.fixed, 30);
        RecordingSenderObserver observer;
        sender.AddObserver(&observer);
        EXPECT_TRUE(sender.IsConfigured()) << c.name;
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            const int64_t id = i % 2 == 0
                ? sender.SendFeedback(QStringLiteral("Nice"), QStringLiteral("me@example.org"))
                : sender.SendNPS(8);
            // Ids count up from 1 across both kinds of request. The refused send below uses none
            // up: the next accepted one gets i + 1 again.
            EXPECT_EQ(id, int64_t(i + 1)) << c.name;
            EXPECT_EQ(sender.SendNPS(1), -1) << c.name;
            // Nothing is reported from within the send call; the i entries are those of earlier
            // rounds.
            EXPECT_EQ(observer.finished.size(), i) << c.name;
            Spin([&] { return observer.finished.size() == i + 1; });
            ASSERT_EQ(observer.finished.size(), i + 1) << c.name;
            EXPECT_EQ(observer.finished.back(), std::make_pair(id, bool(c.results[i]))) << c.name << " " << i;
        }
        sender.RemoveObserver(&observer);
    }
}

TEST(FeedbackSenderMock, IsChosenOnlyWhenTheEnvironmentAsksAndKeepsTheTextOutOfTheLog)
{
    // Removes a value from the caller's environment, so the first mediator shows the normal
    // choice.
    qunsetenv("MEDIAOSTREL_FEEDBACK_TEST");
    {
        QWidget window;
        FeedbackMediator mediator(&window);
        EXPECT_NE(dynamic_cast<FeedbackSenderController*>(mediator.GetSender().get()), nullptr);
    }
    qputenv("MEDIAOSTREL_FEEDBACK_TEST", "failure");
    QWidget window;
    FeedbackMediator mediator(&window);
    // The mediator chose its sender when it was constructed, so the variable can go at once and
    // does not leak into other tests.
    qunsetenv("MEDIAOSTREL_FEEDBACK_TEST");
    auto* mock = dynamic_cast<Ostrel::Feedback::FeedbackSenderMock*>(mediator.GetSender().get());
    ASSERT_NE(mock, nullptr);
    QStringList debug;
    // Qt's handler is a plain function pointer, so the lambda can't capture the local list. A
    // static pointer leads it there.
    static QStringList* sink = nullptr;
    sink = &debug;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { sink->append(message); });
    mock->SendFeedback(QStringLiteral("my secret opinion"), QStringLiteral("me@example.org"));
    // Restored before the assertions, since a fatal one would otherwise leave a handler that
    // writes to a destroyed list.
    qInstallMessageHandler(previous);
    ASSERT_EQ(debug.size(), 1);
    EXPECT_TRUE(debug.front().startsWith(QStringLiteral("Test send feedback:")));
    EXPECT_FALSE(debug.front().contains(QStringLiteral("secret")));
    EXPECT_FALSE(debug.front().contains(QStringLiteral("me@example.org")));
    // The window opens without any service address.
    mediator.SetConnectionCheck([] { return true; });
    mediator.ShowFeedbackDialog();
    ASSERT_NE(mediator.GetDialog(), nullptr);
    mediator.GetDialog()->close();
}

TEST(FeedbackMediator, TheProgramsOwnRequestStaysSilentWithoutAnAddressAndPrefersTheSurvey)
{
    QWidget window;
    FeedbackMediator mediator(&window);
    mediator.SetConnectionCheck([] { return true; });
    bool surveyConfigured = false;
    mediator.SetSurveyConfigured([&] { return surveyConfigured; });
    // The same lack of an address makes ShowFeedbackDialog open an alert; a request that the user
    // did not start must just return false.
    EXPECT_FALSE(mediator.RequestFeedback(Ostrel::FeedbackIds::SecondFeedback));
    // Lets a window or box that was merely queued appear before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(mediator.GetDialog(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The survey now has an address while the message service still has none, so the window has to
    // open in survey mode.
    surveyConfigured = true;
    std::optional<int> sentScore;
    // Takes the place of the network call and reports success, which the status label turns into
    // its thanks.
    mediator.SetSurveySender([&](int score, const QString&, const QString&) {
        sentScore = score;
        return true;
    });
    EXPECT_TRUE(mediator.RequestFeedback(Ostrel::FeedbackIds::SecondFeedback));
    auto* dialog = mediator.GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetMode(), Ostrel::Feedback::FeedbackDialog::Survey);
    dialog->findChild<QPushButton*>(QStringLiteral("score9"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("sendButton"))->click();
    EXPECT_EQ(sentScore, 9);
    EXPECT_TRUE(
        dialog->findChild<QLabel*>(QStringLiteral("statusLabel"))->text().contains(QStringLiteral("Thank you")));
    dialog->close();
}

TEST(FeedbackHandler, AsksOnceAtTheEndOfTheSecondBatchUnlessTooManyConversionsFailed)
{
    // storedErrors is the total kept from earlier runs: 3 still allows the question, 4 suppresses
    // it. Once the second-batch question has been asked, the third request is refused; where it
    // was not asked, the third is accepted.
    struct Case {
        const char* name;
        int storedErrors;
        int batches;
        std::vector<QString> asked;
        bool thirdAccepted;
    } const cases[] = {
        { "first batch", 0, 1, {}, true },
        { "second batch", 0, 2, { Ostrel::FeedbackIds::SecondFeedback }, false },
        { "later batches", 0, 4, { Ostrel::FeedbackIds::SecondFeedback }, false },
        { "three failures so far", 3, 2, { Ostrel::FeedbackIds::SecondFeedback }, false },
        { "four failures so far", 4, 2, {}, true },
    };
    for (const Case& c : cases) {
        TranscoderModel model;
        auto settings = std::make_shared<InMemorySettingsManager>();
        settings->SetInt(Ostrel::SettingsKeys::TotalCountOfErrors, c.storedErrors);
        std::vector<QString> asked;
        FeedbackHandler handler(model, settings, [&](const QString& id) { asked.push_back(id); });
        for (int i = 0; i < c.batches; ++i) {
            handler.OnAllTranscodingCompleted(true, {});
        }
        // Compared before RequestThirdFeedback, so that request can't add to the list.
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(handler.RequestThirdFeedback(), c.thirdAccepted) << c.name;
    }
}

TEST(FeedbackHandler, EveryReportOfAFailedItemCountsAndSilencesTheOwnersRequest)
{
    TranscoderModel model;
    auto settings = std::make_shared<InMemorySettingsManager>();
    settings->SetInt(Ostrel::SettingsKeys::TotalCountOfErrors, 1);
    std::vector<QString> asked;
    FeedbackHandler handler(model, settings, [&](const QString& id) { asked.push_back(id); });
    const std::uint32_t failed = model.AddItem(ioPath("/media/failed.mp4"), nullptr);
    model.GetItem(failed)->SetStatus(DataItemStatusFailed);
    // Reports are counted, not items: one stored error and three reports of the same failed item
    // give 4.
    for (int i = 0; i < 3; ++i) {
        handler.OnItemChanged(failed);
    }
    EXPECT_EQ(settings->GetInt(Ostrel::SettingsKeys::TotalCountOfErrors, 0), 4);
    // An item that is gone is skipped.
    handler.OnItemChanged(failed + 1000);
    // A stored total of 4 alone does not refuse this request, as the table above shows; failures
    // reported to this handler do.
    EXPECT_FALSE(handler.RequestThirdFeedback());
    EXPECT_TRUE(asked.empty());
}

TEST(FeedbackHandler, AShortItemConvertingInTheSecondBatchWaitsForTheBatchsEnd)
{
    TranscoderModel model;
    auto settings = std::make_shared<InMemorySettingsManager>();
    std::vector<QString> asked;
    FeedbackHandler handler(model, settings, [&](const QString& id) { asked.push_back(id); });
    const std::uint32_t uid = model.AddItem(ioPath("/media/short.mp4"), nullptr);
    // Ends the first batch, so the item below converts during the second.
    handler.OnAllTranscodingCompleted(true, {});
    model.GetItem(uid)->SetStatus(DataItemStatusConverting);
    handler.OnItemChanged(uid);
    EXPECT_TRUE(asked.empty());
    // An aborted batch neither asks nor uses up the second place: the next completed one still
    // brings the question.
    handler.OnAllTranscodingAborted({});
    EXPECT_TRUE(asked.empty());
    handler.OnAllTranscodingCompleted(true, {});
    EXPECT_EQ(asked, std::vector<QString> { Ostrel::FeedbackIds::SecondFeedback });
}

} // namespace

namespace {

// Saves pictures of the windows for people to look at; it checks that the files can be written,
// not how they look. The dialogs get no sender, as nothing is sent here.
TEST(FeedbackWindows, Pictures)
{
    const QString shots = QStringLiteral(MEDIAOSTREL_SCREENSHOTS);
    QDir().mkpath(shots);
    auto model = std::make_shared<FeedbackModel>();
    Ostrel::Feedback::FeedbackDialog message(Ostrel::Feedback::FeedbackDialog::Message, model, nullptr, nullptr);
    message.show();
    EXPECT_TRUE(message.grab().save(shots + QStringLiteral("/feedback-message.png")));
    Ostrel::Feedback::FeedbackDialog survey(Ostrel::Feedback::FeedbackDialog::Survey, model, nullptr, nullptr);
    survey.show();
    EXPECT_TRUE(survey.grab().save(shots + QStringLiteral("/feedback-survey.png")));
    Ostrel::NoInternetAlertBox offline;
    offline.show();
    EXPECT_TRUE(offline.grab().save(shots + QStringLiteral("/feedback-offline.png")));
}

} // namespace

/*
 * Runs the main form's update check against a local HTTPS server and examines the message box it
 * ends with. A test puts the manifest address into the shared link table, sets the server's
 * answer, and calls Check, which starts the check and turns the event loop until a box opens or
 * time runs out. The box must be deleted before the next check, because Check stops waiting as
 * soon as the form holds one. The usage test also connects a recording tracker and takes over the
 * opening of https pages.
 */
#include "LinksTestSupport.h"
#include "MainFormTestSupport.h"
#include "MainWindow/MainFormWebServices.h"
#include "Mediators/StatisticsRelays.h"
#include "Statistics/StatisticsHandler.h"

#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "support/LocalHttpsServer.h"
#include "support/TrackerDoubles.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace Zelmar;
using Zelmar::TestSupport::LocalHttpsServer;

namespace {

using ManifestLinks = LinksTest::TableLinks;

// Keeps the events instead of sending them.
class EventRecorder : public Zelmar::Test::SilentTracker {
public:
    // Matching at position 0 makes this a prefix test, so the form's other usage events are
    // dropped. They still return true, so the sender sees them as accepted.
    bool TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties) override
    {
        if (name.rfind("UPDATE_", 0) == 0) {
            events.emplace_back(name, properties);
        }
        return true;
    }

    // Gives the names in order of arrival without their properties, so that a test can compare a
    // whole sequence at once.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& event : events) {
            names.push_back(event.first);
        }
        return names;
    }
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

// Takes the pages the program asks the desktop to open.
class PageCatcher : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by its name as a string, so it must stay a slot called Open that
    // takes a QUrl.
    void Open(const QUrl& url) { opened.push_back(url); }

public:
    QList<QUrl> opened;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a running server the test is skipped rather than failed; the skip also leaves
        // SetUp before the form is configured.
        if (!server.Start()) {
            GTEST_SKIP() << server.Error().toStdString();
        }
        form.GetWebServices().SetLinksManager(links);
        // The server's own certificate has to be trusted by the client, or its https answers would
        // be refused. The short timeout lets an unanswered request end while Check is still
        // waiting.
        form.GetWebServices().GetClient().AddTrustedCertificates(server.Certificate());
        form.GetWebServices().GetClient().SetTimeout(500);
    }

    // The box the check ended with; null when none opened within a while.
    QMessageBox* Check(bool automatic, bool fromMenu = false)
    {
        if (fromMenu) {
            QMenu* settings = form.findChild<QMenu*>(QStringLiteral("m_settingsMenu"));
            // The menu is not really opened, so its signal is sent by hand. The entry is looked up
            // only afterwards, when whatever prepares the menu has run.
            emit settings->aboutToShow();
            QAction* entry = settings->findChild<QAction*>(QStringLiteral("actionCheckForUpdates"));
            EXPECT_NE(entry, nullptr);
            if (entry) {
                entry->trigger();
            }
        } else {
            form.GetWebServices().CheckForUpdates(automatic);
        }
        QElapsedTimer clock;
        clock.start();
        // Ends at the first box or after three seconds. A check that is expected to stay silent
        // therefore takes the full three seconds.
        while (!form.GetWebServices().GetUpdateBox() && clock.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return form.GetWebServices().GetUpdateBox();
    }

    LocalHttpsServer server;
    std::shared_ptr<ManifestLinks> links = std::make_shared<ManifestLinks>();
    // Declared before the form, which is built on it and must be destroyed first.
    TranscoderModel core;
    MainFormTest::QuietForm form { core };
};

TEST_F(UpdateCheckTest, TheUsersCheckSaysWhatItFound)
{
    // The same address with only the scheme changed, so the refusal can come from nothing but the
    // missing https.
    QUrl plain = server.Url(QStringLiteral("/version.json"));
    plain.setScheme(QStringLiteral("http"));
    struct Case {
        const char* name;
        // An empty address stands for a link that is not configured.
        QString manifest;
        int status;
        QByteArray body;
        QString says;
        bool offersPage;
    } const cases[] = {
        { "no address", QString(), 200, {}, QStringLiteral("not configured"), false },
        { "plain http", plain.toString(), 200, {}, QStringLiteral("not an https address"), false },
        { "newer", server.Url(QStringLiteral("/version.json")).toString(), 200,
            R"({"version":"999.0","page":"https://example.org/download"})", QStringLiteral("999.0"), true },
        { "same", server.Url(QStringLiteral("/version.json")).toString(), 200, R"({"version":"0.0.0"})",
            QStringLiteral("latest version"), false },
        { "server error", server.Url(QStringLiteral("/version.json")).toString(), 500, {},
            QStringLiteral("Could not check"), false },
    };
    for (const Case& c : cases) {
        links->urls[URLKeys::CHECK_FOR_UPDATES_URL] = c.manifest;
        server.Answer(c.status, c.body, "application/json");
        // Goes through the menu entry, so the wiring of the action is tested together with the
        // answers.
        QMessageBox* box = Check(false, true);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_TRUE(box->text().contains(c.says)) << c.name << ": " << box->text().toStdString();
        EXPECT_EQ(box->findChild<QAbstractButton*>(QStringLiteral("openDownloadPageButton")) != nullptr, c.offersPage)
            << c.name;
        // A box left alive would be returned at once by the next pass, which would then read the
        // previous case's text.
        delete box;
    }
    // Only the manifest was ever asked for.
    for (const auto& request : server.Requests()) {
        EXPECT_EQ(request.path, "/version.json");
        EXPECT_EQ(request.method, "GET");
    }
}

// The offer of a newer version, from the user's check or the one at start, and a click on its
// download page reach the usage record; a check that finds nothing newer sends nothing.
TEST_F(UpdateCheckTest, TheOfferAndItsDownloadPageAreRecordedAsUsage)
{
    auto recorder = std::make_shared<EventRecorder>();
    // Events travel from the form through the handler and the tracker to the recorder. The
    // connection is made before the first check so that no event is missed.
    auto hub = std::make_shared<StatisticsHandler>(core, ioPath(), nullptr,
        std::make_shared<Tracking::GeneralZelmarTracker>(recorder));
    ConnectWindowStatistics(&form, &form, nullptr, hub, nullptr);
    PageCatcher pages;
    // Clicks on https links now reach the catcher instead of starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &pages, "Open");
    links->urls[URLKeys::CHECK_FOR_UPDATES_URL] = server.Url(QStringLiteral("/version.json")).toString();

    server.Answer(200, R"({"version":"0.0.0"})", "application/json");
    delete Check(false);
    EXPECT_TRUE(recorder->events.empty());

    server.Answer(200, R"({"version":"999.2","page":"https://example.org/download"})", "application/json");
    QMessageBox* box = Check(true);
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.front().first, "UPDATE_ALL_SHOW");
    // The version is reported with four parts: the manifest's 999.2 becomes 999.2.0.0.
    EXPECT_EQ(recorder->events.front().second["NEW_VERSION"], "999.2.0.0");
    EXPECT_EQ(recorder->events.front().second.count("OLD_VERSION"), 1u);
    // Clears the offer's events, so that the list compared below holds the click alone.
    recorder->events.clear();
    QAbstractButton* open = box->findChild<QAbstractButton*>(QStringLiteral("openDownloadPageButton"));
    ASSERT_NE(open, nullptr);
    open->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->Names(), std::vector<std::string> { "UPDATE_CLICK" });
    EXPECT_EQ(recorder->events.front().second["NEW_VERSION"], "999.2.0.0");
    EXPECT_EQ(pages.opened, QList<QUrl> { QUrl(QStringLiteral("https://example.org/download")) });
    delete box;
    recorder->events.clear();

    // Offered again by the user's own check: shown again, not clicked.
    delete Check(false);
    const std::vector<std::string> again = recorder->Names();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front(), "UPDATE_ALL_SHOW");
    EXPECT_EQ(std::count(again.begin(), again.end(), "UPDATE_CLICK"), 0);
    // The handler is registered for the whole process while the catcher is local, so it is removed
    // before the catcher goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// A server error, a request without an answer and a missing address must all pass silently when
// the check is automatic. The newer version at the end shows that the same automatic path can
// still open a box.
TEST_F(UpdateCheckTest, TheCheckAtStartSpeaksOnlyOfANewerVersion)
{
    links->urls[URLKeys::CHECK_FOR_UPDATES_URL] = server.Url(QStringLiteral("/version.json")).toString();
    server.Answer(500);
    EXPECT_EQ(Check(true), nullptr);
    server.AnswerNever();
    EXPECT_EQ(Check(true), nullptr);
    links->urls.clear();
    EXPECT_EQ(Check(true), nullptr);
    links->urls[URLKeys::CHECK_FOR_UPDATES_URL] = server.Url(QStringLiteral("/version.json")).toString();
    server.Answer(200, R"({"version":"999.1"})", "application/json");
    QMessageBox* box = Check(true);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("999.1")));
    delete box;
}

} // namespace

#include "UpdateCheckTest.moc"

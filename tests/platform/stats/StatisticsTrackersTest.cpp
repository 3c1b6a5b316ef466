/*
 * Covers the path of a usage event from the caller to a dump file: completing it with fillers,
 * checking consent, and writing it as one JSON object per line. The dump tests read the file back,
 * while the GeneralZelmarTracker tests put an in-memory recorder at the end of the chain. The
 * wrapper tests join the parts, with consent coming from the settings manager in the context and
 * the tracker reached through ApplicationTrackerFactory. That factory keeps its tracker beyond a
 * single test, so the fixture clears it before and after.
 */
#include "support/InMemorySettingsManager.h"
#include "support/TrackerDoubles.h"

#include "stats/AppStats/AppcoreTrackerWrapper.h"
#include "stats/StatsFactory/ApplicationTrackerFactory.h"
#include "stats/StatsFactory/StatisticsDumpTracker.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Zelmar::Tracking;
using ::testing::ElementsAre;

namespace {

std::vector<QJsonObject> ReadLines(const QString& path)
{
    std::vector<QJsonObject> lines;
    QFile file(path);
    // A file that does not exist gives an empty list, so a size check also covers a dump that was
    // never created.
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            lines.push_back(QJsonDocument::fromJson(line).object());
        }
    }
    return lines;
}

Initializer WithDump(const QString& path)
{
    Initializer initializer;
    initializer.statisticsDumpPath = path.toStdString();
    return initializer;
}

class StatisticsDumpTrackerTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString dump = folder.filePath("stats.jsonl");
    bool consent = true;
    // The lambda reads the member at each call, so a test can change consent by assigning to the
    // field. Both consent and dump are declared before the tracker and therefore outlive it.
    StatisticsDumpTracker tracker { [this] { return consent; } };
};

TEST_F(StatisticsDumpTrackerTest, WritesExactlyTheEventsGiven)
{
    tracker.Initialize(WithDump(dump));
    // The quote and the line break in the value must be escaped in the JSON. A raw line break
    // would split the event in two for ReadLines, and the count of 3 below would fail.
    EXPECT_TRUE(tracker.TrackEvent("APP_EVERY_START", { { "LANG", "en" }, { "QUOTE", "a\"b\nc" } }));
    EXPECT_TRUE(tracker.TrackEvent("APP_EXIT", {}));
    EXPECT_TRUE(tracker.TrackException("MAIN_STD_EXCEPTION", "boom", "stack"));

    const auto lines = ReadLines(dump);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"].toString(), "APP_EVERY_START");
    EXPECT_EQ(lines[0]["properties"].toObject().toVariantMap(),
        (QVariantMap { { "LANG", "en" }, { "QUOTE", "a\"b\nc" } }));
    EXPECT_EQ(lines[1]["event"].toString(), "APP_EXIT");
    EXPECT_TRUE(lines[1]["properties"].toObject().isEmpty());
    EXPECT_EQ(lines[2]["exception"].toString(), "MAIN_STD_EXCEPTION");
}

TEST_F(StatisticsDumpTrackerTest, AnExceptionsTextAndStackAreRecordedOnlyByTheirLength)
{
    tracker.Initialize(WithDump(dump));
    tracker.TrackException("MAIN_STD_EXCEPTION", "cannot open /home/ann/Trip to Oslo.mp4", "#0 /home/ann/build/a.cpp");
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched, not the parsed fields, so a path written under an unexpected key
    // would be found too.
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("/home/ann")) << text.constData();
    const auto lines = ReadLines(dump);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["exception"].toString(), "MAIN_STD_EXCEPTION");
    // The message has 12 characters up to the path, 10 for the folders and 16 for the file name,
    // 38 in total. The stack text has 3 + 10 + 11 = 24.
    EXPECT_EQ(lines[0]["messageLength"].toInt(), 38);
    EXPECT_EQ(lines[0]["stackTraceLength"].toInt(), 24);
}

TEST_F(StatisticsDumpTrackerTest, ConsentIsHonouredFromTheMomentItChanges)
{
    tracker.Initialize(WithDump(dump));
    tracker.TrackEvent("FIRST", {});
    // The tracker is not initialized again after this change. Withheld events are dropped rather
    // than queued, so granting consent later does not bring them back: two lines remain from four
    // events.
    consent = false;
    EXPECT_FALSE(tracker.TrackEvent("WITHHELD", {}));
    EXPECT_FALSE(tracker.TrackException("WITHHELD", "", ""));
    consent = true;
    tracker.TrackEvent("AGAIN", {});

    const auto lines = ReadLines(dump);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"].toString(), "FIRST");
    EXPECT_EQ(lines[1]["event"].toString(), "AGAIN");
}

TEST_F(StatisticsDumpTrackerTest, NothingWithoutAFileOrOutsideInitialization)
{
    EXPECT_FALSE(tracker.TrackEvent("BEFORE", {}));
    tracker.Initialize(Initializer {});
    EXPECT_FALSE(tracker.TrackEvent("NO_FILE", {}));
    tracker.Initialize(WithDump(dump));
    tracker.Deinitialize();
    EXPECT_FALSE(tracker.TrackEvent("AFTER", {}));
    // Initialize received this path, but no event was accepted while it was in force, so the file
    // must not have been created.
    EXPECT_FALSE(QFile::exists(dump));
}

class FixedFiller : public IDataFiller {
public:
    explicit FixedFiller(std::map<std::string, std::string> values)
        : m_values(std::move(values))
    {
    }
    void appendParams(std::map<std::string, std::string>& params) override
    {
        // Existing keys are overwritten without a check. If a caller's value survives, that is the
        // tracker's doing and not the filler's.
        for (const auto& value : m_values) {
            params[value.first] = value.second;
        }
    }

private:
    std::map<std::string, std::string> m_values;
};

using RecordingTracker = Zelmar::Test::EventRecorder;

TEST(GeneralZelmarTracker, WithdrawnConsentStopsSendingAtOnce)
{
    auto recorder = std::make_shared<RecordingTracker>();
    GeneralZelmarTracker tracker(recorder);
    tracker.TrackEvent("BEFORE", {});
    tracker.SetSendingAllowed(false);
    EXPECT_FALSE(tracker.TrackEvent("WITHDRAWN", {}));
    tracker.SetSendingAllowed(true);
    tracker.TrackEvent("AGAIN", {});
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0].first, "BEFORE");
    EXPECT_EQ(recorder->events[1].first, "AGAIN");
}

TEST(GeneralZelmarTracker, FillersOfTheEventAndOfEveryEventCompleteIt)
{
    auto recorder = std::make_shared<RecordingTracker>();
    GeneralZelmarTracker tracker(recorder);
    tracker.RegisterFiller(GeneralZelmarTracker::APP_EXIT, std::make_shared<FixedFiller>(std::map<std::string, std::string> { { "LANG", "ru" }, { "SID", "filler" } }));
    // This filler is registered for all events through FillerKeyAll, unlike the one above, which
    // is bound to APP_EXIT.
    tracker.RegisterFiller("*", std::make_shared<FixedFiller>(std::map<std::string, std::string> { { "COMMON", "1" } }), FillerKeyAll);

    tracker.TrackEvent(GeneralZelmarTracker::APP_EXIT, { { "SID", "caller" } });
    tracker.TrackEvent("OTHER", {});
    // Clearing removes the filler bound to APP_EXIT but leaves the common one, so the third event
    // carries COMMON alone.
    tracker.ClearEvent(GeneralZelmarTracker::APP_EXIT);
    tracker.TrackEvent(GeneralZelmarTracker::APP_EXIT, {});

    ASSERT_EQ(recorder->events.size(), 3u);
    // LANG comes from the event's filler and COMMON from the general one. Both the caller and the
    // filler give SID, and the caller's value wins.
    EXPECT_EQ(recorder->events[0].second,
        (std::map<std::string, std::string> { { "COMMON", "1" }, { "LANG", "ru" }, { "SID", "caller" } }));
    EXPECT_EQ(recorder->events[1].second, (std::map<std::string, std::string> { { "COMMON", "1" } }));
    EXPECT_EQ(recorder->events[2].second, (std::map<std::string, std::string> { { "COMMON", "1" } }));
}

class AppcoreTrackerWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationTrackerFactory::setApplicationTracker(nullptr);
        context.SetProductSettingsManager(settings);
    }
    void TearDown() override { ApplicationTrackerFactory::setApplicationTracker(nullptr); }

    QTemporaryDir folder;
    QString dump = folder.filePath("stats.jsonl");
    Zelmar::App::ITopManager context;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
};

TEST_F(AppcoreTrackerWrapperTest, ReadsConsentFromTheProductSettingsAtEveryEvent)
{
    auto tracker = std::make_shared<AppcoreTrackerWrapper>(context, ExcludeDefaultFillers);
    tracker->Initialize(WithDump(dump));
    // Nothing has been stored under sendStatistics yet, so this event shows that an unset value
    // counts as consent.
    tracker->TrackEvent("DEFAULT_CONSENT", {});
    settings->SetBool("sendStatistics", false);
    tracker->TrackEvent("REFUSED", {});
    // The test never registers the tracker itself, yet the factory must already return it, and the
    // refusal must hold on that route as well.
    ApplicationTrackerFactory::getApplicationTracker()->TrackEvent("REFUSED_TOO", {});
    settings->SetBool("sendStatistics", true);
    tracker->TrackEvent("GRANTED", {});

    const auto lines = ReadLines(dump);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"].toString(), "DEFAULT_CONSENT");
    EXPECT_EQ(lines[1]["event"].toString(), "GRANTED");
}

TEST_F(AppcoreTrackerWrapperTest, ServesAsApplicationTrackerOnlyWhileItLives)
{
    auto tracker = std::make_shared<AppcoreTrackerWrapper>(context, ExcludeNoFillers);
    tracker->Initialize(WithDump(dump));
    EXPECT_EQ(ApplicationTrackerFactory::createApplicationTrackerWrapper(tracker), tracker);
    ApplicationTrackerFactory::getApplicationTracker()->TrackEvent("THROUGH_FACTORY", {});

    const auto lines = ReadLines(dump);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]["properties"].toObject().isEmpty()) << "no customisation in the context";

    // This drops the test's last reference. The factory must return null afterwards, so it may not
    // keep the tracker alive itself.
    tracker.reset();
    EXPECT_FALSE(ApplicationTrackerFactory::getApplicationTracker());
}

} // namespace

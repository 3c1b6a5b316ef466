/*
 * Checks that usage events reach a file once a dump has been started on the tracker, and not
 * before. StartStatisticsDump ties the tracker to a path and reports whether it could; each later
 * event then becomes one line of JSON, which the Lines helper reads back.
 */
#include "Statistics/StatisticsDump.h"

#include "stats/StatsFactory/StatisticsDumpTracker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using Zelmar::ioPath;
using Zelmar::Tracking::StatisticsDumpTracker;

namespace {

// A file that cannot be opened gives an empty list, so it fails the callers' size checks. Empty
// entries are removed, as the line break at the end of the file would add one.
QList<QByteArray> Lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

} // namespace

TEST(StatisticsDump, EventsAreWrittenToTheNamedFileOnlyOnceTheDumpIsStarted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Usage Events.json"));
    auto tracker = std::make_shared<StatisticsDumpTracker>([] { return true; });
    EXPECT_FALSE(tracker->TrackEvent("BEFORE", {}));
    ASSERT_TRUE(Zelmar::Ostrel::StartStatisticsDump(tracker, ioPath::FromUtf8(path.toUtf8().toStdString())));
    EXPECT_TRUE(tracker->TrackEvent("APP_LAUNCHED", { { "IS_FIRST_START", "YES" } }));
    EXPECT_TRUE(tracker->TrackEvent("CONVERSION_STARTED", {}));

    const QList<QByteArray> lines = Lines(path);
    // Two lines for three tracked events: the one sent before the start was refused and is not
    // written later.
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value("event").toString(), QStringLiteral("APP_LAUNCHED"));
    EXPECT_EQ(first.value("properties").toObject().value("IS_FIRST_START").toString(), QStringLiteral("YES"));
}

TEST(StatisticsDump, ARelativePathIsTakenFromTheFolderOfTheStart)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back before an assertion can
    // end the test. The event is tracked after that and must still land in the first folder.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    auto tracker = std::make_shared<StatisticsDumpTracker>([] { return true; });
    const bool started = Zelmar::Ostrel::StartStatisticsDump(tracker, ioPath::FromUtf8("dump.json"));
    QDir::setCurrent(previous);
    ASSERT_TRUE(started);
    tracker->TrackEvent("APP_LAUNCHED", {});
    EXPECT_EQ(Lines(dir.filePath(QStringLiteral("dump.json"))).size(), 1);
}

TEST(StatisticsDump, NoPathOrNoTrackerStartsNothing)
{
    auto tracker = std::make_shared<StatisticsDumpTracker>([] { return true; });
    EXPECT_FALSE(Zelmar::Ostrel::StartStatisticsDump(tracker, ioPath()));
    // The refused start leaves the tracker as it was, so it still takes no events.
    EXPECT_FALSE(tracker->TrackEvent("APP_LAUNCHED", {}));
    EXPECT_FALSE(Zelmar::Ostrel::StartStatisticsDump(nullptr, ioPath::FromUtf8("/tmp/x.json")));
}

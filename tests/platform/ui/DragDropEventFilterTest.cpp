/*
 * Checks which drags the event filter takes for its observers and which it lets through to the
 * widget. The helpers build mime data and send enter and drop events straight to a DropTarget,
 * whose counters show what got past the filter. The observer records the paths it was asked about
 * and those dropped on it. Together these show whether an event was taken, refused or passed on.
 */
#include "ui/QtControls/DragDropEventFilter.h"

#include "support/DropRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Zelmar::Gui::DragDropEventFilter;
using Zelmar::Gui::IDragDropEventFilterObserver;

namespace {

using RecordingObserver = Zelmar::Test::DropRecorder;

// Counts the drag events that get past the filter to the widget itself.
class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }
    int enters = 0;
    int drops = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        ++enters;
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        ++drops;
        event->acceptProposedAction();
    }
};

// The events keep only a pointer to the mime data, so callers hold the returned object until both
// the enter and the drop have been sent.
std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls);
    return mime;
}

std::unique_ptr<QMimeData> Text(const QString& text)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(text);
    return mime;
}

// Returns whether the drag enter was accepted.
bool Enter(QWidget& widget, const QMimeData& mime)
{
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starting from not accepted means that a true result was set by the filter or the widget
    // during delivery.
    event.setAccepted(false);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

bool Drop(QWidget& widget, const QMimeData& mime)
{
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

class DragDropEventFilterTest : public ::testing::Test {
protected:
    // Installing does not hand over ownership. The filter is declared after the target and so is
    // destroyed first, at which point Qt stops calling it.
    void SetUp() override { target.installEventFilter(&filter); }
    DropTarget target;
    DragDropEventFilter filter;
};

} // namespace

TEST_F(DragDropEventFilterTest, DroppedFilesReachTheObserverInTheOrderOfTheDragAndNotTheWidget)
{
    RecordingObserver observer;
    filter.InstallDragDropObserver(&observer);
    // The second installation is deliberate: the observer must still receive each path once, as
    // the two-entry list below shows.
    filter.InstallDragDropObserver(&observer);
    // One name has a blank and the other is Cyrillic, so the paths must arrive decoded and in
    // UTF-8, not percent-encoded as in the URL.
    const auto mime = Urls({ QUrl::fromLocalFile("/media/a clip.mp4"), QUrl::fromLocalFile("/media/Фильм.mkv") });
    EXPECT_TRUE(Enter(target, *mime));
    EXPECT_TRUE(Drop(target, *mime));
    EXPECT_EQ(observer.dropped, (std::vector<std::string> { "/media/a clip.mp4", "/media/Фильм.mkv" }));
    EXPECT_EQ(target.enters + target.drops, 0);
}

TEST_F(DragDropEventFilterTest, FilesNoObserverAcceptsAreRefusedAndNeverDropped)
{
    RecordingObserver observer([](const std::string&) { return false; });
    filter.InstallDragDropObserver(&observer);
    const auto mime = Urls({ QUrl::fromLocalFile("/media/a.mp4") });
    EXPECT_FALSE(Enter(target, *mime));
    // A refused drag is never dropped; a drop that comes anyway takes nothing.
    EXPECT_FALSE(Drop(target, *mime));
    EXPECT_TRUE(observer.dropped.empty());
    // A refused file drag must not fall through to the widget either, although the widget would
    // accept it.
    EXPECT_EQ(target.drops, 0);
}

TEST_F(DragDropEventFilterTest, OnlyTheAcceptedFilesOfADragAreDropped)
{
    RecordingObserver observer([](const std::string& path) { return path.find(".mp4") != std::string::npos; });
    filter.InstallDragDropObserver(&observer);
    // The text file fails the observer's test. The web address contains .mp4 but names no local
    // file, so it is left out as well. One accepted file is enough for the whole drag to be
    // accepted.
    const auto mime = Urls({ QUrl::fromLocalFile("/media/notes.txt"), QUrl::fromLocalFile("/media/a.mp4"),
        QUrl(QStringLiteral("https://example.org/b.mp4")) });
    EXPECT_TRUE(Enter(target, *mime));
    EXPECT_TRUE(Drop(target, *mime));
    EXPECT_EQ(observer.dropped, (std::vector<std::string> { "/media/a.mp4" }));
}

TEST_F(DragDropEventFilterTest, TextDragsAndDragsWithoutObserversReachTheWidget)
{
    RecordingObserver observer;
    const auto files = Urls({ QUrl::fromLocalFile("/media/a.mp4") });
    // With no observer installed, even a file drag belongs to the widget. The drop counter runs on
    // through the test, from 1 here to 3 after the observer is removed.
    EXPECT_TRUE(Enter(target, *files));
    EXPECT_TRUE(Drop(target, *files));
    EXPECT_EQ(target.drops, 1);

    filter.InstallDragDropObserver(&observer);
    const auto text = Text(QStringLiteral("just words"));
    EXPECT_TRUE(Enter(target, *text));
    EXPECT_TRUE(Drop(target, *text));
    EXPECT_EQ(target.drops, 2);
    // Text is passed on without consulting the observer, which would otherwise have noted a
    // question here.
    EXPECT_TRUE(observer.asked.empty());

    filter.RemoveDragDropObserver(&observer);
    EXPECT_TRUE(Enter(target, *files));
    EXPECT_TRUE(Drop(target, *files));
    EXPECT_EQ(target.drops, 3);
    EXPECT_TRUE(observer.dropped.empty());
}

TEST(DragDropEventFilterPaths, AURLWithoutALocalFileGivesAnEmptyPath)
{
    const auto mime = Urls({ QUrl(QStringLiteral("https://example.org/a.mp4")), QUrl::fromLocalFile("/tmp/b c.mp4") });
    // The web address keeps its place as an empty string, so the paths still match the URLs by
    // position.
    EXPECT_EQ(DragDropEventFilter::DroppedPaths(mime.get()), (std::vector<std::string> { "", "/tmp/b c.mp4" }));
    EXPECT_TRUE(DragDropEventFilter::DroppedPaths(Text(QStringLiteral("x")).get()).empty());
    EXPECT_TRUE(DragDropEventFilter::DroppedPaths(nullptr).empty());
}

/*
 * Sends drag, drop, key and mouse events to the list view and checks what its observers, its
 * parent, its signals and its scroll position show afterwards. The shared fixture puts the view in
 * a key-recording parent, gives it a four-row model and registers two recording observers; the
 * keyboard suites derive from it and add a parameter. Drops are tested as an enter followed by a
 * drop, both sent to the viewport. The measuring delegate and the recording model count or capture
 * what the view asks for, so that layout work and dragged rows can be checked without looking at
 * the screen.
 */
#include "MainWindow/DragDropListView.h"

#include "support/DropRecorder.h"
#include "ui/QtControls/IDragDropEventFilterObserver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace {

using RecordingObserver = Zelmar::Test::DropRecorder;

// Keys the list leaves alone reach its parent.
class KeyCatcher : public QWidget {
public:
    std::vector<int> keys;

protected:
    // Qt hands a key event to the parent only when the child ignored it, so a key recorded here is
    // one the list did not consume. The base handler is not called, which ends the event here.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

class DragDropListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&parent);
        view = new DragDropListView(&parent);
        layout->addWidget(view);
        model.setStringList({ "a.mp4", "b.mp4", "c.mp4", "d.mp4" });
        view->setModel(&model);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->setDefaultDropAction(Qt::CopyAction);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->AddObserver(&first);
        view->AddObserver(&second);
        // The first observer is registered twice on purpose: the drop tests expect each path once
        // in its record, so a repeated registration must not double the calls.
        view->AddObserver(&first);
        parent.resize(300, 400);
    }

    bool Enter(const QMimeData& mime)
    {
        // The event only points at the mime data and does not own it, so the caller has to keep
        // the data alive until this returns.
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Cleared before sending, so that a true result can only come from a handler that accepted
        // the event.
        event.setAccepted(false);
        // Qt delivers drags over a scroll area to its viewport, and the view handles them from
        // there; sending to the view itself would miss that path.
        QApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    }

    bool Drop(const QMimeData& mime)
    {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    }

    KeyCatcher parent;
    // Owned by the parent widget, which deletes it along with its other children, so the fixture
    // does not delete it.
    DragDropListView* view = nullptr;
    QStringListModel model;
    RecordingObserver first;
    RecordingObserver second;
};

std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls);
    return mime;
}

} // namespace

TEST_F(DragDropListViewTest, DroppedFilesReachEveryObserverOnceFromTheLastToTheFirst)
{
    const auto mime = Urls({ QUrl::fromLocalFile("/media/1.mp4"), QUrl::fromLocalFile("/media/2 two.mp4"),
        QUrl::fromLocalFile("/media/3.mkv") });
    EXPECT_TRUE(Enter(*mime));
    EXPECT_TRUE(Drop(*mime));
    // The order is the reverse of the URL list: 1, 2, 3 go in and 3, 2, 1 come out. The space in
    // the second name also has to arrive as a plain space, not percent-encoded.
    const std::vector<std::string> expected { "/media/3.mkv", "/media/2 two.mp4", "/media/1.mp4" };
    EXPECT_EQ(first.dropped, expected);
    EXPECT_EQ(second.dropped, expected);
    // The observers took the files, so the list's own drop handling must not have added rows to
    // the model.
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(DragDropListViewTest, AURLThatIsNoLocalFileReachesTheObserversAsAnEmptyPath)
{
    // QUrl::toLocalFile gives an empty string for any scheme other than file. The observers still
    // hear of the URL, so one that takes it has to cope with an empty path.
    const auto mime = Urls({ QUrl(QStringLiteral("https://example.org/clip.mp4")) });
    EXPECT_TRUE(Enter(*mime));
    EXPECT_TRUE(Drop(*mime));
    EXPECT_EQ(first.dropped, (std::vector<std::string> { "" }));
}

TEST_F(DragDropListViewTest, FilesEveryObserverRefusesFallBackToTheListsOwnHandling)
{
    // A separate view is needed because the fixture's view already has observers that accept
    // files, and one acceptance would hide the fallback.
    DragDropListView lonely;
    lonely.setModel(&model);
    lonely.setDragDropMode(QAbstractItemView::DragDrop);
    RecordingObserver refusing([](const std::string&) { return false; });
    lonely.AddObserver(&refusing);
    const auto mime = Urls({ QUrl::fromLocalFile("/media/1.mp4"), QUrl::fromLocalFile("/media/2.mp4") });
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QApplication::sendEvent(lonely.viewport(), &event);
    // The string list model takes no file URLs, so the list's own handling refuses them.
    EXPECT_FALSE(event.isAccepted());
    // Both paths were asked about, last first, so a refusal of one file does not end the questions
    // about the rest.
    EXPECT_EQ(refusing.asked, (std::vector<std::string> { "/media/2.mp4", "/media/1.mp4" }));
}

TEST_F(DragDropListViewTest, DragsWithoutURLsNeverReachTheObservers)
{
    QMimeData text;
    // The text looks like a path on purpose: what counts is whether the mime data holds URLs, not
    // what its text says.
    text.setText(QStringLiteral("/media/1.mp4"));
    // The result is ignored because the list's own handling may accept or refuse such a drag; the
    // test only cares that the observers stay out of it.
    Enter(text);
    Drop(text);
    // The model creates this object for the caller, who has to delete it. It carries a row in the
    // item models' own format, as a drag within the list would.
    std::unique_ptr<QMimeData> row(model.mimeData({ model.index(0) }));
    Enter(*row);
    Drop(*row);
    EXPECT_TRUE(first.asked.empty());
    EXPECT_TRUE(first.dropped.empty());
}

TEST_F(DragDropListViewTest, ARemovedObserverHearsNothing)
{
    // The fixture added this observer twice, so a single removal has to be enough to silence it.
    view->RemoveObserver(&first);
    const auto mime = Urls({ QUrl::fromLocalFile("/media/1.mp4") });
    Enter(*mime);
    Drop(*mime);
    EXPECT_TRUE(first.dropped.empty());
    EXPECT_EQ(second.dropped.size(), 1u);
}

namespace {

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool reachesParent;
    // Every case starts at row 1, so 1 here means the key did not move the current row.
    int currentRowAfter;
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// its raw bytes.
void PrintTo(const KeyCase& value, std::ostream* os)
{
    *os << value.name;
}

class DragDropListViewKeyTest : public DragDropListViewTest, public ::testing::WithParamInterface<KeyCase> { };

} // namespace

TEST_P(DragDropListViewKeyTest, SpaceAndTheSideArrowsAreLeftToTheWindow)
{
    parent.show();
    view->setCurrentIndex(model.index(1));
    QTest::keyClick(view, GetParam().key, GetParam().modifiers);
    // The emptiness test comes first because back() on an empty vector is undefined. For Down
    // nothing is recorded, the left side is false and matches reachesParent.
    EXPECT_EQ(!parent.keys.empty() && parent.keys.back() == GetParam().key, GetParam().reachesParent);
    EXPECT_EQ(view->currentIndex().row(), GetParam().currentRowAfter);
}

// From row 1 of rows 0 to 3, Down leads to 2 and End to 3. The last argument turns each case's
// name into the test's name, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, DragDropListViewKeyTest,
    ::testing::Values(KeyCase { "Space", Qt::Key_Space, Qt::NoModifier, true, 1 },
        KeyCase { "Left", Qt::Key_Left, Qt::NoModifier, true, 1 },
        KeyCase { "Right", Qt::Key_Right, Qt::NoModifier, true, 1 },
        KeyCase { "ShiftRight", Qt::Key_Right, Qt::ShiftModifier, true, 1 },
        KeyCase { "Down", Qt::Key_Down, Qt::NoModifier, false, 2 },
        KeyCase { "End", Qt::Key_End, Qt::NoModifier, false, 3 }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The main window's list does not scroll by itself (auto-scroll is off, the view scrolls by
// item); the row the keyboard moves to is brought into view all the same.
struct FollowCase {
    const char* name;
    int startRow;
    Qt::Key key;
    int currentRowAfter; // -1: wherever the key leads
};

void PrintTo(const FollowCase& value, std::ostream* os)
{
    *os << value.name;
}

class DragDropListViewFollowTest : public DragDropListViewTest, public ::testing::WithParamInterface<FollowCase> { };

TEST_P(DragDropListViewFollowTest, TheKeyboardsCurrentRowIsScrolledIntoView)
{
    // Sixty rows cannot fit in the 200 pixel high window, so a far row is out of view until
    // something scrolls.
    QStringList many;
    for (int i = 0; i < 60; ++i) {
        many << QStringLiteral("clip%1.mp4").arg(i);
    }
    model.setStringList(many);
    view->setAutoScroll(false);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    parent.resize(300, 200);
    parent.show();
    // Row rectangles and the viewport's size are only meaningful once the window has been laid out
    // and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    view->setFocus();
    // The starting row is current, with the view left where it was.
    const int start = GetParam().startRow;
    // With auto-scroll off the starting row has to be scrolled to explicitly, otherwise row 59
    // would begin out of view and the check before the key press would fail.
    view->scrollTo(model.index(start));
    view->setCurrentIndex(model.index(start));
    // The whole rectangle has to lie inside the viewport, so a row cut off at an edge counts as
    // out of view.
    const auto inView = [&](int row) { return view->viewport()->rect().contains(view->visualRect(model.index(row))); };
    ASSERT_TRUE(inView(start));

    QTest::keyClick(view, GetParam().key);
    const int now = view->currentIndex().row();
    if (GetParam().currentRowAfter >= 0) {
        EXPECT_EQ(now, GetParam().currentRowAfter);
    }
    // Without this a key that did nothing would pass the cases with -1, since the starting row is
    // already in view.
    EXPECT_NE(now, start);
    EXPECT_TRUE(inView(now)) << "row " << now << " is current but out of view";
}

// The exact rows are known for End, Home and Up: 0 to 59, 59 to 0 and 30 to 29. How far PageDown
// goes depends on the height of the rows, so it has no fixed row to compare with.
INSTANTIATE_TEST_SUITE_P(Keys, DragDropListViewFollowTest,
    ::testing::Values(FollowCase { "End", 0, Qt::Key_End, 59 }, FollowCase { "Home", 59, Qt::Key_Home, 0 },
        FollowCase { "UpFromTheTopRowInView", 30, Qt::Key_Up, 29 },
        FollowCase { "DownPastTheLastRowInView", 0, Qt::Key_Down, -1 },
        FollowCase { "PageDown", 0, Qt::Key_PageDown, -1 }),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

// A click does not scroll: the row under the pointer stays where the pointer found it.
TEST_F(DragDropListViewTest, AClickedRowHalfInViewDoesNotMoveTheList)
{
    QStringList many;
    for (int i = 0; i < 60; ++i) {
        many << QStringLiteral("clip%1.mp4").arg(i);
    }
    model.setStringList(many);
    view->setAutoScroll(false);
    parent.resize(300, 200);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Two pixels above the lower edge is where a row is most likely to be cut off, which is the
    // case that would tempt the view to scroll.
    const int bottom = view->viewport()->height() - 2;
    const QModelIndex clicked = view->indexAt(QPoint(5, bottom));
    ASSERT_TRUE(clicked.isValid());
    const int before = view->verticalScrollBar()->value();
    // The point came from viewport coordinates, so the click goes to the viewport and not to the
    // view, whose frame would shift it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, bottom));
    EXPECT_EQ(view->currentIndex(), clicked);
    EXPECT_EQ(view->verticalScrollBar()->value(), before);
}

TEST_F(DragDropListViewTest, CurrentRowChangesAreReported)
{
    QSignalSpy rows(view, &DragDropListView::currentRowChanged);
    view->setCurrentIndex(model.index(2));
    view->setCurrentIndex(model.index(0));
    ASSERT_EQ(rows.count(), 2);
    // Each spy entry is the argument list of one emission: the first index picks the signal, the
    // second its argument.
    EXPECT_EQ(rows.at(0).at(0).toInt(), 2);
    EXPECT_EQ(rows.at(1).at(0).toInt(), 0);
}

TEST_F(DragDropListViewTest, ASelectionWithoutCurrentRowMakesItsFirstRowCurrentAndKeepsTheSelection)
{
    view->selectionModel()->clearCurrentIndex();
    // The selection model is used directly, because selecting through the view would set the
    // current row as well. Row 2 is selected with no current row, and the view has to make it
    // current without dropping or widening the selection.
    view->selectionModel()->select(model.index(2), QItemSelectionModel::Select);
    EXPECT_EQ(view->currentIndex().row(), 2);
    EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 1);
}

TEST_F(DragDropListViewTest, AMovedRowEndsSelectedAndCurrent)
{
    // The model announces the row it dropped; the view's slot is reached the way the mediator
    // connects it, by its signature.
    ASSERT_TRUE(QObject::connect(&model, SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)), view,
        SLOT(OnElementDropped(QModelIndex))));
    // This emits dataChanged with row 3 as both corners. The slot takes only the first argument,
    // which a connection by signature allows.
    model.setData(model.index(3), QStringLiteral("moved.mp4"));
    EXPECT_EQ(view->currentIndex().row(), 3);
    EXPECT_TRUE(view->selectionModel()->isSelected(model.index(3)));
}

TEST_F(DragDropListViewTest, TheScrollBarsVisibilityIsReportedOncePerChangeAtTheNextPaint)
{
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The spy is created after the window is exposed, so reports from the first paint are not
    // counted.
    QSignalSpy visibility(view, &DragDropListView::ScrollBarVisibilityChanged);
    QStringList many;
    for (int i = 0; i < 200; ++i) {
        many << QStringLiteral("clip%1.mp4").arg(i);
    }
    model.setStringList(many);
    // The report comes with a paint, which needs the event loop; the macro keeps it running until
    // the count is reached or time runs out.
    QTRY_COMPARE(visibility.count(), 1);
    EXPECT_TRUE(visibility.at(0).at(0).toBool());
    // Forced paints with an unchanged scroll bar must not repeat the report.
    view->viewport()->repaint();
    view->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(visibility.count(), 1);

    model.setStringList({ "a.mp4" });
    QTRY_COMPARE(visibility.count(), 2);
    EXPECT_FALSE(visibility.at(1).at(0).toBool());
}

// Counts the rows the view measures.
class MeasuringDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint is const in the base class and still has to count.
    mutable int measured = 0;
};

// A row whose data changes is drawn again where it is; the rows are not all measured and laid
// out again, as a list of files converting would have them for every percent of every file. Rows
// coming and going still are.
TEST_F(DragDropListViewTest, AChangedRowIsRedrawnWithoutLayingOutEveryRow)
{
    MeasuringDelegate delegate;
    view->setItemDelegate(&delegate);
    QStringList many;
    for (int i = 0; i < 200; ++i) {
        many << QStringLiteral("clip%1.mp4").arg(i);
    }
    model.setStringList(many);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QTRY_VERIFY(delegate.measured >= 200);
    // Lets any layout still pending finish, so that its measurements do not land in the count that
    // starts at zero below.
    QTest::qWait(20);
    delegate.measured = 0;
    for (int i = 0; i < 5; ++i) {
        model.setData(model.index(2), QStringLiteral("renamed%1.mp4").arg(i));
        // The pause gives each change its own turn of the event loop. If each caused a full
        // layout, the five would measure about 1000 rows; the limit of 200 still leaves room for
        // the few rows that painting measures.
        QTest::qWait(5);
    }
    QTest::qWait(20);
    EXPECT_LT(delegate.measured, 200);
    // QRect::bottom() is the last pixel inside the row, so the next row starts one pixel below it.
    EXPECT_EQ(view->visualRect(model.index(2)).top(), view->visualRect(model.index(1)).bottom() + 1);

    delegate.measured = 0;
    // An inserted row moves all those below it, so here a full measurement is expected, unlike for
    // a changed row.
    model.insertRows(0, 1);
    QTRY_VERIFY(delegate.measured >= 200);
    EXPECT_EQ(view->visualRect(model.index(3)).top(), view->visualRect(model.index(2)).bottom() + 1);
}

TEST_F(DragDropListViewTest, ScrollingIsReported)
{
    parent.show();
    QStringList many;
    for (int i = 0; i < 200; ++i) {
        many << QStringLiteral("clip%1.mp4").arg(i);
    }
    model.setStringList(many);
    QSignalSpy scrolled(view, &DragDropListView::Scrolled);
    view->scrollToBottom();
    QCoreApplication::processEvents();
    // At least one, since filling the list and moving to its end may each report a scroll.
    EXPECT_GE(scrolled.count(), 1);
}

TEST_F(DragDropListViewTest, TheDraggedRowShowsItsWidgetOnTheBackgroundOutlinedInTheInverseColour)
{
    view->setProperty("backgroundColor", QColor(10, 20, 30));
    // The colour is set by property name and read through the getter, so both have to reach the
    // same value.
    EXPECT_EQ(view->GetBackgroundColor(), QColor(10, 20, 30));
    QLabel row;
    row.resize(120, 40);
    const QImage image = view->MakeDragPixmap(&row).toImage();
    ASSERT_EQ(image.size(), QSize(120, 40));
    // The outline is (245, 235, 225) at half opacity over the background: half way between them.
    for (const QPoint& edge : { QPoint(0, 0), QPoint(1, 1), QPoint(119, 39), QPoint(118, 20), QPoint(60, 0) }) {
        const QColor pixel = image.pixelColor(edge);
        // For each channel the inverse is 255 minus the background, so half way is always 127.5:
        // red gives (10 + 245) / 2. The tolerance absorbs rounding.
        EXPECT_NEAR(pixel.red(), 127, 3) << edge.x() << "," << edge.y();
        EXPECT_NEAR(pixel.green(), 127, 3) << edge.x() << "," << edge.y();
        EXPECT_NEAR(pixel.blue(), 127, 3) << edge.x() << "," << edge.y();
    }
    // Inside the outline the background shows where the row draws nothing.
    EXPECT_EQ(image.pixelColor(60, 20), QColor(10, 20, 30));
    // Pixel (1, 1) belongs to the outline and (2, 2) does not, which fixes the outline's width at
    // two pixels.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(10, 20, 30));
}

namespace {

// Records which rows a drag asks the model for, and offers no mime data, so the view builds no
// drag and the test does not wait for a mouse that never comes.
class RecordingModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    // Mutable because mimeData is const in the base class.
    mutable QModelIndexList asked;
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        asked = indexes;
        return nullptr;
    }
};

// startDrag is protected; the test reaches it as the view's own mouse handling does.
class DraggableView : public DragDropListView {
public:
    using DragDropListView::startDrag;
};

} // namespace

TEST(DragDropListViewRowDrag, OnlyTheCurrentRowIsDraggedWhateverIsSelected)
{
    RecordingModel model({ "a.mp4", "b.mp4", "c.mp4" });
    DraggableView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    view.selectionModel()->select(model.index(0), QItemSelectionModel::Select);
    view.selectionModel()->select(model.index(2), QItemSelectionModel::Select);
    // NoUpdate makes row 1 current without selecting it. The selection is rows 0 and 2, so it
    // shares nothing with the current row and the result shows which of them was used.
    view.selectionModel()->setCurrentIndex(model.index(1), QItemSelectionModel::NoUpdate);
    view.startDrag(Qt::MoveAction);
    // Stops the test here when nothing was asked, because front() on an empty list is undefined.
    ASSERT_EQ(model.asked.size(), 1);
    EXPECT_EQ(model.asked.front().row(), 1);
}

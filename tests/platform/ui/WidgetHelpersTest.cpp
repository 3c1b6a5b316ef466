/*
 * Tests helpers that change widgets while keeping repaints few, build layouts without gaps,
 * restyle a widget, strip member prefixes and validate file names. The repaint tests share an
 * event filter that counts paints and enabled changes, and a window with a long list of rows. They
 * let the first paints finish before they start to count, because a paint left over from showing
 * the window would look like one the helper caused.
 */
#include "ui/QtUtil/WidgetHelpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QValidator>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Zelmar::Util;

namespace {

void ExpectCompact(QLayout* layout)
{
    // A fatal assertion returns only from this function, so the null layout is not touched but the
    // calling test goes on.
    ASSERT_NE(layout, nullptr);
    // A new layout takes its margins and spacing from the style, so zeros here mean that the
    // helper set them.
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout->spacing(), 0);
}

// Counts the paint events a widget receives, and whether its updates were held when it learnt
// of a change of its enabled state.
class PaintAndStateWatcher : public QObject {
public:
    // Covers the widget and all descendants it has at this moment; children added later are not
    // counted. Call it just before the change under test.
    void Watch(QWidget* widget)
    {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }
    int Paints(QWidget* widget) const { return m_paints.count(widget) ? m_paints.at(widget) : 0; }
    // Widgets that were queued for painting on their own when their state changed.
    int ChangedWithUpdates() const { return m_changedWithUpdates; }
    int Changed() const { return m_changed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because Watch installs this filter on widgets only.
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint) {
            ++m_paints[widget];
        } else if (event->type() == QEvent::EnabledChange) {
            ++m_changed;
            // Read while the change is being delivered, since the updates may be switched on again
            // by the time the helper returns.
            m_changedWithUpdates += widget->updatesEnabled() ? 1 : 0;
        }
        // The base class returns false, so the watched widget still receives the event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::map<QWidget*, int> m_paints;
    int m_changed = 0;
    int m_changedWithUpdates = 0;
};

// A list of rows with a label each, most of them below its visible part, as a list view holds
// its row widgets.
struct RowList {
    RowList()
    {
        window.resize(300, 200);
        list = new QWidget(&window);
        list->setGeometry(0, 0, 300, 200);
        // Forty rows of 50 pixels make 2000 in a list 200 high, so only rows 0 to 3 are in view.
        for (int i = 0; i < 40; ++i) {
            auto* row = new QWidget(list);
            row->setGeometry(0, i * 50, 300, 50);
            new QLabel(QStringLiteral("row %1").arg(i), row);
            rows.push_back(row);
        }
        window.show();
        // A constructor cannot use the ASSERT macros, because they return a value-less statement
        // from the function.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    // Looks at the list and at every row and label below it, and stops at the first that differs.
    bool AllEnabled(bool enabled) const
    {
        for (QWidget* widget : list->findChildren<QWidget*>()) {
            if (widget->isEnabled() != enabled) {
                return false;
            }
        }
        return list->isEnabled() == enabled;
    }

    // Owns the list, the rows and the labels through their parents; the pointers below own
    // nothing.
    QWidget window;
    QWidget* list = nullptr;
    std::vector<QWidget*> rows;
};

} // namespace

// Every row takes the new state and learns of it while the list's painting is held, so no row is
// queued for painting on its own; the list is painted again as a whole, and every row's updates
// come back, except where someone else holds them.
TEST(SetEnabledRepaintingOnce, RowsChangeStateAndTheListRepaintsOnce)
{
    RowList list;
    QWidget* held = list.rows.at(30);
    // Held before the helper runs, so the helper has to tell this row from those it holds itself.
    held->setUpdatesEnabled(false);
    // The list starts enabled, so disabling comes first and both passes are real changes.
    for (const bool enabled : { false, true }) {
        PaintAndStateWatcher watcher;
        watcher.Watch(list.list);
        SetEnabledRepaintingOnce(list.list, enabled);
        EXPECT_TRUE(list.AllEnabled(enabled)) << enabled;
        // The list, 40 rows and 40 labels make 81 widgets, and each learns of the change exactly
        // once.
        EXPECT_EQ(watcher.Changed(), 1 + 2 * 40) << enabled;
        EXPECT_EQ(watcher.ChangedWithUpdates(), 0) << enabled;
        for (QWidget* widget : list.list->findChildren<QWidget*>()) {
            // Switching updates off on row 30 also switches them off for its label, so those two
            // stay held and the other 78 must be back on.
            EXPECT_EQ(widget->updatesEnabled(), widget != held && widget->parentWidget() != held) << enabled;
        }
        EXPECT_TRUE(list.list->updatesEnabled());
        QWidget* shown = list.rows.at(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Paints(shown) > 0; }, 2000)) << enabled;
        // Row 20 starts at 1000 pixels, far below the visible 200, so repainting the list must not
        // reach it. Row 1, at 50, is in view.
        EXPECT_EQ(watcher.Paints(list.rows.at(20)), 0) << enabled;
    }
}

// A list whose painting someone already holds keeps it held; one already in the state asked for
// is left as it is.
TEST(SetEnabledRepaintingOnce, HeldOrUnchangedListsStayAsTheyAre)
{
    RowList list;
    // Holding the window holds the list and its rows as well, without a call on them.
    list.window.setUpdatesEnabled(false);
    SetEnabledRepaintingOnce(list.list, false);
    EXPECT_TRUE(list.AllEnabled(false));
    // The helper must not end a hold it did not start, even though it changed the state.
    EXPECT_FALSE(list.list->updatesEnabled());
    EXPECT_FALSE(list.rows.at(0)->updatesEnabled());
    list.window.setUpdatesEnabled(true);
    PaintAndStateWatcher watcher;
    watcher.Watch(list.list);
    SetEnabledRepaintingOnce(list.list, false);
    // The list is already disabled from the first call, so asking again must send no change at
    // all.
    EXPECT_EQ(watcher.Changed(), 0);
    EXPECT_TRUE(list.AllEnabled(false));
    // A null widget is accepted and ignored.
    SetEnabledRepaintingOnce(nullptr, true);
}

// The bar takes its value at once and shows it at the next paint, not from inside setValue.
TEST(SetProgressValue, TheBarIsPaintedLaterNotAtOnce)
{
    QWidget window;
    window.resize(300, 60);
    auto* bar = new QProgressBar(&window);
    bar->setGeometry(10, 10, 280, 30);
    bar->setRange(0, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    PaintAndStateWatcher watcher;
    watcher.Watch(bar);
    SetProgressValue(bar, 40);
    EXPECT_EQ(bar->value(), 40);
    // No events have been processed since the call, so a paint counted here could only have come
    // from inside it.
    EXPECT_EQ(watcher.Paints(bar), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Paints(bar) > 0; }, 2000));
    EXPECT_TRUE(bar->updatesEnabled());
    SetProgressValue(bar, 40);
    // Neither the same value again nor a null bar may disturb the 40 that is already set.
    SetProgressValue(nullptr, 10);
    EXPECT_EQ(bar->value(), 40);
}

TEST(CompactLayouts, NewOnesHaveNoParentAndNoGaps)
{
    // Without a parent nobody else deletes these layouts, so the test owns them.
    std::unique_ptr<QHBoxLayout> row(NewCompactHBoxLayout());
    std::unique_ptr<QVBoxLayout> column(NewCompactVBoxLayout());
    ExpectCompact(row.get());
    ExpectCompact(column.get());
    EXPECT_EQ(row->parent(), nullptr);
    EXPECT_EQ(column->parent(), nullptr);
}

TEST(CompactLayouts, CreatedOnesAreInstalledOnTheWidget)
{
    QWidget row, column, grid;
    QLayout* layouts[] = { CreateHBoxLayout(&row), CreateVBoxLayout(&column), CreateGridLayout(&grid) };
    EXPECT_EQ(row.layout(), layouts[0]);
    EXPECT_EQ(column.layout(), layouts[1]);
    EXPECT_EQ(grid.layout(), layouts[2]);
    for (QLayout* layout : layouts) {
        ExpectCompact(layout);
    }
    // The third entry comes from CreateGridLayout. A grid keeps separate horizontal and vertical
    // gaps, so both are checked.
    auto* gridLayout = static_cast<QGridLayout*>(layouts[2]);
    EXPECT_EQ(gridLayout->horizontalSpacing(), 0);
    EXPECT_EQ(gridLayout->verticalSpacing(), 0);
}

TEST(ApplyWidgetStyle, StyleSheetFollowsTheNewHint)
{
    QWidget window;
    // The rule depends on a property, and Qt does not apply a style sheet again just because a
    // property changes. The helper has to bring that about.
    window.setStyleSheet(QStringLiteral("QPushButton[styleHint=\"activeButton\"] { color: rgb(10, 200, 30); }"));
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    window.show();
    const QColor before = button->palette().color(QPalette::ButtonText);
    // If the colour were already the rule's, the checks below would prove nothing.
    ASSERT_NE(before, QColor(10, 200, 30));

    ApplyWidgetStyle(button, QStringLiteral("activeButton"), "styleHint");
    EXPECT_EQ(button->property("styleHint").toString(), QStringLiteral("activeButton"));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(10, 200, 30));

    ApplyWidgetStyle(button, QStringLiteral("rejectButton"), "styleHint");
    // No rule matches the second hint, so the earlier colour has to return instead of staying
    // green.
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), before);
    ApplyWidgetStyle(nullptr, QStringLiteral("activeButton"), "styleHint");
}

struct PrefixCase {
    const char* member;
    const char* name;
};

class RemoveClassMemberPrefix : public ::testing::TestWithParam<PrefixCase> { };

TEST_P(RemoveClassMemberPrefix, Name)
{
    // Compared as text, so a null member is expected to give an empty string.
    EXPECT_EQ(Details::removeClassMemberPrefix(GetParam().member).toStdString(), GetParam().name);
}

// The prefix goes only from the very start and only once: "m_m_x" keeps its second one, and "mm_x"
// is left alone because it does not begin with "m_".
INSTANTIATE_TEST_SUITE_P(Members, RemoveClassMemberPrefix,
    ::testing::Values(PrefixCase { "m_timeline", "timeline" },
        PrefixCase { "m_fileLoadingProgress", "fileLoadingProgress" }, PrefixCase { "timeline", "timeline" },
        PrefixCase { "m_", "" }, PrefixCase { "mm_x", "mm_x" }, PrefixCase { "m_m_x", "m_x" },
        PrefixCase { nullptr, "" }));

struct FilenameCase {
    const char* name;
    QValidator::State state;
};

class FilenameValidatorCases : public ::testing::TestWithParam<FilenameCase> { };

TEST_P(FilenameValidatorCases, State)
{
    QObject owner;
    // The owner deletes the validator, so the test must not.
    QValidator* validator = GetFilenameValidator(&owner);
    ASSERT_EQ(validator->parent(), &owner);
    QString text = QString::fromUtf8(GetParam().name);
    // validate takes the text and the cursor by reference, so both need variables. The cursor
    // stands at the end, as after typing.
    int position = text.size();
    EXPECT_EQ(validator->validate(text, position), GetParam().state) << GetParam().name;
}

// Intermediate marks names that more typing can complete: "." may become ".hidden". Invalid marks
// those holding a character that is refused anywhere, so ".." is Intermediate but "../escape.mp4"
// is Invalid because of its slash.
INSTANTIATE_TEST_SUITE_P(Names, FilenameValidatorCases,
    ::testing::Values(FilenameCase { "holiday.mp4", QValidator::Acceptable },
        FilenameCase { "Ünïcødé 映画 (1).mkv", QValidator::Acceptable },
        FilenameCase { ".hidden", QValidator::Acceptable }, FilenameCase { "", QValidator::Intermediate },
        FilenameCase { "   ", QValidator::Intermediate }, FilenameCase { ".", QValidator::Intermediate },
        FilenameCase { "..", QValidator::Intermediate }, FilenameCase { "../escape.mp4", QValidator::Invalid },
        FilenameCase { "a/b.mp4", QValidator::Invalid }, FilenameCase { "a\\b.mp4", QValidator::Invalid },
        FilenameCase { "what?.mp4", QValidator::Invalid }, FilenameCase { "c:.mp4", QValidator::Invalid },
        FilenameCase { "a\"b", QValidator::Invalid }, FilenameCase { "a<b>c|d*e", QValidator::Invalid },
        FilenameCase { "tab\there", QValidator::Invalid }));

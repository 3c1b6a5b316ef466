// What a screen reader is given of views whose rows are widgets, of pop-up windows and of the
// preset tabs, read through Qt's accessibility interfaces (the end-to-end test reads the same
// through the desktop's accessibility bus).

#include "Presets/PresetsWidget.h"
#include "Utils/AccessibleApplication.h"
#include "Utils/AccessibleItemView.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Depth-first search that tests the node itself before its children and returns the first match,
// or null. Null nodes are accepted, so the result of child() can be passed straight in.
QAccessibleInterface* Find(
    QAccessibleInterface* node, const std::function<bool(QAccessibleInterface*)>& matches, int depth = 0)
{
    // The depth limit ends the search even if the tree leads back into itself.
    if (!node || depth > 30) {
        return nullptr;
    }
    if (matches(node)) {
        return node;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = Find(node->child(i), matches, depth + 1)) {
            return found;
        }
    }
    return nullptr;
}

// A row widget as the file list and the preset pop-ups have them: labels and named buttons.
QWidget* Row(const QString& button)
{
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    auto* push = new QPushButton;
    // The button has no text, so it can be found only by its accessible name.
    push->setAccessibleName(button);
    layout->addWidget(push);
    return row;
}

TEST(AccessibleRows, EachRowWidgetIsAListItemReadFromItsIndexWithItsButtonsInside)
{
    QListWidget list;
    list.resize(400, 300);
    for (const char* name : { "first", "second" }) {
        // Constructing the item with the list appends it and gives the list ownership.
        auto* item = new QListWidgetItem(&list);
        // The item has no display text; the expected name and description can come only from these
        // two roles.
        item->setData(Qt::AccessibleTextRole, QString::fromLatin1(name));
        item->setData(Qt::AccessibleDescriptionRole, QStringLiteral("about ") + QLatin1String(name));
        // Two rows of 60 pixels take 120 of the list's 300, so both are in view for the hit test
        // at the end.
        item->setSizeHint(QSize(380, 60));
        list.setItemWidget(item, Row(QStringLiteral("Remove ") + QLatin1String(name)));
    }
    // Done before the list's interface is first queried, because Qt caches the interface it
    // creates for an object.
    Zelmar::Util::ExposeRowWidgets(&list);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->role(), QAccessible::List);
    // Exactly the rows: a viewport or scroll bar among the children would break the count.
    ASSERT_EQ(view->childCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QAccessibleInterface* item = view->child(row);
        ASSERT_TRUE(item);
        const QString name = row == 0 ? QStringLiteral("first") : QStringLiteral("second");
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), name);
        EXPECT_EQ(item->text(QAccessible::Description), QStringLiteral("about ") + name);
        // Upward and downward navigation must agree, and comparing pointers means a row has to
        // keep the same interface between calls.
        EXPECT_EQ(item->parent(), view);
        EXPECT_EQ(view->indexOfChild(item), row);
        // The name is matched along with the role, so "Remove second" inside the first row would
        // not pass.
        EXPECT_TRUE(Find(item, [&](QAccessibleInterface* node) {
            return node->role() == QAccessible::Button
                && node->text(QAccessible::Name) == QStringLiteral("Remove ") + name;
        })) << "the row's button is inside it";
    }
    // Interface rectangles are in screen coordinates, which childAt() expects as well.
    const QRect second = view->child(1)->rect();
    EXPECT_EQ(view->childAt(second.center().x(), second.center().y()), view->child(1));
}

TEST(AccessibleRows, AnOpenPopupIsAWindowOfTheApplication)
{
    Zelmar::Util::ExposePopupWindows();
    QWidget window;
    window.show();
    // Qt::Popup makes this a top-level window despite its parent. Declared after the parent, it is
    // destroyed first, so the parent never tries to delete a stack object.
    QWidget popup(&window, Qt::Popup);
    popup.setAccessibleName(QStringLiteral("Rename output file"));
    popup.resize(200, 100);
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_TRUE(application);
    // Walks the application's children anew on each call, since the list changes as the pop-up
    // opens and closes. A child found at index i counts only if indexOfChild() gives i back.
    const auto hasPopup = [&] {
        for (int i = 0; i < application->childCount(); ++i) {
            if (application->child(i)->object() == &popup) {
                return application->indexOfChild(application->child(i)) == i;
            }
        }
        return false;
    };
    EXPECT_FALSE(hasPopup()) << "a closed pop-up is not read";
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    EXPECT_TRUE(hasPopup());
    popup.hide();
    EXPECT_FALSE(hasPopup());
}

TEST(AccessiblePresetTabs, TheToggleActionOfATabShowsItsPage)
{
    Zelmar::PresetsWidget widget;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto* audio = widget.findChild<QToolButton*>("audioTabButton");
    ASSERT_TRUE(audio);
    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(audio);
    ASSERT_TRUE(tab && tab->actionInterface());
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), audio->text());
    // The tab starts unchecked, so the checked state seen later is the work of the toggle action.
    EXPECT_FALSE(tab->state().checked);
    tab->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The click comes once the action has been answered, as Qt's own press does.
    QApplication::processEvents();
    EXPECT_EQ(widget.GetCurrentTab(), Zelmar::PresetsWidget::AudioTab);
    EXPECT_TRUE(tab->state().checked);
    QAccessibleInterface* video
        = QAccessible::queryAccessibleInterface(widget.findChild<QToolButton*>("videoTabButton"));
    // Starting from the audio page, the press has to switch back, which shows that the press
    // action changes pages as the toggle action does.
    video->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(widget.GetCurrentTab(), Zelmar::PresetsWidget::VideoTab);
}

} // namespace

// The main window's menus reached without a pointer: the buttons that open them take the
// keyboard's focus and open on its keys, and a screen reader's Press or ShowMenu opens them; every
// entry drawn is read where it is drawn, a shared one included, and its Press does what a click
// does.

#include "MainWindow/MainForm.h"

#include "FileListTestSupport.h"
#include "MainFormTestSupport.h"
#include "MainWindow/MainFormUi.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace Zelmar;
using namespace Zelmar::FileListTest;
using Zelmar::MainFormTest::QuietForm;

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QAccessibleActionInterface* Actions(QAccessibleInterface* entry)
{
    return entry ? entry->actionInterface() : nullptr;
}

// The menu's entry read through the menu, as a screen reader walks it.
QAccessibleInterface* EntryOf(QMenu* menu, const QString& name)
{
    QAccessibleInterface* list = Accessible(menu);
    for (int i = 0; list && i < list->childCount(); ++i) {
        QAccessibleInterface* entry = list->child(i);
        if (entry && entry->text(QAccessible::Name) == name) {
            return entry;
        }
    }
    return nullptr;
}

// Walks every interface under the object, so that each entry has been asked about once.
void ReadAll(QAccessibleInterface* node, int depth = 0)
{
    if (!node || depth > 30) {
        return;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        ReadAll(node->child(i), depth + 1);
    }
}

class AccessibleMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(1200, 800);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(widget) && widget->isVisible()) {
                widget->hide();
            }
        }
    }

    QMenu* Settings() { return form.findChild<QMenu*>(QStringLiteral("m_settingsMenu")); }

    TranscoderModel core;
    QuietForm form { core };
    Ui::MainFormClass& ui = form.GetUi();
};

struct OpenCase {
    const char* name;
    std::function<QToolButton*(Ui::MainFormClass&)> button;
    // How the menu is asked to open: an accessible action, or a key pressed on the button.
    const char* action;
    Qt::Key key;
    // The bottom panel's menu is offered while a batch runs.
    bool converting = false;
};

void PrintTo(const OpenCase& value, std::ostream* os)
{
    *os << value.name;
}

class MenuButtonTest : public AccessibleMenusTest, public ::testing::WithParamInterface<OpenCase> { };

TEST_P(MenuButtonTest, OpensItsMenuWithoutThePointer)
{
    const OpenCase& c = GetParam();
    if (c.converting) {
        form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusConverting);
    }
    // Left idle again, whatever the case ends with.
    const std::shared_ptr<void> idle(nullptr, [&](void*) { form.OnTranscoderModelStatusChanged(0); });
    QToolButton* button = c.button(ui);
    ASSERT_TRUE(button && button->menu());
    EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << "the keyboard cannot reach the button";
    QAccessibleInterface* accessible = Accessible(button);
    ASSERT_TRUE(accessible);
    EXPECT_TRUE(accessible->state().focusable);
    EXPECT_TRUE(accessible->state().hasPopup);
    const QStringList offered = Actions(accessible)->actionNames();
    EXPECT_TRUE(offered.contains(QAccessibleActionInterface::pressAction())) << offered.join(' ').toStdString();
    EXPECT_TRUE(offered.contains(QAccessibleActionInterface::showMenuAction())) << offered.join(' ').toStdString();

    // The menu runs a loop of its own while it is open: it is seen from inside that loop, and closed.
    QPointer<QMenu> menu = button->menu();
    bool opened = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (menu && menu->isVisible()) {
            opened = true;
            menu->hide();
        }
    });
    watch.start();
    if (c.action) {
        Actions(accessible)->doAction(QString::fromLatin1(c.action));
    } else {
        button->setFocus();
        QTest::keyClick(button, c.key);
    }
    EXPECT_TRUE(PumpUntil([&] { return opened; })) << "the menu did not open";
    watch.stop();
}

QToolButton* AddMedia(Ui::MainFormClass& ui)
{
    return ui.addMediaButton;
}

QToolButton* SettingsButton(Ui::MainFormClass& ui)
{
    return ui.settingsButton;
}

QToolButton* WhenComplete(Ui::MainFormClass& ui)
{
    return ui.onFinishedConvertationMenu;
}

INSTANTIATE_TEST_SUITE_P(Ways, MenuButtonTest,
    ::testing::Values(OpenCase { "AddMediaPress", AddMedia, "Press", Qt::Key_unknown },
        OpenCase { "AddMediaShowMenu", AddMedia, "ShowMenu", Qt::Key_unknown },
        OpenCase { "AddMediaSpace", AddMedia, nullptr, Qt::Key_Space },
        OpenCase { "AddMediaEnter", AddMedia, nullptr, Qt::Key_Return },
        OpenCase { "AddMediaDown", AddMedia, nullptr, Qt::Key_Down },
        OpenCase { "SettingsPress", SettingsButton, "Press", Qt::Key_unknown },
        OpenCase { "SettingsShowMenu", SettingsButton, "ShowMenu", Qt::Key_unknown },
        OpenCase { "SettingsEnter", SettingsButton, nullptr, Qt::Key_Enter },
        OpenCase { "WhenCompletePress", WhenComplete, "Press", Qt::Key_unknown, true },
        OpenCase { "WhenCompleteDown", WhenComplete, nullptr, Qt::Key_Down, true }),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// The language submenu sits in the hidden menu bar too. Read there first, as a screen reader
// walking the whole window does, it still reads as drawn in the open settings menu, and opens.
TEST_F(AccessibleMenusTest, ASharedSubmenuIsReadWhereItIsDrawnAndOpens)
{
    // The languages are the look-and-feel mediator's to list; one stands for them here.
    QMenu* locales = form.findChild<QMenu*>(QStringLiteral("m_localesMenu"));
    ASSERT_TRUE(locales);
    QAction* chosen = locales->addAction(QStringLiteral("American English"));
    chosen->setCheckable(true);
    chosen->setChecked(true);
    ReadAll(Accessible(form.menuBar()));
    emit Settings()->aboutToShow();
    Settings()->popup(ui.settingsButton->mapToGlobal(QPoint(0, ui.settingsButton->height())));
    ASSERT_TRUE(PumpUntil([&] { return Settings()->isVisible(); }));

    QAccessibleInterface* language = EntryOf(Settings(), QStringLiteral("Language"));
    ASSERT_TRUE(language) << "the settings menu does not list Language";
    EXPECT_FALSE(language->state().invisible) << "Language reads as hidden in the open menu";
    ASSERT_TRUE(language->parent());
    EXPECT_EQ(language->parent()->object(), Settings());
    EXPECT_TRUE(Settings()->geometry().intersects(language->rect())) << "Language is placed outside its menu";

    Actions(language)->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(PumpUntil([&] { return locales->isVisible(); })) << "Press on Language opened no submenu";
    EXPECT_TRUE(language->state().expanded);
    // Its entries are read in the submenu that shows them.
    QAccessibleInterface* english = EntryOf(locales, QStringLiteral("American English"));
    ASSERT_TRUE(english);
    EXPECT_FALSE(english->state().invisible);
    EXPECT_TRUE(english->state().checked);
}

// A Press on an entry is a click: the menus close and the entry runs, once.
TEST_F(AccessibleMenusTest, PressingAnEntryClosesTheMenusAndRunsIt)
{
    form.SetSystemActionsAvailable(true, true);
    emit Settings()->aboutToShow();
    Settings()->popup(ui.settingsButton->mapToGlobal(QPoint(0, ui.settingsButton->height())));
    ASSERT_TRUE(PumpUntil([&] { return Settings()->isVisible(); }));
    QMenu* whenComplete = Settings()->findChild<QMenu*>(QStringLiteral("afterConversionMenu"));
    ASSERT_TRUE(whenComplete);
    QAccessibleInterface* submenuEntry = EntryOf(Settings(), QStringLiteral("When complete"));
    ASSERT_TRUE(submenuEntry);
    Actions(submenuEntry)->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_TRUE(PumpUntil([&] { return whenComplete->isVisible(); }));

    std::vector<int> modes;
    QObject::connect(&form, &MainForm::WhenCompleteModeChanged, [&modes](int mode) { modes.push_back(mode); });
    QAccessibleInterface* shutDown = EntryOf(whenComplete, QStringLiteral("Shut down"));
    ASSERT_TRUE(shutDown);
    EXPECT_FALSE(shutDown->state().invisible);
    EXPECT_TRUE(shutDown->state().checkable);
    Actions(shutDown)->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(PumpUntil([&] { return !modes.empty(); })) << "the entry did not run";
    Pump();
    EXPECT_EQ(modes, std::vector<int> { 1 });
    EXPECT_FALSE(whenComplete->isVisible());
    EXPECT_FALSE(Settings()->isVisible()) << "the menus stay open after the entry ran";
    EXPECT_TRUE(whenComplete->findChild<QAction*>(QStringLiteral("actionShutDown"))->isChecked());
}

// Separators are read as such and offer nothing; a disabled entry offers nothing either.
TEST_F(AccessibleMenusTest, SeparatorsAndDisabledEntriesOfferNoAction)
{
    QMenu menu;
    menu.addAction(QStringLiteral("&Open"));
    menu.addSeparator();
    QAction* off = menu.addAction(QStringLiteral("Off"));
    off->setEnabled(false);
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(PumpUntil([&] { return menu.isVisible(); }));
    QAccessibleInterface* list = Accessible(&menu);
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("Open"));
    EXPECT_EQ(Actions(list->child(0))->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    EXPECT_EQ(list->child(1)->role(), QAccessible::Separator);
    EXPECT_TRUE(Actions(list->child(1))->actionNames().isEmpty());
    EXPECT_TRUE(list->child(2)->state().disabled);
    EXPECT_TRUE(Actions(list->child(2))->actionNames().isEmpty());
    menu.hide();
}

} // namespace

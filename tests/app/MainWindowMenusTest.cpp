/*
 * Drives a main window through its menus, hints, progress display and editor tools, and checks
 * what a user would see or what the window signals. State goes in through the window's own
 * handlers, such as those for status, progress and join state, and results are read back from
 * actions, widgets and signals. The settings and add-media menus are filled when about to open, so
 * tests emit that signal by hand before reading them. The menu tests share a fixture with a fresh
 * core and window per test, while the tool tests load real media through mediators. The language
 * test builds its own window after a translation manager, then switches the language back and
 * forth.
 */
#include "MainWindow/MainForm.h"

#include "FileList/MediaFileListModel.h"
#include "FileListTestSupport.h"
#include "MainFormTestSupport.h"
#include "MainWindow/MainFormUi.h"
#include "MainWindow/TaskbarProgress.h"
#include "MediatorTestSupport.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/Mediator.h"
#include "Mediators/TranscoderMediator.h"
#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetItemDelegate.h"
#include "Utils/ToolTipWidget.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/LookAndFeelManager.h"
#include "base/OsUtil/ThreadPriority.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/FileMediaFixture.h"
#include "support/InMemorySettingsManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::FileListTest;
using Zelmar::MainFormTest::QuietForm;

namespace {

using Zelmar::Test::Fixture;

// Links that resolve for the keys given, and remember what was opened.
class FakeLinks : public App::ILinksManager {
public:
    explicit FakeLinks(std::set<URLKeys> configured)
        : m_configured(std::move(configured))
    {
    }
    // The overloads taking a string key find nothing, so a link can resolve here only through a
    // URLKeys value.
    QString GetUrl(const QString&) override { return QString(); }
    // A key outside the configured set gives a null string, which stands for a link that leads
    // nowhere. A configured key gives an address ending in its integer value, so the text shows
    // which key was asked for.
    QString GetUrl(URLKeys key) override
    {
        return m_configured.count(key) ? QStringLiteral("https://example.org/%1").arg(int(key)) : QString();
    }
    QString GenerateUrl(const QString&, QMap<QString, QString>) override { return QString(); }
    bool OpenUrl(const QString&) const override { return false; }
    // The key is recorded before it is looked up, so a test also sees an attempt to open a page
    // that is not configured.
    bool OpenUrl(URLKeys key) const override
    {
        opened.push_back(key);
        return m_configured.count(key) > 0;
    }
    // Mutable because the interface declares OpenUrl const, yet the fake has to note each call.
    mutable std::vector<URLKeys> opened;

private:
    std::set<URLKeys> m_configured;
};

// The links behind the menu entries. The about box uses a key of its own, HOMEPAGE_URL_menuabout,
// which is left out here and set by the about box test.
const std::set<URLKeys> AllLinks { URLKeys::HELP_URL_menu, URLKeys::FAQ_URL_menu, URLKeys::CONTACT_SUPPORT_URL_menu,
    URLKeys::HOMEPAGE_URL_menu, URLKeys::VKONTAKTE_URL_menu, URLKeys::ODNOKLASSNIKI_URL_menu,
    URLKeys::FACEBOOK_URL_menu, URLKeys::INSTAGRAM_URL_menu, URLKeys::YOU_TUBE_URL_menu };

// The entries a person sees, in order: actions by object name, submenus by their menu action's.
std::vector<std::string> Entries(const QMenu& menu)
{
    std::vector<std::string> names;
    for (QAction* action : menu.actions()) {
        // Hidden actions and separators are skipped, but a visible action without an object name
        // still adds an empty string. The bottom menu's title shows up that way.
        if (action->isVisible() && !action->isSeparator()) {
            names.push_back(action->objectName().toStdString());
        }
    }
    return names;
}

// Walks the menu as Entries does but also drops disabled actions, so comparing the two results
// tells an entry that is greyed out from one that is absent.
std::vector<std::string> Enabled(const QMenu& menu)
{
    std::vector<std::string> names;
    for (QAction* action : menu.actions()) {
        if (action->isVisible() && !action->isSeparator() && action->isEnabled()) {
            names.push_back(action->objectName().toStdString());
        }
    }
    return names;
}

// The search covers the whole object tree under the menu, so an entry of a nested submenu is found
// from the top one: visitFacebookAction is reached from the settings menu. The second pass matches
// a submenu by the name of its menu action. Null means no match.
QAction* Find(const QMenu& menu, const char* name)
{
    for (QAction* action : menu.findChildren<QAction*>(QLatin1String(name))) {
        return action;
    }
    for (QMenu* sub : menu.findChildren<QMenu*>()) {
        if (sub->menuAction()->objectName() == QLatin1String(name)) {
            return sub->menuAction();
        }
    }
    return nullptr;
}

// The member order matters: the window is built on the core, so the core has to be declared first
// and destroyed last, and ui refers into the window.
class MenusTest : public ::testing::Test {
protected:
    QMenu& Settings() { return *form.findChild<QMenu*>(QStringLiteral("m_settingsMenu")); }
    // The bottom panel's menu.
    QMenu& AfterConversion() { return *ui.onFinishedConvertationMenu->menu(); }
    // Looked up again on each call, because rebuilding the settings menu can replace this submenu.
    // Do not hold the reference across an opening or a change of the available system actions.
    QMenu& SettingsWhenComplete() { return *Settings().findChild<QMenu*>(QStringLiteral("afterConversionMenu")); }
    QMenu& AddMedia() { return *form.findChild<QMenu*>(QStringLiteral("m_addMediaMenu")); }
    // Emitting the signal fills the menu without putting a popup on the screen.
    void OpenSettings() { emit Settings().aboutToShow(); }

    // The window does not get these settings by itself. A test that depends on stored values
    // passes them in with SetSettingsManager.
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    TranscoderModel core;
    QuietForm form { core };
    Ui::MainFormClass& ui = form.GetUi();
};

// ---- settings menu ---------------------------------------------------------------------------

struct SettingsCase {
    // Becomes the suffix of the test's name, so it has to be unique within the table and made of
    // letters, digits or underscores.
    const char* name;
    std::set<URLKeys> links;
    std::vector<std::string> entries;
    // Empty means that the social submenu must not exist at all, rather than exist without
    // entries.
    std::vector<std::string> social;
};

class SettingsMenuTest : public MenusTest, public ::testing::WithParamInterface<SettingsCase> { };

TEST_P(SettingsMenuTest, TheEntriesAreThoseThatLeadSomewhere)
{
    const SettingsCase& c = GetParam();
    auto links = std::make_shared<FakeLinks>(c.links);
    form.SetLinksManager(links);
    // The links are set before the opening, so that the menu is filled with them in place.
    OpenSettings();
    EXPECT_EQ(Entries(Settings()), c.entries);
    QMenu* social = Settings().findChild<QMenu*>(QStringLiteral("socialNetworksMenu"));
    // Both sides are yes-or-no answers: the submenu is there exactly when the case lists social
    // entries. The assertion stops the test on a mismatch before anything is read from the
    // submenu.
    ASSERT_EQ(social != nullptr, !c.social.empty());
    if (social) {
        EXPECT_EQ(Entries(*social), c.social);
        EXPECT_EQ(social->title(), "MediaOstrel Social Networks");
    }
    // Opened again, nothing is there twice.
    OpenSettings();
    EXPECT_EQ(Entries(Settings()), c.entries);
}

// Without links six entries remain, those that need no page. All links add five more, one of them
// the social submenu, for eleven. A single social link is enough to bring in the submenu, which
// then holds just that entry, for seven.
INSTANTIATE_TEST_SUITE_P(Links, SettingsMenuTest,
    ::testing::Values(SettingsCase { "NoneConfigured", {},
                          { "actionPreferences", "m_localesMenuAction", "afterConversionMenuAction",
                              "actionLeaveFeedback", "actionCheckForUpdates", "actionAbout" },
                          {} },
        SettingsCase { "AllConfigured", AllLinks,
            { "actionPreferences", "m_localesMenuAction", "afterConversionMenuAction", "actionHelp", "actionFAQ",
                "actionContactSupport", "actionLeaveFeedback", "actionCheckForUpdates", "visitHomePageAction",
                "socialNetworksMenuAction", "actionAbout" },
            { "visitVkontakteAction", "visitOdnoklassnikiAction", "visitFacebookAction", "visitInstagramAction",
                "visitYoutubeAction" } },
        SettingsCase { "OnlyVideoTutorials", { URLKeys::YOU_TUBE_URL_menu },
            { "actionPreferences", "m_localesMenuAction", "afterConversionMenuAction", "actionLeaveFeedback",
                "actionCheckForUpdates", "socialNetworksMenuAction", "actionAbout" },
            { "visitYoutubeAction" } }),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

struct LinkCase {
    // Serves both as the object name to look for and as the suffix of the test's name.
    const char* entry;
    URLKeys key;
    // Chooses the menu to search: the tray menu when true, the settings menu otherwise.
    bool tray;
};

class LinkEntryTest : public MenusTest, public ::testing::WithParamInterface<LinkCase> { };

TEST_P(LinkEntryTest, AnEntryOpensItsOwnPage)
{
    auto links = std::make_shared<FakeLinks>(AllLinks);
    form.SetLinksManager(links);
    OpenSettings();
    QAction* entry = Find(GetParam().tray ? *form.GetTrayMenu() : Settings(), GetParam().entry);
    ASSERT_NE(entry, nullptr) << GetParam().entry;
    entry->trigger();
    // Comparing the whole record shows that one trigger opened one page, once, and no other.
    EXPECT_EQ(links->opened, std::vector<URLKeys> { GetParam().key });
}

// The tray's help entry and the settings menu's help entry are separate actions that must lead to
// the same key.
INSTANTIATE_TEST_SUITE_P(Entries, LinkEntryTest,
    ::testing::Values(LinkCase { "actionHelp", URLKeys::HELP_URL_menu, false },
        LinkCase { "actionFAQ", URLKeys::FAQ_URL_menu, false },
        LinkCase { "actionContactSupport", URLKeys::CONTACT_SUPPORT_URL_menu, false },
        LinkCase { "visitHomePageAction", URLKeys::HOMEPAGE_URL_menu, false },
        LinkCase { "visitFacebookAction", URLKeys::FACEBOOK_URL_menu, false },
        LinkCase { "visitYoutubeAction", URLKeys::YOU_TUBE_URL_menu, false },
        LinkCase { "helpTrayAction", URLKeys::HELP_URL_menu, true }),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.entry); });

TEST_F(MenusTest, SocialEntriesNameTheOrganisation)
{
    form.SetLinksManager(std::make_shared<FakeLinks>(AllLinks));
    OpenSettings();
    EXPECT_EQ(Find(Settings(), "visitFacebookAction")->text(), "MediaOstrel on Facebook");
    EXPECT_EQ(Find(Settings(), "visitYoutubeAction")->text(), "Video tutorials on YouTube");
}

// The about box names the version, and links the home page only where one is configured.
TEST_F(MenusTest, TheAboutBoxShowsTheVersionAndTheHomePageWhereItIsSet)
{
    // The run without a link comes first and the run with one second, on the same window, so the
    // box has to take its text from the links set last.
    for (const bool homepage : { false, true }) {
        auto links = std::make_shared<FakeLinks>(
            homepage ? std::set<URLKeys> { URLKeys::HOMEPAGE_URL_menuabout } : std::set<URLKeys> {});
        form.SetLinksManager(links);
        QString text;
        // The about box runs its own event loop inside trigger(), so the checks are queued
        // beforehand. The zero timer fires once that loop runs, and accept() ends the loop and
        // lets trigger() return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), QStringLiteral("aboutBox"));
            // Copied out here because the text is examined after the box has closed.
            text = box->text();
            box->accept();
        });
        ui.actionAbout->trigger();
        EXPECT_TRUE(text.contains(QCoreApplication::applicationVersion())) << text.toStdString();
        // The number at the end is the integer value of HOMEPAGE_URL_menuabout as FakeLinks writes
        // it, so renumbering the enum changes this expectation.
        EXPECT_EQ(text.contains(QStringLiteral("href=\"https://example.org/62\"")), homepage) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("href=\"\""))) << "no link leads nowhere";
    }
}

// ---- when complete -----------------------------------------------------------------------------

std::vector<std::string> Checked(const QMenu& menu)
{
    std::vector<std::string> names;
    for (QAction* action : menu.actions()) {
        if (action->isCheckable() && action->isChecked()) {
            names.push_back(action->objectName().toStdString());
        }
    }
    return names;
}

struct ModeCase {
    const char* formAction; // sets the mode the way the Convert menu's shortcut does
    int mode;
    // The object name of the one action expected to be checked in both menus after formAction was
    // triggered.
    const char* checked;
};

class WhenCompleteMenusTest : public MenusTest, public ::testing::WithParamInterface<ModeCase> { };

TEST_P(WhenCompleteMenusTest, BothMenusShowTheModeAndAChoiceChecksOnlyItsOwnMenu)
{
    const ModeCase& c = GetParam();
    // The mode is first set from outside both menus, so each of them has to pick it up rather than
    // check its own clicked entry.
    form.findChild<QAction*>(QLatin1String(c.formAction))->trigger();
    OpenSettings();
    EXPECT_EQ(Checked(SettingsWhenComplete()), std::vector<std::string> { c.checked });
    EXPECT_EQ(Checked(AfterConversion()), std::vector<std::string> { c.checked });
    // The title is an action without an object name, hence the empty string at the front.
    EXPECT_EQ(Entries(AfterConversion()).front(), "") << "the bottom menu starts with its title";
    EXPECT_EQ(AfterConversion().findChild<QLabel*>(QStringLiteral("title"))->text(), "When complete:");

    std::vector<int> modes;
    // Connected after the first mode change, so only the choice made below is recorded. In the
    // actionShutDown case the mode is already 1, and the signal is expected all the same.
    QObject::connect(&form, &MainForm::WhenCompleteModeChanged, [&modes](int mode) { modes.push_back(mode); });
    AfterConversion().findChild<QAction*>(QStringLiteral("actionShutDown"))->trigger();
    EXPECT_EQ(modes, std::vector<int> { 1 });
    EXPECT_EQ(Checked(AfterConversion()), std::vector<std::string> { "actionShutDown" });
    // In the actionDoHybernate case the bottom menu now has actionShutDown checked while the
    // settings menu still has actionDoHybernate, until the reopening below brings them together.
    EXPECT_EQ(Checked(SettingsWhenComplete()), std::vector<std::string> { c.checked })
        << "the other menu follows at its next opening";
    OpenSettings();
    EXPECT_EQ(Checked(SettingsWhenComplete()), std::vector<std::string> { "actionShutDown" });
}

INSTANTIATE_TEST_SUITE_P(Modes, WhenCompleteMenusTest,
    ::testing::Values(ModeCase { "actionDoNothing", 0, "actionDoNothing" },
        ModeCase { "actionShutDown", 1, "actionShutDown" }, ModeCase { "actionDoHybernate", 2, "actionDoHybernate" }),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.formAction); });

struct SystemCase {
    const char* name;
    bool turnOff;
    bool hibernate;
    // The expected entries in menu order, without the bottom menu's title. Doing nothing needs no
    // permission and is listed in all three cases.
    std::vector<std::string> offered;
};

class SystemActionsMenuTest : public MenusTest, public ::testing::WithParamInterface<SystemCase> { };

TEST_P(SystemActionsMenuTest, OnlyWhatLogindAllowsIsOffered)
{
    const SystemCase& c = GetParam();
    // No opening follows this call: with the settings menu closed, both menus must be up to date
    // as soon as it returns.
    form.SetSystemActionsAvailable(c.turnOff, c.hibernate);
    EXPECT_EQ(Entries(SettingsWhenComplete()), c.offered);
    std::vector<std::string> bottom = Entries(AfterConversion());
    bottom.erase(bottom.begin()); // the title
    EXPECT_EQ(bottom, c.offered);
}

INSTANTIATE_TEST_SUITE_P(Logind, SystemActionsMenuTest,
    ::testing::Values(SystemCase { "Both", true, true, { "actionDoNothing", "actionDoHybernate", "actionShutDown" } },
        SystemCase { "NoHibernation", true, false, { "actionDoNothing", "actionShutDown" } },
        SystemCase { "Neither", false, false, { "actionDoNothing" } }),
    [](const ::testing::TestParamInfo<SystemCase>& info) { return std::string(info.param.name); });

TEST_F(MenusTest, AnOpenMenuIsRebuiltOnlyAfterItCloses)
{
    form.show();
    form.SetSystemActionsAvailable(true, true);
    OpenSettings();
    // popup() returns at once, unlike exec(), so the test can go on while the menu stays open.
    Settings().popup(QPoint(10, 10));
    Pump();
    ASSERT_TRUE(Settings().isVisible());
    // A QPointer turns null when its object is deleted, so it shows whether the submenu survived
    // the change. A plain pointer would be left dangling.
    QPointer<QMenu> open = &SettingsWhenComplete();
    const std::vector<std::string> before = Entries(*open);
    form.SetSystemActionsAvailable(false, false);
    ASSERT_TRUE(open) << "a submenu was deleted under the pointer";
    EXPECT_EQ(Entries(*open), before);
    Settings().hide();
    Pump();
    // The submenu is looked up again instead of read through the old pointer, since the rebuild
    // that waited for the menu to close may have replaced it.
    EXPECT_EQ(Entries(SettingsWhenComplete()), std::vector<std::string> { "actionDoNothing" });
}

// ---- add media ---------------------------------------------------------------------------------

struct StatusCase {
    const char* name;
    // A combination of the window's status bits, passed on as the core would report it.
    unsigned status;
    bool enabled;
};

class AddMediaMenuTest : public MenusTest, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(AddMediaMenuTest, EntriesInOrderAndEnabledByTheStatus)
{
    // Set before the opening, so that the menu is filled under the status being tested.
    form.OnTranscoderModelStatusChanged(GetParam().status);
    emit AddMedia().aboutToShow();
    const std::vector<std::string> all { "addVideoAction", "addAudioAction", "addImagesAction", "addDvdMenuAction",
        "addFolderAction" };
    EXPECT_EQ(Entries(AddMedia()), all);
    // While converting, the entries stay in place and are greyed out: Entries still gives all
    // five, Enabled gives none.
    EXPECT_EQ(Enabled(AddMedia()), GetParam().enabled ? all : std::vector<std::string> {});
    emit AddMedia().aboutToShow();
    EXPECT_EQ(Entries(AddMedia()), all) << "rebuilt, not added to";
    // Counts submenus in the object tree and not just visible entries, so a DVD submenu left over
    // from the first opening would be found here.
    EXPECT_EQ(AddMedia().findChildren<QMenu*>(QStringLiteral("addDvdMenu")).size(), 1);
    form.OnTranscoderModelStatusChanged(0);
}

INSTANTIATE_TEST_SUITE_P(Status, AddMediaMenuTest,
    ::testing::Values(StatusCase { "Idle", MainForm::StatusHasItems | MainForm::StatusCanConvert, true },
        StatusCase { "Converting", MainForm::StatusHasItems | MainForm::StatusConverting, false }),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST_F(MenusTest, TheStoredDvdFolderIsOfferedWithoutItsVideoTsAndAddedWithIt)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("Movie"));
    ASSERT_TRUE(QDir().mkpath(movie + QStringLiteral("/VIDEO_TS")));
    // The stored path is the VIDEO_TS folder itself. The menu has to show its parent, yet hand
    // back the full path when the entry is chosen.
    settings->SetString("lastDVDDirectory", (movie + QStringLiteral("/VIDEO_TS")).toStdString());
    form.SetSettingsManager(settings);
    std::vector<std::string> added;
    QObject::connect(&form, &MainForm::AddDVD, [&added](const ioPath& path) { added.push_back(path.ToUtf8()); });

    emit AddMedia().aboutToShow();
    QMenu* dvd = AddMedia().findChild<QMenu*>(QStringLiteral("addDvdMenu"));
    ASSERT_NE(dvd, nullptr);
    const QList<QAction*> entries = dvd->actions();
    ASSERT_GE(entries.size(), 2);
    // Drives may come first and their number depends on the machine, so the position is counted
    // from the end: with one drive there are three entries, the stored folder is at 1 and the load
    // action at 2.
    QAction* stored = entries.at(entries.size() - 2);
    EXPECT_EQ(stored->text(), movie);
    EXPECT_EQ(entries.last()->objectName(), "addDVDFolderAction");
    stored->trigger();
    EXPECT_EQ(added, std::vector<std::string> { (movie + QStringLiteral("/VIDEO_TS")).toStdString() });

    // Gone since: only the drives and "Load DVD Folder".
    ASSERT_TRUE(QDir(movie).removeRecursively());
    emit AddMedia().aboutToShow();
    // Fetched again because each opening rebuilds the DVD submenu, which makes the earlier pointer
    // and its entries stale.
    dvd = AddMedia().findChild<QMenu*>(QStringLiteral("addDvdMenu"));
    for (QAction* entry : dvd->actions()) {
        EXPECT_NE(entry->text(), movie);
    }
}

// ---- share -------------------------------------------------------------------------------------

TEST_F(MenusTest, TheShareMenuShowsTheExportChoicesAndHandsThemBack)
{
    form.show();
    // The check boxes have no parent and still belong to the caller after being lent to the menu.
    // QPointer reveals whether the window deleted one of them.
    QPointer<QCheckBox> first = new QCheckBox(QStringLiteral("First"));
    QPointer<QCheckBox> second = new QCheckBox(QStringLiteral("Second"));
    form.SetShareWidgets({ first, second });
    EXPECT_TRUE(ui.shareButton->isVisible());
    ASSERT_NE(ui.shareButton->menu(), nullptr);
    EXPECT_EQ(ui.shareButton->menu()->actions().size(), 2);
    // Shown once so that the check boxes have really been placed in the menu before it is taken
    // apart.
    ui.shareButton->menu()->popup(QPoint(0, 0));
    Pump();
    ui.shareButton->menu()->hide();

    // An empty list hides the button and clears the menu. A QWidgetAction deletes its default
    // widget along with itself, so the window has to release the check boxes before it drops the
    // entries.
    form.SetShareWidgets({});
    EXPECT_FALSE(ui.shareButton->isVisible());
    ASSERT_TRUE(first) << "the export manager's widget was deleted with the menu entry";
    ASSERT_TRUE(second);
    // The test made the check boxes and got them back, so it has to delete them.
    delete first.data();
    delete second.data();
}

// ---- taskbar progress --------------------------------------------------------------------------

TEST_F(MenusTest, TheLauncherShowsProgressOnlyWhileABatchConverts)
{
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusConverting);
    form.OnChangeTotalProgress(Progress { 40, 0, 10 });
    EXPECT_TRUE(form.GetTaskbarProgress().IsShown());
    // Losing the converting bit is enough to remove the progress from the launcher; no closing
    // progress report is needed.
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems);
    EXPECT_FALSE(form.GetTaskbarProgress().IsShown());
}

TEST_F(MenusTest, TheWindowComingBackEndsTheBackgroundPriority)
{
    // The priority is set directly and not through the window, so what clears it below must be the
    // window's own return.
    Util::SetBackgroundPriority(true);
    // The batch ended while the window was away: it shows itself again.
    form.OnAllTranscodingCompleted(true, {});
    Pump();
    // Nothing in this test calls show(), so the window can only be visible because the completion
    // handler showed it.
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(Util::IsBackgroundPriority());
}

// ---- hints -------------------------------------------------------------------------------------

struct JoinCase {
    const char* name;
    // Whether joining was switched on before the new state arrives, which shows if the window
    // clears a choice that is no longer possible.
    bool checkedBefore;
    bool joinPossible;
    bool lossless;
    bool enabled;
    bool checkedAfter;
    bool hint;
};

class JoinHintTest : public MenusTest, public ::testing::WithParamInterface<JoinCase> { };

TEST_P(JoinHintTest, TheCheckBoxAndTheHintFollowTheJoinState)
{
    const JoinCase& c = GetParam();
    form.SetSettingsManager(settings);
    // The hint is placed by the check box's position on the screen, so the window needs a definite
    // size and a finished layout before the positions are compared.
    form.resize(1200, 760);
    form.show();
    Pump();
    if (c.checkedBefore) {
        ui.joinCheckBox->setEnabled(true);
        ui.joinCheckBox->setChecked(true);
    }
    form.OnUpdateJoinState(c.joinPossible, c.lossless);
    EXPECT_EQ(ui.joinCheckBox->isEnabled(), c.enabled);
    EXPECT_EQ(ui.joinCheckBox->isChecked(), c.checkedAfter);
    EXPECT_EQ(form.GetJoinTooltip()->isVisible(), c.hint);
    if (c.hint) {
        const QPoint corner = ui.joinCheckBox->mapToGlobal(ui.joinCheckBox->rect().topRight());
        // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row
        // below it. With the check box's top at 400, the hint ends at row 399 and the two touch
        // without overlapping.
        EXPECT_EQ(form.GetJoinTooltip()->geometry().bottom() + 1, corner.y()) << "above the check box";
        // The same correction applies across: with the corner at column 500, the hint's last
        // column is 484.
        EXPECT_EQ(form.GetJoinTooltip()->geometry().right() + 1, corner.x() - 15);
    }
}

// A possible join enables the check box but never ticks it, and the hint also needs the join to be
// lossless. An impossible join both disables and unticks the box.
INSTANTIATE_TEST_SUITE_P(States, JoinHintTest,
    ::testing::Values(JoinCase { "Lossless", false, true, true, true, false, true },
        JoinCase { "NotLossless", false, true, false, true, false, false },
        JoinCase { "ImpossibleWhileChecked", true, false, false, false, false, false }),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST_F(MenusTest, TheJoinHintShowsOncePerRunAndNeverOnceTurnedOff)
{
    form.SetSettingsManager(settings);
    form.show();
    form.OnUpdateJoinState(true, true);
    ToolTipWidget* hint = form.GetJoinTooltip();
    ASSERT_TRUE(hint->isVisible());
    // Ticking the box should reach the settings under the key read below, whose default is false,
    // so reading true proves that it was written.
    hint->findChild<QCheckBox*>(QStringLiteral("dontShowTooltipCheckBox"))->setChecked(true);
    hint->hide();
    // The same state that showed the hint the first time; now it has to stay hidden.
    form.OnUpdateJoinState(true, true);
    EXPECT_FALSE(hint->isVisible()) << "once per run";
    EXPECT_TRUE(settings->GetBool("dont_show_file_merge_tooltip", false));

    // The next run, with the same settings.
    TranscoderModel nextCore;
    QuietForm next(nextCore);
    next.SetSettingsManager(settings);
    next.show();
    next.OnUpdateJoinState(true, true);
    // A new window has not shown its hint yet, so only the stored setting can keep it hidden here.
    EXPECT_FALSE(next.GetJoinTooltip()->isVisible()) << "turned off for good";
}

// The hint names the controls by the words the window shows on them.
TEST_F(MenusTest, TheJoinHintNamesTheJoinSwitchAndTheBadgeAsTheWindowShowsThem)
{
    const QString body = form.GetJoinTooltip()->findChild<QLabel*>(QStringLiteral("bodyTextLabel"))->text();
    QString join = ui.joinLabel->text();
    // The label beside the switch may end in a colon, which the hint leaves out when it quotes the
    // words.
    join.remove(QLatin1Char(':'));
    const QString badge = PresetItemDelegate::BadgeText(AccelerationCapabilitiesHandler::KindHyperpass);
    EXPECT_TRUE(body.contains(QStringLiteral("\"%1\"").arg(join))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("\"%1\"").arg(badge))) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("Merge files"))) << body.toStdString();
    // The body must contain the badge's text but not this word, so the badge shown for
    // KindHyperpass has to read differently from the constant's name.
    EXPECT_FALSE(body.contains(QStringLiteral("Hyperpass"))) << body.toStdString();
}

struct BackgroundCase {
    const char* name;
    // The remaining time in seconds, with 0 standing for not known yet.
    int remaining;
    bool due;
};

class BackgroundHintTest : public MenusTest, public ::testing::WithParamInterface<BackgroundCase> { };

// Only the seconds past the full minute decide, not the total. 70 is 1:10 and its 10 is too few,
// while 80 is 1:20 and its 20 is enough, as is plain 45. A time of 0 is never due.
TEST_P(BackgroundHintTest, TheHintIsDueByTheSecondsOfTheRemainingTime)
{
    for (bool turnedOff : { false, true }) {
        TranscoderModel runCore;
        QuietForm run(runCore);
        auto memory = std::make_shared<InMemorySettingsManager>();
        // The same remaining time is tried with the hint allowed and turned off, each on a new
        // window with settings of its own, so that nothing shown in the first round affects the
        // second.
        memory->SetBool("dont_show_background_mode_tooltip", turnedOff);
        run.SetSettingsManager(memory);
        run.show();
        run.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusConverting);
        run.OnChangeTotalProgress(Progress { 30, 0, GetParam().remaining });
        // The timer is started by hand and its handler called directly, which avoids waiting for
        // it to fire.
        run.GetBackgroundTooltipTimer().start();
        run.AvailabilityBackgroundModeToolTipT();
        // Once the hint is due the timer stops even if the user turned the hint off, as there is
        // nothing left to wait for. Until then it keeps running to check again.
        EXPECT_EQ(run.GetBackgroundTooltipTimer().isActive(), !GetParam().due) << "turned off: " << turnedOff;
        EXPECT_EQ(run.GetBackgroundModeTooltip()->isVisible(), GetParam().due && !turnedOff)
            << "turned off: " << turnedOff;
    }
}

INSTANTIATE_TEST_SUITE_P(Remaining, BackgroundHintTest,
    ::testing::Values(BackgroundCase { "NotKnown", 0, false }, BackgroundCase { "OneMinuteTen", 70, false },
        BackgroundCase { "FortyFive", 45, true }, BackgroundCase { "OneMinuteTwenty", 80, true }),
    [](const ::testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

TEST_F(MenusTest, TheBackgroundHintIsNotConsideredAfterTheBatch)
{
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusConverting);
    form.OnConvertStartClicked();
    // Pressing Convert starts the timer; losing the converting bit below must stop it without the
    // handler being called.
    EXPECT_TRUE(form.GetBackgroundTooltipTimer().isActive());
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems);
    EXPECT_FALSE(form.GetBackgroundTooltipTimer().isActive());
}

// Shown while the batch ran, it goes with the batch; and a Convert that started no batch never
// brings it up from the last batch's remaining time.
TEST_F(MenusTest, TheBackgroundHintNeverStandsOverConvertOutsideABatch)
{
    form.SetSettingsManager(settings);
    form.resize(1200, 760);
    form.show();
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusConverting);
    form.OnChangeTotalProgress(Progress { 30, 0, 45 });
    form.AvailabilityBackgroundModeToolTipT();
    ASSERT_TRUE(form.GetBackgroundModeTooltip()->isVisible());
    // The remaining time of 45 is still the last one reported, so the end of the batch alone has
    // to take the hint away.
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusCanConvert);
    EXPECT_FALSE(form.GetBackgroundModeTooltip()->isVisible());

    TranscoderModel nextCore;
    QuietForm next(nextCore);
    next.SetSettingsManager(std::make_shared<InMemorySettingsManager>());
    next.show();
    next.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusConverting);
    // Leaves behind a remaining time that would make the hint due, so only the missing converting
    // status can hold it back later.
    next.OnChangeTotalProgress(Progress { 99, 0, 45 });
    next.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusCanConvert);
    // Convert pressed again; nothing starts.
    next.GetBackgroundTooltipTimer().start();
    next.AvailabilityBackgroundModeToolTipT();
    EXPECT_FALSE(next.GetBackgroundModeTooltip()->isVisible());
    // Outside a batch the handler also stops the timer, or it would go on asking about a batch
    // that never started.
    EXPECT_FALSE(next.GetBackgroundTooltipTimer().isActive());
}

TEST_F(MenusTest, AModalDialogOverTheWindowBlocksAddingFiles)
{
    form.OnTranscoderModelStatusChanged(MainForm::StatusHasItems | MainForm::StatusCanConvert);
    ASSERT_TRUE(ui.actionAdd_Video->isEnabled());
    // Qt sends this event to a window covered by a modal dialog. Sending it by hand gives the same
    // effect without running a dialog.
    QEvent blocked(QEvent::WindowBlocked);
    QApplication::sendEvent(&form, &blocked);
    EXPECT_FALSE(ui.actionAdd_Video->isEnabled());
    EXPECT_FALSE(ui.actionRemove_All->isEnabled());
    QEvent unblocked(QEvent::WindowUnblocked);
    QApplication::sendEvent(&form, &unblocked);
    // The status did not change in between, so the window has to work out the enabled state again
    // from what it already knew.
    EXPECT_TRUE(ui.actionAdd_Video->isEnabled());
}

// ---- editor tools ------------------------------------------------------------------------------

class ToolActionsTest : public MediatorTest::WindowWithMediatorsTest<QuietForm> {
protected:
    void SetUp() override
    {
        WindowWithMediatorsTest::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // checked here before the fixture is used.
        ASSERT_FALSE(HasFatalFailure());
        form.SetSettingsManager(settings);
        // The order fixes the rows the tests rely on: the video is row 0 and the audio file row 1.
        form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
            QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp3)) });
        // Added files are read in the background. The tests may start only when both rows exist,
        // no item is still being prepared and the busy bit is gone.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return List()->rowCount() == 2 && core.GetNotReadyItems().empty()
                    && !(core.GetStatus() & MainForm::StatusBusy);
            },
            20000));
    }
    // Sets both the list's selection and the window's current item, because the tools depend on
    // the two together. Clearing first leaves the given row as the only one selected.
    void MakeCurrent(int row)
    {
        ui.files->clearSelection();
        ui.files->selectionModel()->select(List()->index(row), QItemSelectionModel::Select);
        form.SetCurrentItemUid(List()->GetUidByRow(row));
    }
    std::set<std::string> EnabledTools() const
    {
        std::set<std::string> names;
        for (const auto& entry : form.ToolActions()) {
            if (entry.second->isEnabled()) {
                names.insert(entry.second->objectName().toStdString());
            }
        }
        return names;
    }

    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
};

// The full set of tools, expected for a video. Kept as a set because the order of the actions does
// not matter here.
const std::set<std::string> VideoTools { "actionTrim", "actionWatermark", "actionCrop", "actionAdjustments",
    "actionAudio", "actionSubtitles", "actionEffects" };

TEST_F(ToolActionsTest, TheToolsFollowTheCurrentItem)
{
    MakeCurrent(0);
    EXPECT_EQ(EnabledTools(), VideoTools);
    MakeCurrent(1);
    EXPECT_EQ(EnabledTools(), (std::set<std::string> { "actionTrim", "actionAudio" })) << "an audio file";
    ui.files->clearSelection();
    // Only the selection is dropped here, without making another item current, and the tools are
    // then worked out again as before a menu opens.
    form.PrepareMenuToShow();
    EXPECT_EQ(EnabledTools(), std::set<std::string> {}) << "nothing selected";

    // A picture made of a video cannot be trimmed; the picture tools stay.
    MakeCurrent(0);
    const Conf::IPresetPtr picture = conversion->GetPresetStorage()->GetPreset("png_original");
    ASSERT_TRUE(picture);
    core.GetItem(List()->GetUidByRow(0))->UpdatePreset(picture);
    // The preset was changed on the core's item, behind the window's back, so opening the menu is
    // what brings the tools up to date.
    emit ui.menuEdit->aboutToShow();
    std::set<std::string> withoutTrim = VideoTools;
    withoutTrim.erase("actionTrim");
    EXPECT_EQ(EnabledTools(), withoutTrim);
}

TEST_F(ToolActionsTest, PreparingTheMenuOftenOpensTheEditorOncePerTrigger)
{
    MakeCurrent(0);
    int editors = 0;
    std::vector<std::string> tracked;
    QObject::connect(&form, &MainForm::ShowEditor, [&editors] { ++editors; });
    QObject::connect(
        &form, &MainForm::NeedToTrackToolsMenuClicked, [&tracked](const std::string& id) { tracked.push_back(id); });
    // If each opening connected the actions anew, the single trigger below would open several
    // editors instead of one.
    for (int i = 0; i < 3; ++i) {
        emit ui.menuEdit->aboutToShow();
    }
    ui.actionCrop->trigger();
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(tracked, std::vector<std::string> { "$$GUI_EFFECT_CROP$$" });
    // The identifier reported for tracking is also the one remembered as the last used effect.
    EXPECT_EQ(settings->GetString("lastUsedEffectId", ""), "$$GUI_EFFECT_CROP$$");

    // Without a current item nothing opens.
    form.SetCurrentItemUid(0xFFFFFFFF);
    // Enabled by force, since triggering a disabled action does nothing. That way the trigger
    // reaches the handler, which must itself refuse to open an editor without a current item.
    ui.actionCrop->setEnabled(true);
    ui.actionCrop->trigger();
    EXPECT_EQ(editors, 1);
}

// ---- language ----------------------------------------------------------------------------------

TEST(MainWindowTranslationTest, SwitchingToRussianRetranslatesTheWindowAndEnglishComesBack)
{
    QTemporaryDir data;
    auto lookAndFeel = std::make_shared<App::LookAndFeelManager>(ioPath(data.path().toStdString()), "theme",
        std::vector<std::string> { "MediaOstrel" }, std::vector<std::string> {});
    // English is put in place before the window is built, so the first set of texts does not
    // depend on the system's language.
    lookAndFeel->Initialize("en", "");
    TranscoderModel core;
    QuietForm form(core);
    Ui::MainFormClass& ui = form.GetUi();
    QMenu& settings = *form.findChild<QMenu*>(QStringLiteral("m_settingsMenu"));
    // Gathers texts from all over the window under fixed labels, so that whole sets can be
    // compared before and after a switch.
    const auto texts = [&] {
        // The add-media menu is rebuilt so that its entries are made in the current language. The
        // settings menu is not reopened, so its texts must have changed with the language itself.
        emit form.findChild<QMenu*>(QStringLiteral("m_addMediaMenu"))->aboutToShow();
        QMenu* addMedia = form.findChild<QMenu*>(QStringLiteral("m_addMediaMenu"));
        std::map<std::string, QString> found;
        found["tray exit"] = form.GetTrayMenu()->findChild<QAction*>(QStringLiteral("exitTrayAction"))->text();
        found["about"] = Find(settings, "actionAbout")->text();
        found["when complete"] = Find(settings, "afterConversionMenuAction")->text();
        found["language"] = form.findChild<QMenu*>(QStringLiteral("m_localesMenu"))->title();
        found["add video"] = Find(*addMedia, "addVideoAction")->text();
        found["drag area"] = ui.dragFilesArea->GetText();
        found["convert"] = ui.start->text();
        found["join hint"] = form.GetJoinTooltip()->findChild<QCheckBox*>()->text();
        found["load dvd"] = Find(*addMedia, "addDVDFolderAction")->text();
        found["hibernate"] = Find(settings, "actionDoHybernate")->text();
        return found;
    };
    // Taken as the baseline for the way back; the single check below makes sure that it really is
    // English.
    const std::map<std::string, QString> english = texts();
    EXPECT_EQ(english.at("tray exit"), "Exit");

    ASSERT_TRUE(lookAndFeel->SetLocale("ru"));
    // Widgets learn of a new language through posted events, so the event loop has to run before
    // the texts are read.
    Pump();
    const std::map<std::string, QString> russian = texts();
    EXPECT_EQ(russian.at("tray exit"), QString::fromUtf8("Выход"));
    EXPECT_EQ(russian.at("about"), QString::fromUtf8("О программе"));
    EXPECT_EQ(russian.at("when complete"), QString::fromUtf8("По завершении"));
    EXPECT_EQ(russian.at("language"), QString::fromUtf8("Язык"));
    EXPECT_EQ(russian.at("add video"), QString::fromUtf8("Добавить видео"));
    EXPECT_EQ(russian.at("drag area"), QString::fromUtf8("Перетащите сюда файлы или папки"));
    EXPECT_EQ(russian.at("convert"), QString::fromUtf8("КОНВЕРТИРОВАТЬ"));
    EXPECT_EQ(russian.at("join hint"), QString::fromUtf8("Больше не показывать подсказку об объединении"));
    EXPECT_EQ(russian.at("hibernate"), QString::fromUtf8("Гибернация"));
    EXPECT_EQ(russian.at("load dvd"), QString::fromUtf8("Открыть папку DVD"));

    ASSERT_TRUE(lookAndFeel->SetLocale("en"));
    Pump();
    // The whole set is compared, so a single text left in Russian fails the test.
    EXPECT_EQ(texts(), english) << "every text back in English";
}

} // namespace

// The window's menus: add media (with its DVD submenu), settings (language, when complete,
// help and the social networks), the when-complete menu of the bottom panel, the tray menu, the
// share menu and the editor tools of the Edit menu. Each menu is made anew from the current
// state when it is about to show, so none keeps stale entries.
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormWebServices.h"

#include "IPC/FileStorageHolder.h"
#include "Statistics/MainWindowStatistics.h"
#include "Utils/IWhenCompleteModeKeeper.h"
#include "ui_MainForm.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/FilePath/FileHelpers.h"
#include "base/StringConv/StringConv.h"
#include "base/Version/Version.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/GuiToolkit/RoundWidgetCorners.h"
#include "ui/QtUtil/DvdDrives.h"
#include "ui/QtUtil/SystemActions.h"

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStorageInfo>
#include <QWidgetAction>

#include <glog/logging.h>

namespace Zelmar {

namespace {

// Resource folders of the menu pictures, without a closing slash: AddIconState and MakeMenuIcon
// put it in when they build the path.
const QString AddMediaPrefix = QStringLiteral(":/MainForm/TopPanel/Menu/AddMedia");
const QString SettingsPrefix = QStringLiteral(":/MainForm/TopPanel/Menu/Settings");

// Looks texts up in the MainFormClass context, the same one that the QT_TRANSLATE_NOOP markers
// below name. The two must agree: a text filed under another context is not found, and the English
// source is shown instead.
QString Text(const char* source)
{
    return QCoreApplication::translate("MainFormClass", source);
}

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str(), int(text.size()));
}

// Null when there is no application object; the helpers below test for it and fall back on their
// own.
std::shared_ptr<App::ICustomizationManager> Customization()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetCustomizationManager() : nullptr;
}

// Called on a menu once its entries are in place, so that the customization manager gets the
// finished menu. Without a manager the menu stays as it was built.
void UpdateControls(QObject* object)
{
    if (auto customization = Customization()) {
        customization->UpdateControls(object);
    }
}

// The fixed name stands in both when there is no customization manager and when the manager has an
// empty name, so menu texts built from it are never left with a gap.
QString OrganizationName()
{
    auto customization = Customization();
    const std::string name = customization ? customization->GetOrganizationPresentableName() : std::string();
    return name.empty() ? QStringLiteral("MediaOstrel") : Utf8(name);
}

QString ProductName()
{
    auto customization = Customization();
    const std::string name = customization ? customization->GetProductNameWithOrganization() : std::string();
    // UTF-8, so that a name outside Latin-1 is not garbled.
    return name.empty() ? QStringLiteral("MediaOstrel") : Utf8(name);
}

// The desktop theme's icon for the entries whose pictures the resources do not hold.
QString ThemeIconName(const QString& name)
{
    // Built on the first call and kept. A name that is not in the table gives an empty string,
    // which MakeMenuIcon turns into an entry without an icon.
    static const std::map<QString, QString> names {
        { QStringLiteral("add_video"), QStringLiteral("video-x-generic") },
        { QStringLiteral("add_audio"), QStringLiteral("audio-x-generic") },
        { QStringLiteral("add_image"), QStringLiteral("image-x-generic") },
        { QStringLiteral("add_dvd"), QStringLiteral("media-optical") },
        { QStringLiteral("add_files_storage"), QStringLiteral("folder-download") },
        { QStringLiteral("add_folder"), QStringLiteral("folder-open") },
        { QStringLiteral("settings"), QStringLiteral("configure") },
        { QStringLiteral("languages"), QStringLiteral("preferences-desktop-locale") },
        { QStringLiteral("after_conversion"), QStringLiteral("system-shutdown") },
        { QStringLiteral("help"), QStringLiteral("help-contents") },
        { QStringLiteral("faq"), QStringLiteral("help-faq") },
        { QStringLiteral("support"), QStringLiteral("help-contextual") },
        { QStringLiteral("feedback"), QStringLiteral("mail-message-new") },
        { QStringLiteral("update"), QStringLiteral("system-software-update") },
        { QStringLiteral("visit_homepage"), QStringLiteral("go-home") },
        { QStringLiteral("social"), QStringLiteral("im-user") },
        { QStringLiteral("about"), QStringLiteral("help-about") },
    };
    const auto found = names.find(name);
    return found == names.end() ? QString() : found->second;
}

// Shows a widget that someone else owns in a menu: the menu borrows it while the action is in
// the menu and hands it back, undeleted, when the action leaves it.
class BorrowedWidgetAction : public QWidgetAction {
public:
    BorrowedWidgetAction(QWidget* widget, QObject* parent)
        : QWidgetAction(parent)
        , m_widget(widget)
    {
    }

protected:
    // Qt calls this when the action is added to a menu. Setting the parent moves the widget into
    // that menu. If its owner has already destroyed it, the pointer reads null and there is
    // nothing to place.
    QWidget* createWidget(QWidget* parent) override
    {
        if (!m_widget) {
            return nullptr;
        }
        m_widget->setParent(parent);
        return m_widget;
    }
    // The base class would schedule the widget for deletion here, although it belongs to someone
    // else. Hiding it and taking away its parent keeps it alive when the menu is destroyed, ready
    // to be lent again.
    void deleteWidget(QWidget* widget) override
    {
        widget->hide();
        widget->setParent(nullptr);
    }

private:
    // Becomes null by itself when the owner deletes the widget, so the action does not hold a
    // dangling pointer.
    QPointer<QWidget> m_widget;
};

} // namespace

// ---- icons ---------------------------------------------------------------------------------

void MainForm::AddIconState(
    const QString& prefix, const QString& name, QIcon& icon, const QString& state, QIcon::Mode mode, bool force)
{
    // With the settings prefix, "languages" and "hovered" this gives
    // :/MainForm/TopPanel/Menu/Settings/languages_hovered.png.
    const QString path = QStringLiteral("%1/%2_%3.png").arg(prefix, name, state);
    const QPixmap pixmap(path);
    // A missing picture is logged and skipped. With force set there is no log entry, and Qt
    // ignores the null pixmap when it is added, so force marks a state as optional.
    if (pixmap.isNull() && !force) {
        LOG(ERROR) << ("State " + state + " for icon " + name + " is missing!").toStdString();
        return;
    }
    icon.addPixmap(pixmap, mode, QIcon::Off);
}

// The normal picture decides the source: if the resources hold it, the icon is put together from
// the resource files, and otherwise it comes whole from the theme. The two are not mixed within
// one icon.
QIcon MainForm::MakeMenuIcon(const QString& prefix, const QString& name)
{
    if (!QFile::exists(QStringLiteral("%1/%2_normal.png").arg(prefix, name))) {
        // The pictures come from the desktop's icon theme, as everywhere else in the window.
        const QString themeName = ThemeIconName(name);
        return themeName.isEmpty() ? QIcon() : QIcon::fromTheme(themeName);
    }
    QIcon icon;
    AddIconState(prefix, name, icon, QStringLiteral("normal"), QIcon::Normal, false);
    // Qt draws the highlighted menu entry in Active mode, which is why the hovered picture is
    // filed under it.
    AddIconState(prefix, name, icon, QStringLiteral("hovered"), QIcon::Active, false);
    // Optional, because Qt derives a greyed picture from the normal one when none is given for
    // Disabled.
    AddIconState(prefix, name, icon, QStringLiteral("disabled"), QIcon::Disabled, true);
    return icon;
}

// ---- links ---------------------------------------------------------------------------------

void MainForm::SetLinksManager(std::shared_ptr<App::ILinksManager> links)
{
    m_linksManager = std::move(links);
    InitSettingsMenu();
    InitTrayMenu();
}

// False without a manager as well as for a page with an empty address, so one test is enough to
// decide whether an entry is offered.
bool MainForm::HasLink(int key) const
{
    return m_linksManager && !m_linksManager->GetUrl(static_cast<URLKeys>(key)).isEmpty();
}

// False when there is no manager; otherwise the manager's own result.
bool MainForm::OpenLink(int key) const
{
    return m_linksManager && m_linksManager->OpenUrl(static_cast<URLKeys>(key));
}

// ---- add media -----------------------------------------------------------------------------

void MainForm::InitAddMediaMenu()
{
    // Building the menu is what counts as a click on Add Media, so calling this for any other
    // reason would add to the statistics.
    Ostrel::MainWindowStatistics::GetInstance().SetAddMediaClicked();
    // The DVD submenu of the last opening goes with its entries.
    for (QMenu* old : m_addMediaMenu->findChildren<QMenu*>(QStringLiteral("addDvdMenu"), Qt::FindDirectChildrenOnly)) {
        delete old;
    }
    m_addMediaMenu->clear();
    // Read once for all entries: the menu is made again at its next opening, so the state need not
    // be followed while it is closed.
    const bool enabled = !m_interfaceBlocked && !m_windowBlocked;
    // Creates, connects and appends one entry, so the order of the calls below is the order in the
    // menu. The text is passed untranslated and looked up here, which lets a rebuilt menu follow a
    // change of language.
    const auto add = [this, enabled](const char* name, const char* text, const char* icon, void (MainForm::*slot)()) {
        QAction* action = new QAction(MakeMenuIcon(AddMediaPrefix, QLatin1String(icon)), Text(text), m_addMediaMenu);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
        m_addMediaMenu->addAction(action);
        return action;
    };
    add("addVideoAction", QT_TRANSLATE_NOOP("MainFormClass", "Add Video"), "add_video", &MainForm::OnAddVideoClicked);
    add("addAudioAction", QT_TRANSLATE_NOOP("MainFormClass", "Add Audio"), "add_audio", &MainForm::OnAddAudioClicked);
    add("addImagesAction", QT_TRANSLATE_NOOP("MainFormClass", "Add Image"), "add_image", &MainForm::OnAddImageClicked);

    QMenu* dvd = new QMenu(Text(QT_TRANSLATE_NOOP("MainFormClass", "Add DVD")), m_addMediaMenu);
    dvd->setObjectName(QStringLiteral("addDvdMenu"));
    dvd->setIcon(MakeMenuIcon(AddMediaPrefix, QStringLiteral("add_dvd")));
    dvd->menuAction()->setObjectName(QStringLiteral("addDvdMenuAction"));
    dvd->menuAction()->setEnabled(enabled);
    FillDvdMenu(dvd);
    GUI::RoundWidgetCorners(dvd);
    m_addMediaMenu->addMenu(dvd);
    m_addMediaMenu->addSeparator();

    // Files that the user's other programs left in the shared storage, offered only when there
    // are some.
    const auto storage = Ostrel::FileStorageHolder::Instance().GetStorage();
    if (storage && storage->HasFiles()) {
        add("addFilesStorageAction", QT_TRANSLATE_NOOP("MainFormClass", "Add files from the library"),
            "add_files_storage", &MainForm::OnAddFilesStorageClicked);
        m_addMediaMenu->addSeparator();
    }
    add("addFolderAction", QT_TRANSLATE_NOOP("MainFormClass", "Add folder"), "add_folder",
        &MainForm::OnAddFolderClicked);
    UpdateControls(m_addMediaMenu);
}

// Gives an empty path when nothing is stored, when the stored folder is no longer there and when
// checking it throws, so the caller has a single case to test.
ioPath MainForm::GetLastDVDDirectory() const
{
    const ioPath last(StringSetting(Settings::lastDVDDirectory, QString()));
    if (last.empty()) {
        return ioPath();
    }
    try {
        return QFileInfo::exists(Utf8(last.ToUtf8())) ? last : ioPath();
    } catch (const std::exception&) {
        LOG(WARNING) << "Invalid last DVD directory: " << last.ToUtf8();
        return ioPath();
    }
}

// Lists the mounted discs, then the folder used last unless it is among them, and ends with the
// entry for choosing another folder. That last entry is there even when no disc is found.
void MainForm::FillDvdMenu(QMenu* menu)
{
    menu->clear();
    std::vector<ioPath> drives = Util::MountedDVD();
    ioPath last = GetLastDVDDirectory();
    if (!last.empty()) {
        // The suffix comes off so that the folder can be compared with the drives: a stored
        // /media/disc/VIDEO_TS is looked up as /media/disc and does not appear beside the same
        // disc a second time.
        last = Core::RemoveDirectorySuffixIfRequired(last, "VIDEO_TS");
        const std::string text = last.ToUtf8();
        // Compares the text exactly: a different letter case or a path through a link counts as
        // another place.
        const bool listed = std::any_of(
            drives.begin(), drives.end(), [&text](const ioPath& drive) { return drive.ToUtf8() == text; });
        if (!listed) {
            drives.push_back(last);
        }
    }
    for (const ioPath& drive : drives) {
        const QString path = Utf8(drive.ToUtf8());
        QString text = path;
        // A disc is known by its label; a folder on a disk by its path alone.
        const QStorageInfo volume(path);
        // QStorageInfo describes the volume that holds the path, so being valid is not enough. For
        // /home/films/trip on the root volume, rootPath is "/", which differs from the path, and
        // no label is added; for a disc mounted at /media/disc the two are equal.
        if (volume.isValid() && QDir(volume.rootPath()) == QDir(path)) {
            const std::string label = Util::DVDLabel(drive);
            if (!label.empty()) {
                text += QStringLiteral(" (") + Utf8(label) + QLatin1Char(')');
            }
        }
        QAction* action = menu->addAction(text);
        action->setObjectName(QStringLiteral("locationAction"));
        // The folder with the video files is what gets opened, while the entry shows the shorter
        // path. The text is captured by value because the list of drives is gone by the time the
        // entry is clicked.
        const QString target = Utf8(Core::AddDirectorySuffixIfRequired(drive, "VIDEO_TS").ToUtf8());
        connect(action, &QAction::triggered, this, [this, target] { AddDvdPath(target); });
    }
    QAction* folder = menu->addAction(tr("Load DVD Folder"), this, &MainForm::OnAddDVDClicked);
    folder->setObjectName(QStringLiteral("addDVDFolderAction"));
}

// ---- settings and when complete --------------------------------------------------------------

int MainForm::GetWhenCompleteMode() const
{
    if (auto* keeper = dynamic_cast<IWhenCompleteModeKeeper*>(QCoreApplication::instance())) {
        return keeper->GetWhenCompleteMode();
    }
    return m_whenCompleteMode;
}

// The flags are read while the menus are being built, so storing them changes nothing on screen
// until the rebuild that follows.
void MainForm::SetSystemActionsAvailable(bool turnOff, bool hibernate)
{
    m_canTurnOff = turnOff;
    m_canHibernate = hibernate;
    RebuildSettingsMenuWhenClosed();
}

void MainForm::RebuildSettingsMenuWhenClosed()
{
    // An open menu must not lose its entries (or an open submenu) under the pointer: it is made
    // again once it has closed.
    for (QMenu* menu : { m_settingsMenu, m_afterConversionMenu }) {
        if (menu->isVisible()) {
            // aboutToHide is sent while the menu is still visible, so a direct call would find it
            // open again; queued, it runs after the menu has closed. The unique connection makes
            // several requests during one opening end in one call. If the other menu is open by
            // then, the loop waits for that one in the same way.
            connect(menu, &QMenu::aboutToHide, this, &MainForm::RebuildSettingsMenuWhenClosed,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
            return;
        }
    }
    // Both menus are closed now. Left connected, they would be rebuilt after every later closing.
    disconnect(m_settingsMenu, &QMenu::aboutToHide, this, &MainForm::RebuildSettingsMenuWhenClosed);
    disconnect(m_afterConversionMenu, &QMenu::aboutToHide, this, &MainForm::RebuildSettingsMenuWhenClosed);
    InitSettingsMenu();
}

// Takes the settings menu and the bottom panel's menu apart and fills both again. It deletes
// entries and submenus, so a caller that may run while one of them is open should go through
// RebuildSettingsMenuWhenClosed.
void MainForm::InitSettingsMenu()
{
    // The theme submenu is the look-and-feel mediator's; it survives the rebuild.
    QMenu* themes = m_settingsMenu->findChild<QMenu*>(QStringLiteral("m_themesMenu"), Qt::FindDirectChildrenOnly);
    // An empty name matches every direct submenu. Those made by the previous build are deleted,
    // while the language and theme menus are spared and put back below.
    for (QMenu* old : m_settingsMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (old != themes && old != m_localesMenu) {
            delete old;
        }
    }
    // Deletes the entries this menu owns. The entries of the two spared submenus belong to those
    // submenus and survive.
    m_settingsMenu->clear();
    for (QAction* old : m_afterConversionMenu->actions()) {
        m_afterConversionMenu->removeAction(old);
        // Only actions made for this menu are deleted; one that belongs to another object is
        // merely taken out. Deleting the title action takes its label along.
        if (old->parent() == m_afterConversionMenu) {
            delete old;
        }
    }

    // The language menu itself is kept between builds, so its title and icon are set again to
    // follow the current language.
    m_localesMenu->setIcon(MakeMenuIcon(SettingsPrefix, QStringLiteral("languages")));
    m_localesMenu->setTitle(Text(QT_TRANSLATE_NOOP("MainFormClass", "Language")));
    // Makes an entry without adding it: each caller connects it first and then appends it, which
    // fixes its place in the menu.
    const auto make = [this](const char* name, const char* text, const char* icon) {
        QAction* action = new QAction(MakeMenuIcon(SettingsPrefix, QLatin1String(icon)), Text(text), m_settingsMenu);
        action->setObjectName(QLatin1String(name));
        return action;
    };

    QAction* preferences = make("actionPreferences", "Preferences...", "preferences");
    connect(preferences, &QAction::triggered, this, &MainForm::OnShowPreferencesDialog);
    m_settingsMenu->addAction(preferences);
    m_settingsMenu->addMenu(m_localesMenu);
    if (themes) {
        m_settingsMenu->addMenu(themes);
    }
    QMenu* afterConversion = m_settingsMenu->addMenu(Text(QT_TRANSLATE_NOOP("MainFormClass", "When complete")));
    afterConversion->setObjectName(QStringLiteral("afterConversionMenu"));
    afterConversion->menuAction()->setObjectName(QStringLiteral("afterConversionMenuAction"));
    // The same choices appear in this submenu and in the bottom panel's menu, each with its own
    // set of actions, because one call fills one menu.
    InitAfterConversionMenu(afterConversion);
    m_settingsMenu->addSeparator();

    // Entries that open a web page are offered only when the page is configured.
    if (HasLink(int(URLKeys::HELP_URL_menu))) {
        QAction* help = make("actionHelp", QT_TRANSLATE_NOOP("MainFormClass", "Help Topics"), "help");
        connect(help, &QAction::triggered, this, [this] {
            Ostrel::MainWindowStatistics::GetInstance().SetUserManualClicked();
            OpenLink(int(URLKeys::HELP_URL_menu));
        });
        m_settingsMenu->addAction(help);
    }
    if (HasLink(int(URLKeys::FAQ_URL_menu))) {
        QAction* faq = make("actionFAQ", QT_TRANSLATE_NOOP("MainFormClass", "FAQ"), "faq");
        connect(faq, &QAction::triggered, this, [this] { OpenLink(int(URLKeys::FAQ_URL_menu)); });
        m_settingsMenu->addAction(faq);
    }
    if (HasLink(int(URLKeys::CONTACT_SUPPORT_URL_menu))) {
        QAction* support
            = make("actionContactSupport", QT_TRANSLATE_NOOP("MainFormClass", "Contact support"), "support");
        connect(support, &QAction::triggered, this, [this] { OpenLink(int(URLKeys::CONTACT_SUPPORT_URL_menu)); });
        m_settingsMenu->addAction(support);
    }
    // Offered also without a service address: the entry then says that sending is not configured.
    QAction* feedback = make("actionLeaveFeedback", QT_TRANSLATE_NOOP("MainFormClass", "Leave Feedback"), "feedback");
    connect(feedback, &QAction::triggered, this, &MainForm::ShowFeedbackDialog);
    m_settingsMenu->addAction(feedback);
    m_settingsMenu->addSeparator();
    if (m_webServices && m_webServices->IsUpdateCheckOffered()) {
        QAction* update
            = make("actionCheckForUpdates", QT_TRANSLATE_NOOP("MainFormClass", "Check for Updates"), "update");
        connect(update, &QAction::triggered, this, &MainForm::CheckForUpdatesRequested);
        m_settingsMenu->addAction(update);
    }
    // These two append at the current end of the menu and may add nothing, so their place between
    // the update and About entries comes from the order of the calls.
    InitHomepageAction();
    InitSocialMenu();
    QAction* about = make("actionAbout", QT_TRANSLATE_NOOP("MainFormClass", "About"), "about");
    // Passes the click on to the window's own About action, so both entries share one handler.
    connect(about, &QAction::triggered, m_ui->actionAbout, &QAction::trigger);
    m_settingsMenu->addAction(about);

    // The bottom panel's menu: a title, then the same three choices, checked on their own.
    auto* title = new QWidgetAction(m_afterConversionMenu);
    auto* label = new QLabel(Text(QT_TRANSLATE_NOOP("MainFormClass", "When complete:")));
    label->setObjectName(QStringLiteral("title"));
    // The action takes ownership of the label, which is why the label is created without a parent.
    title->setDefaultWidget(label);
    m_afterConversionMenu->addAction(title);
    m_afterConversionMenu->addSeparator();
    m_afterConversionMenu->setObjectName(QStringLiteral("afterConversionMenu"));
    InitAfterConversionMenu(m_afterConversionMenu);
    UpdateControls(m_afterConversionMenu);
    m_ui->onFinishedConvertationMenu->setMenu(m_afterConversionMenu);
    UpdateControls(m_settingsMenu);
}

// Fills a menu with the choices for the end of a batch and ticks the current one. It only appends;
// clearing what was there before is up to the caller.
void MainForm::InitAfterConversionMenu(QMenu* menu)
{
    menu->setIcon(MakeMenuIcon(SettingsPrefix, QStringLiteral("after_conversion")));
    struct Choice {
        const char* name;
        const char* text;
        int mode;
        bool offered;
    };
    // The entries stand in the order they are shown in, which is not the order of the mode numbers
    // (0, 2, 1). The number travels in the action's data, so entries can be moved without changing
    // their meaning.
    const Choice choices[] = { { "actionDoNothing", QT_TRANSLATE_NOOP("MainFormClass", "Do nothing"), 0, true },
        { "actionDoHybernate", QT_TRANSLATE_NOOP("MainFormClass", "Hibernate"), 2, m_canHibernate },
        { "actionShutDown", QT_TRANSLATE_NOOP("MainFormClass", "Shut down"), 1, m_canTurnOff } };
    const int mode = GetWhenCompleteMode();
    std::vector<QAction*> actions;
    for (const Choice& choice : choices) {
        auto* action = new QAction(Text(choice.text), menu);
        action->setObjectName(QLatin1String(choice.name));
        action->setCheckable(true);
        // With mode 1, Shut down is ticked and the other two are not.
        action->setChecked(choice.mode == mode);
        // What the system does not allow this session is not offered.
        action->setVisible(choice.offered);
        action->setData(choice.mode);
        menu->addAction(action);
        actions.push_back(action);
    }
    // A second loop, because each handler captures the complete list of actions, and that exists
    // only after the first loop.
    for (QAction* action : actions) {
        connect(action, &QAction::triggered, this, [this, action, actions] {
            // Qt has already toggled the clicked entry by now. Clicking the ticked one would
            // therefore leave nothing ticked; setting all of them makes the clicked entry the only
            // one checked in either case.
            for (QAction* other : actions) {
                other->setChecked(other == action);
            }
            SetWhenCompleteAction(action->data().toInt());
        });
    }
    GUI::RoundWidgetCorners(menu);
}

// Starts from the window title and the application's version, and replaces them with the
// customization's values where a manager exists. An empty product name keeps the title.
void MainForm::OnAbout()
{
    QString product = windowTitle();
    QString version = QCoreApplication::applicationVersion();
    if (App::Application* application = App::Application::Instance()) {
        if (const auto customization = application->GetCustomizationManager()) {
            const QString about = Util::Utf8ToQString(customization->GetProductNameAbout());
            product = about.isEmpty() ? product : about;
            // The product's own version, as the update check compares it.
            version = QString::fromStdString(Core::Util::VersionToString(customization->GetProductVersion(), 0, "."));
        }
    }
    // The box shows rich text, so both values are escaped: a name such as "A & B" would otherwise
    // be read as markup.
    QString text
        = tr("<b>%1</b> %2<br>A desktop media converter.").arg(product.toHtmlEscaped(), version.toHtmlEscaped());
    const QString homepage = m_linksManager ? m_linksManager->GetUrl(URLKeys::HOMEPAGE_URL_menuabout) : QString();
    if (!homepage.isEmpty()) {
        QCoreApplication* application = QCoreApplication::instance();
        // An application without this property yields an empty string, and the link then has an
        // empty style.
        const QString style = application ? application->property("linkStyle").toString() : QString();
        text += QStringLiteral("<br><br><a href=\"%1\" style=\"%2\">%3</a>")
                    .arg(homepage.toHtmlEscaped(), style.toHtmlEscaped(), tr("Visit Homepage"));
    }
    QMessageBox about(QMessageBox::Information, tr("About %1").arg(product), text, QMessageBox::Close, this);
    QMessageBox* box = &about;
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setTextFormat(Qt::RichText);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        // The page opens in the user's browser, through the links manager's own checks.
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(label, &QLabel::linkActivated, this, [this](const QString& url) {
            if (m_linksManager) {
                m_linksManager->OpenUrl(url);
            }
        });
    }
    // Without a window icon the box keeps the standard information picture.
    if (!windowIcon().isNull()) {
        box->setIconPixmap(windowIcon().pixmap(64, 64));
    }
    box->exec();
}

// Adds nothing when no homepage is configured.
void MainForm::InitHomepageAction()
{
    if (!HasLink(int(URLKeys::HOMEPAGE_URL_menu))) {
        return;
    }
    auto* homepage = new QAction(MakeMenuIcon(SettingsPrefix, QStringLiteral("visit_homepage")),
        Text(QT_TRANSLATE_NOOP("MainFormClass", "Visit Homepage")), m_settingsMenu);
    homepage->setObjectName(QStringLiteral("visitHomePageAction"));
    connect(homepage, &QAction::triggered, this, [this] { OpenLink(int(URLKeys::HOMEPAGE_URL_menu)); });
    m_settingsMenu->addAction(homepage);
}

// Adds a submenu with one entry for each network whose page is configured, in the order of the
// table.
void MainForm::InitSocialMenu()
{
    struct Network {
        const char* name;
        const char* text;
        URLKeys key;
    };
    const Network networks[] = { { "visitVkontakteAction", QT_TRANSLATE_NOOP("MainFormClass", "%1 on Vkontakte"),
                                     URLKeys::VKONTAKTE_URL_menu },
        { "visitOdnoklassnikiAction", QT_TRANSLATE_NOOP("MainFormClass", "%1 on Odnoklassniki"),
            URLKeys::ODNOKLASSNIKI_URL_menu },
        { "visitFacebookAction", QT_TRANSLATE_NOOP("MainFormClass", "%1 on Facebook"), URLKeys::FACEBOOK_URL_menu },
        { "visitInstagramAction", QT_TRANSLATE_NOOP("MainFormClass", "%1 on Instagram"), URLKeys::INSTAGRAM_URL_menu },
        { "visitYoutubeAction", QT_TRANSLATE_NOOP("MainFormClass", "Video tutorials on YouTube"),
            URLKeys::YOU_TUBE_URL_menu } };
    const QString organization = OrganizationName();
    QMenu* social = nullptr;
    for (const Network& network : networks) {
        if (!HasLink(int(network.key))) {
            continue;
        }
        // Created at the first configured network, so with no page set there is no menu object to
        // throw away.
        if (!social) {
            social = new QMenu(
                Text(QT_TRANSLATE_NOOP("MainFormClass", "%1 Social Networks")).arg(organization), m_settingsMenu);
            social->setObjectName(QStringLiteral("socialNetworksMenu"));
            social->menuAction()->setObjectName(QStringLiteral("socialNetworksMenuAction"));
            social->setIcon(MakeMenuIcon(SettingsPrefix, QStringLiteral("social")));
        }
        QString text = Text(network.text);
        // Not every text has a place for the organization: the YouTube one has none, and calling
        // arg on it would only make Qt print a warning. "%1 on Facebook" with the name MediaOstrel
        // becomes "MediaOstrel on Facebook".
        if (text.contains(QLatin1String("%1"))) {
            text = text.arg(organization);
        }
        QAction* action = social->addAction(text);
        action->setObjectName(QLatin1String(network.name));
        const URLKeys key = network.key;
        connect(action, &QAction::triggered, this, [this, key] { OpenLink(int(key)); });
    }
    // No network configured: no empty submenu.
    if (!social) {
        return;
    }
    m_settingsMenu->addMenu(social);
    GUI::RoundWidgetCorners(social);
    UpdateControls(social);
}

// ---- tray ------------------------------------------------------------------------------------

void MainForm::InitTrayMenu()
{
    // Deleting null does nothing, which covers the first call. The old entries go with their menu,
    // including the one m_watchFolderTrayAction points at, so that field is set again below.
    delete m_trayMenu;
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    QAction* show = m_trayMenu->addAction(tr("Show %1").arg(ProductName()));
    show->setObjectName(QStringLiteral("showTrayAction"));
    connect(show, &QAction::triggered, this, &MainForm::RestoreFromTray);
    if (HasLink(int(URLKeys::HELP_URL_menu))) {
        QAction* help = m_trayMenu->addAction(tr("Help"));
        help->setObjectName(QStringLiteral("helpTrayAction"));
        connect(help, &QAction::triggered, this, [this] { OpenLink(int(URLKeys::HELP_URL_menu)); });
    }
    m_watchFolderTrayAction = m_trayMenu->addAction(tr("Open WatchFolder"));
    m_watchFolderTrayAction->setObjectName(QStringLiteral("watchFolderTrayAction"));
    connect(m_watchFolderTrayAction, &QAction::triggered, this, &MainForm::OpenWatchFolder);
    // Offered where there is a watch folder to open.
    m_watchFolderTrayAction->setVisible(
        m_watchFolderMode || !StringSetting(Settings::watchFolderDirectory, QString()).empty());
    QAction* exit = m_trayMenu->addAction(tr("Exit"));
    exit->setObjectName(QStringLiteral("exitTrayAction"));
    // Closing goes through the quit question, as the window's close button does.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    GUI::RoundWidgetCorners(m_trayMenu);
    // The tray icon does not take ownership: the menu remains a child of the window, and every new
    // one has to be handed over again.
    m_trayIcon.setContextMenu(m_trayMenu);
    UpdateControls(m_trayMenu);
}

// ---- share -----------------------------------------------------------------------------------

void MainForm::SetShareWidgets(const QList<QWidget*>& widgets)
{
    // The widgets belong to the export manager: leaving the menu hands them back undeleted.
    for (QAction* old : m_shareMenu->actions()) {
        // Taking the action out makes the menu give up the widget through deleteWidget, before the
        // action itself is deleted.
        m_shareMenu->removeAction(old);
        delete old;
    }
    m_ui->shareButton->setMenu(m_shareMenu);
    // A press opens the menu at once, as the button has no action of its own.
    m_ui->shareButton->setPopupMode(QToolButton::InstantPopup);
    m_shareWidgets = widgets;
    for (QWidget* widget : widgets) {
        if (!widget) {
            continue;
        }
        // The menu asks the action for its widget while adding it, so the widget changes parent at
        // this point.
        m_shareMenu->addAction(new BorrowedWidgetAction(widget, m_shareMenu));
    }
    // Null widgets are skipped, so the button's visibility depends on the entries really made and
    // not on the length of the list.
    m_ui->shareButton->setVisible(!m_shareMenu->actions().isEmpty());
}

// ---- editor tools ----------------------------------------------------------------------------

std::map<std::string, QAction*> MainForm::ToolActions() const
{
    return { { "$$FILTER_CUT_CONTROLLER$$", m_ui->actionTrim }, { "$$GUI_EFFECT_WATERMARK$$", m_ui->actionWatermark },
        { "$$GUI_EFFECT_CROP$$", m_ui->actionCrop }, { "$$GUI_EFFECT_ADJUST_COLORS$$", m_ui->actionAdjustments },
        { "$$GUI_EFFECT_ADJUST_AUDIO$$", m_ui->actionAudio }, { "$$GUI_EFFECT_SUBTITLES", m_ui->actionSubtitles },
        { "$$GUI_EFFECT_EFFECTS$$", m_ui->actionEffects } };
}

// Run before the menu appears: which tools are enabled depends on the current item and selection,
// and is worked out here instead of at each change of them.
void MainForm::PrepareMenuToShow()
{
    std::map<std::string, QAction*> actions = ToolActions();
    UpdateToolActions(actions);
    UpdateItemActions();
}

void MainForm::UpdateToolActions(std::map<std::string, QAction*>& actions)
{
    // All three stay false without a current item or a selected row, and the code at the end then
    // disables every tool.
    bool video = false;
    bool audio = false;
    bool picture = false;
    const DataItemPtr item = m_model.GetItemCount() > 0 ? m_model.GetItem(m_currentItemUid) : DataItemPtr();
    QItemSelectionModel* selection = m_ui->files->selectionModel();
    if (item && selection && !selection->selectedRows().isEmpty()) {
        const EffectsAvailabilitySettings availability = item->GetEffectsAvailabilitySettings();
        video = availability.hasVideo;
        audio = availability.hasAudio;
        picture = availability.picturePreset;
        for (const auto& entry : actions) {
            QAction* action = entry.second;
            // This runs at each opening of the menu, but an action may be connected only once:
            // after three openings a single click would otherwise call the handler three times.
            // Qt's unique connections do not work with lambdas, hence the set.
            if (!action || m_connectedToolActions.count(action)) {
                continue;
            }
            m_connectedToolActions.insert(action);
            // Copied for the handler, because the map belongs to the caller and does not outlive
            // this call.
            const std::string effectId = entry.first;
            connect(action, &QAction::triggered, this, [this, effectId] { OnToolActionTriggered(effectId); });
        }
    }
    const auto enable = [&actions](const char* id, bool enabled) {
        // find is used because operator[] would insert a null action for an unknown id.
        const auto found = actions.find(id);
        if (found != actions.end() && found->second) {
            found->second->setEnabled(enabled);
        }
    };
    // For a file with sound only, trimming and audio are enabled and the five picture tools are
    // not. A picture preset turns trimming off even when there is video.
    enable("$$FILTER_CUT_CONTROLLER$$", (video || audio) && !picture);
    enable("$$GUI_EFFECT_ADJUST_AUDIO$$", audio);
    for (const char* id : { "$$GUI_EFFECT_WATERMARK$$", "$$GUI_EFFECT_CROP$$", "$$GUI_EFFECT_ADJUST_COLORS$$",
             "$$GUI_EFFECT_SUBTITLES", "$$GUI_EFFECT_EFFECTS$$" }) {
        enable(id, video);
    }
}

void MainForm::OnToolActionTriggered(const std::string& effectId)
{
    // The current item may have gone since the menu was shown; the click then does nothing and the
    // last used tool is kept.
    if (!m_model.GetItem(m_currentItemUid)) {
        return;
    }
    if (m_settings) {
        // Stored before ShowEditor is emitted, as that signal carries no id: a directly connected
        // slot already finds the chosen tool in the settings.
        m_settings->SetString(Settings::lastUsedEffectId, effectId);
    }
    emit ShowEditor();
    emit NeedToTrackToolsMenuClicked(effectId);
}

} // namespace Zelmar

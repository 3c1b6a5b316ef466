/*
 * Holds one current folder and a list of used ones, and mirrors them in a stored setting and in
 * the menu of the provider's button. Here a menu entry, a dialog choice and a call from code all
 * lead to ApplyDirectory, which sets the current folder, adds it to the list and saves both.
 * LoadHistory reads the setting back but leaves the menu alone, so RebuildMenu must follow it for
 * the entries to show. StoreDirectoryHistory trims the list, saves and rebuilds the menu itself.
 * Subclasses supply the setting keys and can override the selection handler, the default folder
 * and the acceptance check.
 */
#include "Utils/DirectoryMediator.h"

#include "base/DataIo/DataStreams.h"
#include "base/FilePath/QtPathHelpers.h"
#include "base/PropertyTree/PropertySerializer.h"
#include "media/OstrelCore/Settings.h"
#include "ui/GuiToolkit/ButtonWithMenu.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUrl>

#include <glog/logging.h>

#include <exception>

namespace {

// SaveHistory writes the path and current names and LoadHistory looks for them, so renaming either
// loses the folders users have already stored.
const char* const RootName = "lastDestinationDirectories";
const char* const PathName = "path";
const char* const CurrentName = "currentSelectedPath";
// Longer histories than this are a damaged setting, not a choice.
constexpr int LongestHistory = 1000;

// Asks the desktop's file manager to show the folder, over D-Bus and without a shell; the desktop's
// URL handler when no file manager answers within two seconds.
void OpenInFileManager(const QString& folder)
{
    const QUrl url = QUrl::fromLocalFile(folder);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowFolders"));
    call << QStringList { url.toString() } << QString();
    // The call blocks without running the event loop, so the calling thread waits until the reply
    // or the timeout. An error reply and a timeout both take the fallback below.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        QDesktopServices::openUrl(url);
    }
}

} // namespace

DirectoryMediator::DirectoryMediator(
    QWidget* dialogParent, IWidgetProvider* provider, std::shared_ptr<SettingsManager> settings, QObject* parent)
    : QObject(parent)
    , m_provider(provider)
    , m_dialogParent(dialogParent)
    , m_settings(std::move(settings))
{
}

DirectoryMediator::~DirectoryMediator() = default;

QString DirectoryMediator::GetDirectory() const
{
    return QDir::toNativeSeparators(m_currentDirectory);
}

void DirectoryMediator::SetCurrentDirectory(const QString& path)
{
    m_currentDirectory = QDir::toNativeSeparators(path);
}

// An empty path means the current folder. The checks run from cheap to costly, and the folder is
// created last, so a path refused for its form or its names leaves nothing on the disk.
bool DirectoryMediator::ValidateDirectory(const QString& path)
{
    const QString folder = path.isEmpty() ? GetDirectory() : path;
    const QString title = tr("Cannot open folder");
    if (folder.isEmpty()) {
        m_provider->ShowErrorMessage(title, tr("Invalid destination path. The path can't be empty"));
        return false;
    }
    const QString inaccessible = tr("Invalid destination path. Can't access the specified output folder");
    // A relative path would depend on the working directory, and the root itself is refused as a
    // destination.
    if (QDir(folder).isRelative() || QDir(folder).isRoot()) {
        m_provider->ShowErrorMessage(title, inaccessible);
        return false;
    }
    // Names other systems refuse are refused here too, so folders on shared and removable drives
    // work; a leading drive part ("C:") passes once.
    static const QRegularExpression forbidden(QStringLiteral("[:*?\"<>|]|^ | $"));
    // An absolute path such as "/a/b" splits into "", "a" and "b"; the empty first part matches
    // nothing in the pattern. A part that begins or ends with a space does match.
    const QStringList parts = folder.split(QDir::separator());
    for (const QString& part : parts) {
        if (!forbidden.match(part).hasMatch()) {
            continue;
        }
        const bool leadingDrive = folder.startsWith(part) && folder.indexOf(part, 1) < 0;
        if (!leadingDrive) {
            m_provider->ShowErrorMessage(
                title, tr("Invalid destination path. The path can't contain the following characters: *?\"<>|"));
            return false;
        }
    }
    // mkpath also succeeds for a folder that exists, so writing is tested separately.
    if (!QDir().mkpath(folder) || !Zelmar::Util::CanCreateFileIn(folder)) {
        m_provider->ShowErrorMessage(title, inaccessible);
        return false;
    }
    return true;
}

// With a videos folder of /home/u/Videos and a library name of Lib this gives /home/u/Videos/Lib.
// Without a settings object the built-in library name is used.
QString DirectoryMediator::GetDefaultDirectory()
{
    const std::string library = m_settings
        ? m_settings->GetString(Zelmar::Settings::zelmarLibrary, Zelmar::Settings::zelmarLibraryDefault)
        : Zelmar::Settings::zelmarLibraryDefault;
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return QDir::toNativeSeparators(videos + QLatin1Char('/') + QString::fromStdString(library));
}

bool DirectoryMediator::IsDirectoryAcceptable(const QString& /*path*/)
{
    return true;
}

// The current folder is set first, so the list is searched and extended with the native form of
// the path. A folder already listed keeps its place: the list is ordered by first use, not by last
// use.
void DirectoryMediator::ApplyDirectory(const QString& path)
{
    SetCurrentDirectory(path);
    if (!m_history.contains(m_currentDirectory)) {
        m_history.append(m_currentDirectory);
    }
    SaveHistory();
}

void DirectoryMediator::ConnectAction(QAction* action)
{
    // The text is read when the entry is triggered, not when it is connected. With this as the
    // context, the connection ends when the mediator is destroyed.
    connect(action, &QAction::triggered, this, [this, action]() { OnActionSelected(action->text()); });
}

// Finds or adds the menu entry for the path and checks it. Only a new entry is connected, since a
// second connection would run the handler twice per click. Returns null where there is no provider
// or no button; callers then still apply the path.
QAction* DirectoryMediator::EntryFor(const QString& path)
{
    Zelmar::GUI::ButtonWithMenu* button = m_provider ? m_provider->GetDirectoryButton() : nullptr;
    if (!button) {
        return nullptr;
    }
    const QString text = QDir::toNativeSeparators(path);
    QAction* action = button->FindAction(text);
    if (!action) {
        action = button->AddAction(text);
        ConnectAction(action);
    }
    button->SetCheckedAction(action);
    return action;
}

void DirectoryMediator::SelectDirectory(const QString& path)
{
    if (QAction* action = EntryFor(path)) {
        OnActionSelected(action->text());
    }
    // OnActionSelected is virtual and is skipped when there is no button; this call makes the path
    // current in either case.
    ApplyDirectory(path);
}

void DirectoryMediator::RebuildMenu()
{
    Zelmar::GUI::ButtonWithMenu* button = m_provider ? m_provider->GetDirectoryButton() : nullptr;
    if (!button) {
        return;
    }
    // Silences the button's own signals while its menu is emptied and filled, so listeners do not
    // take the rebuild for a choice.
    const QSignalBlocker blocker(button);
    button->Clear();
    if (!m_join) {
        m_sameAsInputAction = button->AddAction(tr("The output folder is the same as input"));
        ConnectAction(m_sameAsInputAction);
    }
    m_defaultAction = button->AddAction(GetDefaultDirectory());
    ConnectAction(m_defaultAction);
    button->SetDefaultAction(m_defaultAction);
    for (const QString& entry : m_history) {
        if (entry.isEmpty() || entry == m_defaultAction->text()) {
            continue;
        }
        ConnectAction(button->AddAction(entry));
    }
    const QString current = GetDirectory();
    // With m_join set, the entry is not added and the pointer is not reset, so the menu itself is
    // asked whether it holds the entry.
    const bool inMenu = m_sameAsInputAction && button->GetActions().contains(m_sameAsInputAction);
    // A current folder is checked in both branches; they differ when it is empty. With "same as
    // input" in the menu and a non-empty history, that entry is checked; in join mode or with no
    // history, the default is.
    if (!inMenu || m_history.isEmpty()) {
        if (!current.isEmpty()) {
            button->SetCheckedAction(current, true);
        } else {
            button->SetCheckedAction(m_defaultAction);
        }
    } else if (!current.isEmpty()) {
        button->SetCheckedAction(current, true);
    } else {
        button->SetCheckedAction(m_sameAsInputAction);
    }
}

// The history is emptied first, so a missing or unreadable setting leaves it empty; the current
// folder then stays as it was. Duplicates are dropped and the first one keeps its place.
void DirectoryMediator::LoadHistory()
{
    m_history.clear();
    const std::string stored
        = m_settings ? m_settings->GetString(GetHistorySettingKey(), std::string()) : std::string();
    if (stored.empty()) {
        return;
    }
    Zelmar::Core::Property tree;
    try {
        Zelmar::Core::PropertySerializer::Deserialize(tree, Zelmar::Core::DataInputString(stored), 1);
    } catch (const std::exception& e) {
        LOG(WARNING) << "The stored folder history cannot be read: " << e.what();
        return;
    }
    for (const Zelmar::Core::Property& entry : tree) {
        if (entry.ChildExists(PathName) && entry.Child(PathName).IsString()) {
            const QString path = QString::fromStdString(entry.Child(PathName).GetString());
            if (IsDirectoryAcceptable(path) && !m_history.contains(path)) {
                m_history.append(path);
            }
        } else if (entry.ChildExists(CurrentName) && entry.Child(CurrentName).IsString()) {
            const QString path = QString::fromStdString(entry.Child(CurrentName).GetString());
            if (IsDirectoryAcceptable(path)) {
                SetCurrentDirectory(path);
            } else if (!path.isEmpty()) {
                // The folder chosen last went (a removed drive, a deleted folder): the default
                // takes its place, and the log says why.
                LOG(WARNING) << "The folder chosen last, " << path.toStdString()
                             << ", is no folder now; the default folder is used";
                m_goneFolder = path;
            }
        }
    }
}

void DirectoryMediator::SaveHistory()
{
    if (!m_settings) {
        return;
    }
    // The stored form is an array with one node per used folder and a last node for the current
    // one: path A, path B, currentSelectedPath B. The current folder is thus kept even when it is
    // not in the history.
    Zelmar::Core::Property tree(RootName);
    tree.SetArrayType(true);
    for (const QString& entry : m_history) {
        Zelmar::Core::Property node;
        node.SetArrayType(true);
        node.AddChild(PathName, entry.toStdString());
        tree.AddChild(std::move(node));
    }
    Zelmar::Core::Property current;
    current.SetArrayType(true);
    current.AddChild(CurrentName, GetDirectory().toStdString());
    tree.AddChild(std::move(current));
    Zelmar::Core::DataOutputString output;
    Zelmar::Core::PropertySerializer::Serialize(tree, output, 1);
    m_settings->SetString(GetHistorySettingKey(), output.GetString());
}

void DirectoryMediator::StoreDirectoryHistory()
{
    if (m_currentDirectory.isEmpty()) {
        return;
    }
    // Folders beside the default folder count as the default and are not listed separately.
    if (QFileInfo(m_currentDirectory).absolutePath() == QFileInfo(GetDefaultDirectory()).absolutePath()) {
        return;
    }
    int length = m_settings
        ? m_settings->GetInt(GetHistoryLengthSettingKey(), Zelmar::Settings::targetHistoryLengthDefault)
        : Zelmar::Settings::targetHistoryLengthDefault;
    if (length < 0 || length > LongestHistory) {
        LOG(WARNING) << "Setting " << GetHistoryLengthSettingKey() << " = " << length << " lies outside 0 to "
                     << LongestHistory << ": the default " << Zelmar::Settings::targetHistoryLengthDefault
                     << " is used";
        length = Zelmar::Settings::targetHistoryLengthDefault;
    }
    // The oldest entries go first: with a length of 3, A B C D E becomes C D E. A length of 0
    // empties the list.
    while (m_history.size() > length) {
        m_history.removeFirst();
    }
    SaveHistory();
    RebuildMenu();
}

void DirectoryMediator::OnActionSelected(QString path)
{
    ApplyDirectory(path);
}

QString DirectoryMediator::ChooseFolder(const QString& start)
{
    return QFileDialog::getExistingDirectory(m_dialogParent, tr("Choose Directory"), start, QFileDialog::ShowDirsOnly);
}

void DirectoryMediator::OnDestinationBrowseClicked()
{
    QString start = GetDirectory();
    if (start.isEmpty()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    const QString chosen = ChooseFolder(start);
    // A cancelled dialog returns an empty string, and nothing changes.
    if (chosen.isEmpty()) {
        return;
    }
    if (QAction* action = EntryFor(chosen)) {
        OnActionSelected(action->text());
    }
    ApplyDirectory(chosen);
}

void DirectoryMediator::OnDestinationOpenClicked()
{
    // The check also creates the folder when it is missing, so the file manager has something to
    // show; after a refusal the user has already seen the message.
    if (ValidateDirectory(QString())) {
        OpenInFileManager(GetDirectory());
    }
}

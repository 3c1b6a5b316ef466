/*
 * Turns media chosen in dialogs, dropped on the window, handed over as paths or queued at start-up
 * into signals that ask for list items. Most routes end in AddFiles, which expands folders, splits
 * DVD material from ordinary files and emits AddDVD, AddItem or AddListItems; choosing a DVD
 * folder or drive emits AddDVD directly. Paths that reach AddFiles during a conversion are parked
 * in m_filesAfterBatch. AddFiles and the folder walk run the event loop while they work, so
 * callers empty their own pending lists before calling in. The dialogs share one helper that
 * builds the filters and remembers the last folder under a settings key.
 */
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormInternal.h"
#include "Tutorials/HelpSystem/OnboardingTooltips.h"

#include "FileList/FilePreloadingController.h"
#include "IPC/FileStorageHolder.h"
#include "MainWindow/MainFormSignals.h"
#include "MainWindow/MainFormWebServices.h"
#include "Presets/PresetsWidget.h"
#include "Statistics/MainWindowStatistics.h"
#include "media/OstrelCore/DataItem.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "app/Localization/LocalizationManager.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/StringConv/StringConv.h"
#include "components/Gui/DragAndDropArea.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/GuiToolkit/AddDestinationButton.h"
#include "ui/GuiToolkit/IconButton.h"
#include "ui/QtControls/StandardDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>

namespace Zelmar {

using namespace MainFormInternal;

namespace {

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str(), int(text.size()));
}

// Judges by the extension alone, in either case; AddFiles then checks the folder, since a lone
// .vob can also be an ordinary video.
bool IsDvdCandidate(const QString& path)
{
    return path.endsWith(QLatin1String(".vob"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".ifo"), Qt::CaseInsensitive);
}

// A folder counts as a DVD by its name, VIDEO_TS in any case, or by directly holding at least one
// .ifo file. Subfolders are not searched.
bool IsDvdFolder(const QDir& dir)
{
    if (dir.dirName().toUpper() == QLatin1String("VIDEO_TS")) {
        return true;
    }
    return !dir.entryList({ QStringLiteral("*.ifo"), QStringLiteral("*.IFO") }, QDir::Files).isEmpty();
}

const std::vector<std::string>& AllMediaGroups()
{
    static const std::vector<std::string> groups { Conf::IFormatFile::GROUP_ALL_VIDEO,
        Conf::IFormatFile::GROUP_ALL_AUDIO, Conf::IFormatFile::GROUP_ALL_IMAGES };
    return groups;
}

// Each pattern is followed by a space, so the results for several groups can be joined as they
// are: mp4 and avi give "*.mp4 *.avi ".
QString Patterns(const std::string& group)
{
    QString patterns;
    for (const std::string& extension : Conf::GetSupportedFormatExtensions(group)) {
        patterns += QStringLiteral("*.") + QString::fromLatin1(extension.c_str()) + QLatin1Char(' ');
    }
    return patterns;
}

} // namespace

void MainForm::QueueFilesToAdd(const QStringList& paths)
{
    m_queuedFiles.append(paths);
}

void MainForm::AddQueuedFiles()
{
    if (m_queuedFiles.isEmpty()) {
        return;
    }
    // The queue is copied and cleared first because AddFiles processes events: a second call
    // arriving meanwhile finds it empty and adds nothing twice.
    const QStringList files = m_queuedFiles;
    m_queuedFiles.clear();
    AddFiles(files);
}

void MainForm::AddFile(QString path)
{
    AddFiles({ path });
}

// Expects a non-empty list, so callers check before calling. Paths that are neither an existing
// file nor a folder are skipped silently. The order of results is DVD folders first, then the
// ordinary files in one signal.
void MainForm::AddFiles(const QStringList& paths)
{
    if (m_model.GetStatus() & StatusConverting) {
        // The list must not change under a running batch; what arrives now waits for its end.
        VLOG(30) << "Cannot add files during converting";
        m_filesAfterBatch.append(paths);
        return;
    }
    if (paths.isEmpty()) {
        throw std::logic_error("Add list files is empty.");
    }
    std::vector<ioPath> files;
    QString commonPath;
    QStringList found;
    const auto onDvd = [this](const QString& folder) { AddDvdPath(folder); };
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!path.isEmpty() && info.isDir()) {
            found.append(CollectFolderFiles(path, onDvd));
            // Passed on with AddListItems, without a trailing slash: "/media/Clips/" becomes
            // "/media/Clips". It stays empty when only single files were given.
            commonPath = path;
            if (commonPath.endsWith(QLatin1Char('/'))) {
                commonPath.chop(1);
            }
        } else if (info.isFile()) {
            found.append(path);
        }
        // Keeps the window responsive while many paths are examined; other slots may therefore run
        // between two paths.
        QCoreApplication::processEvents();
    }

    QStringList ordinary;
    QStringList dvd;
    for (const QString& path : found) {
        (IsDvdCandidate(path) ? dvd : ordinary).append(path);
    }
    // Reduces the files of one DVD folder to a single AddDVD. With /d/A.VOB, /d/A.IFO and
    // /e/clip.vob, the first turn emits /d and drops both its files; the second finds no .ifo in
    // /e and moves clip.vob to the ordinary files. Each turn removes at least the first entry, so
    // the loop ends.
    while (!dvd.isEmpty()) {
        const QString first = dvd.first();
        const QDir folder = QFileInfo(first).dir();
        if (IsDvdFolder(folder)) {
            const QString absolute = folder.absolutePath();
            QStringList rest;
            for (const QString& candidate : dvd) {
                if (QFileInfo(candidate).dir().absolutePath() != absolute) {
                    rest.append(candidate);
                }
            }
            dvd = rest;
            if (!absolute.isEmpty()) {
                emit AddDVD(ToPath(absolute));
            }
        } else {
            dvd.removeFirst();
            ordinary.append(first);
        }
    }
    for (const QString& path : ordinary) {
        files.push_back(ToPath(path));
    }
    // A single file goes out alone, without the common folder, even when it came from a folder.
    if (files.size() == 1) {
        emit AddItem(files.front());
    } else if (files.size() > 1) {
        emit AddListItems(files, commonPath);
    }
    // Only ordinary files count here; an addition that holds nothing but DVDs does not advance the
    // tooltips.
    if (!files.empty() && m_tooltipInteractor) {
        m_tooltipInteractor->OnItemAdded();
    }
}

// Walks the folder depth first, returning its own media files before those of its subfolders. DVD
// folders are reported through onDvd during the walk and contribute no files to the result.
QStringList MainForm::CollectFolderFiles(const QString& folder, const std::function<void(const QString&)>& onDvd)
{
    QCoreApplication::processEvents();
    // Stopping here keeps the parts of a DVD from being listed as separate videos as well.
    if (QFileInfo(folder).fileName() == QLatin1String("VIDEO_TS")) {
        if (onDvd) {
            onDvd(folder);
        }
        return {};
    }
    // Built once, on the first walk, and reused for each folder of the recursion.
    static const QStringList nameFilters = [] {
        QStringList filters;
        for (const std::string& group : AllMediaGroups()) {
            for (const std::string& extension : Conf::GetSupportedFormatExtensions(group)) {
                filters.append(QStringLiteral("*.") + QString::fromLatin1(extension.c_str()));
            }
        }
        return filters;
    }();
    QStringList result;
    QDirIterator files(folder, nameFilters, QDir::Files | QDir::NoSymLinks);
    while (files.hasNext()) {
        files.next();
        result.append(files.filePath());
    }
    // Symbolic links are not followed, so a link pointing back to a parent cannot make the
    // recursion endless.
    QDirIterator folders(folder, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
        folders.next();
        result.append(CollectFolderFiles(folders.filePath(), onDvd));
    }
    return result;
}

void MainForm::AddDvdPath(const QString& path)
{
    if (!path.isEmpty()) {
        emit AddDVD(ToPath(path));
    }
}

bool MainForm::IsAcceptable(const std::string&)
{
    return true;
}

// Takes one path per call. The first call starts a zero timer and later ones only append, so three
// files dropped together reach AddFiles as one list of three.
bool MainForm::OnDropped(const std::string& path)
{
    m_droppedPaths.append(Utf8(path));
    if (!m_dropPending) {
        m_dropPending = true;
        QTimer::singleShot(0, this, &MainForm::OnFilesDropped);
    }
    return true;
}

void MainForm::OnFilesDropped()
{
    Ostrel::MainWindowStatistics::GetInstance().SetFilesDropped();
    // The flag and the list are reset before AddFiles runs events; a drop arriving meanwhile then
    // starts a round of its own.
    m_dropPending = false;
    QStringList paths;
    paths.swap(m_droppedPaths);
    // Empty paths go first, so a drop of nothing else does not hand AddFiles an empty list, which
    // throws.
    paths.removeAll(QString());
    if (!paths.isEmpty()) {
        AddFiles(paths);
    }
}

// Gives "Name (patterns)", or "Name (tip) (patterns)" when the group has a tip; the patterns stay
// in the last parentheses. Without a localization manager the untranslated group name is shown.
QString MainForm::MakeGroupFilter(const std::string& group) const
{
    const auto localization = Core::GetLocalizationManagerForDomain("core");
    QString filter = Utf8(localization ? localization->Translate(group) : group) + QStringLiteral(" (");
    const std::string tip = Conf::GetFormatExtentionTip(group);
    if (!tip.empty()) {
        filter += QString::fromLatin1(tip.c_str()) + QStringLiteral(") (");
    }
    return filter + Patterns(group) + QLatin1Char(')');
}

// Lists all groups combined first, then each group alone, then all files, separated by ";;" as Qt
// expects.
QString MainForm::MakeMediaFileFilter(const std::vector<std::string>& groups) const
{
    QString filter = tr("All Media Files (*.mp4;*.avi;*.mp3;...)") + QStringLiteral(" (");
    for (const std::string& group : groups) {
        filter += Patterns(group);
    }
    filter += QStringLiteral(");;");
    for (const std::string& group : groups) {
        filter += MakeGroupFilter(group) + QStringLiteral(";;");
    }
    filter += tr("All Files") + QStringLiteral(" (*.*);;");
    // Removes the last ";;", which would otherwise leave an empty entry at the end.
    filter.chop(2);
    return filter;
}

void MainForm::ShowOpenFilesDialog(const std::vector<std::string>& groups, const std::string& selectedGroup,
    const std::string& key, const QString& defaultFolder)
{
    const QString folder = Utf8(StringSetting(key, defaultFolder));
    // Must equal one entry of the dialog's filter to be preselected, which holds because both come
    // from MakeGroupFilter; selectedGroup therefore has to be among groups.
    QString selected = selectedGroup.empty() ? QString() : MakeGroupFilter(selectedGroup);
    const QStringList answer = QFileDialog::getOpenFileNames(this, tr("Open File"), folder, MakeMediaFileFilter(groups),
        selectedGroup.empty() ? nullptr : &selected, QFileDialog::HideNameFilterDetails);
    if (answer.isEmpty()) {
        return;
    }
    AddFiles(answer);
    // Remembers the folder of the first chosen file; a cancelled dialog leaves the stored one as
    // it was.
    SetStringSetting(key, QFileInfo(answer.first()).dir().path());
}

void MainForm::OnAddVideoClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddVideoClicked();
    ShowOpenFilesDialog(AllMediaGroups(), Conf::IFormatFile::GROUP_ALL_VIDEO, Settings::lastVideoDirectory,
        QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
}

void MainForm::OnAddAudioClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddAudioClicked();
    ShowOpenFilesDialog(AllMediaGroups(), Conf::IFormatFile::GROUP_ALL_AUDIO, Settings::lastAudioDirectory,
        QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

// Unlike the video and audio dialogs, this one offers only the image group besides all files.
void MainForm::OnAddImageClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddImagesClicked();
    ShowOpenFilesDialog({ Conf::IFormatFile::GROUP_ALL_IMAGES }, Conf::IFormatFile::GROUP_ALL_IMAGES,
        Settings::lastImageDirectory, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

// No group is preselected here, and the remembered folder is shared with the video dialog.
void MainForm::OnDragAreaClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddFilesPlusClicked();
    ShowOpenFilesDialog(AllMediaGroups(), std::string(), Settings::lastVideoDirectory,
        QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
}

void MainForm::OnAddFolderClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddFolderClicked();
    const QString folder = Utf8(StringSetting(
        Settings::lastAddFolderDirectory, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)));
    const QString answer = QFileDialog::getExistingDirectory(this, tr("Add Folder"), folder, QFileDialog::ShowDirsOnly);
    if (answer.isNull()) {
        return;
    }
    // The next dialog opens beside the chosen folder.
    SetStringSetting(Settings::lastAddFolderDirectory, QFileInfo(answer).dir().path());
    AddFiles({ answer });
}

void MainForm::OnAddDVDClicked()
{
    Ostrel::MainWindowStatistics::GetInstance().SetAddDvdClicked();
    const QString folder = Utf8(
        StringSetting(Settings::lastDVDDirectory, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)));
    const QString answer
        = Gui::StandardDialogs::getDVDDirectory(this, tr("Open DVD"), folder, QFileDialog::ShowDirsOnly);
    if (!answer.isEmpty()) {
        emit AddDVD(ToPath(answer));
    }
}

void MainForm::OnAddDVDDriveClicked(QString dvdDrivePath)
{
    if (!dvdDrivePath.isEmpty()) {
        AddDvdPath(dvdDrivePath);
    }
}

void MainForm::OnAddFilesStorageClicked()
{
    // Without a storage the click does nothing.
    if (auto storage = Ostrel::FileStorageHolder::Instance().GetStorage()) {
        storage->RequestImport();
    }
}

} // namespace Zelmar

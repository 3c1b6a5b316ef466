/*
 * Finds media files under a watched folder, has them converted by the transcoder model in batches,
 * and then moves or deletes the originals. A folder change or timer tick runs Rescan, which
 * collects new files, checks whether they have settled and hands them over by signal; model
 * events, replayed through the adapter, tie each file to an item and follow its status. Evaluate
 * decides when a batch starts and when finished items leave the list. Initialize must supply the
 * model before batches can run, and Enable holds an application mutex while watching is on.
 */
#include "WatchFolder/WatchFolder.h"

#include "Constants/ProgramConstants.h"
#include "FileList/ItemErrorMessage.h"
#include "Utils/TranscoderModelEventGUIAdapter.h"
#include "WatchFolder/WatchFolderFile.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "base/FilePath/QtPathHelpers.h"
#include "base/OsUtil/AppMutexLocker.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextDocumentFragment>

#include <glog/logging.h>

#include <algorithm>

namespace Zelmar::WatchFolder {

namespace {

// Set by the first instance constructed and cleared only by that same instance, so a second one
// neither replaces nor clears it.
WatchFolder* g_instance = nullptr;

constexpr int DefaultCheckIntervalMs = 5000;
constexpr int MoveRetryMs = 500;
constexpr int MoveAttempts = 4;

// Built once on first use and held in lower case, so callers must lower-case a suffix before
// looking it up.
const QSet<QString>& MediaExtensions()
{
    static const QSet<QString> extensions = [] {
        QSet<QString> result;
        for (const std::string& group :
            { Conf::IFormatFile::GROUP_ALL_VIDEO, Conf::IFormatFile::GROUP_ALL_IMAGES, Conf::IFormatFile::GROUP_ALL_AUDIO }) {
            for (const std::string& extension : Conf::GetSupportedFormatExtensions(group)) {
                result.insert(QString::fromStdString(extension).toLower());
            }
        }
        // DVD pieces are not converted one by one.
        result.remove(QStringLiteral("vob"));
        result.remove(QStringLiteral("ifo"));
        result.insert(QStringLiteral("dat"));
        return result;
    }();
    return extensions;
}

} // namespace

WatchFolder::WatchFolder(std::shared_ptr<App::ISettingsManager> settings, const QString& logPath,
    const std::vector<std::string>& mutexNames, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_log(logPath)
    , m_mutex(std::make_unique<Util::AppMutexLocker>(mutexNames))
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &WatchFolder::Rescan);
    // Directory signals alone are not enough: a file that is still being written or cannot be
    // opened yet has to be checked again even if its folder reports nothing more.
    m_checkTimer.setInterval(DefaultCheckIntervalMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &WatchFolder::Rescan);
    // A start the list did not act upon (nothing valid to convert) must not block the next one.
    m_startWatchdog.setSingleShot(true);
    m_startWatchdog.setInterval(3000);
    connect(&m_startWatchdog, &QTimer::timeout, this, [this] {
        // Acts only if no converting status was seen since the request. Clearing the flag lets
        // Evaluate try again with whatever is ready by then.
        if (m_conversionRequested && !m_sawConverting) {
            LOG(WARNING) << "Watch Folder: the requested conversion did not start";
            m_conversionRequested = false;
            Evaluate();
        }
    });
    if (!g_instance) {
        g_instance = this;
    }
    LOG(INFO) << "Watch Folder created";
}

WatchFolder::~WatchFolder()
{
    // Switching off comes before Detach because it still needs the model to stop a running batch
    // and to restore the destination folder.
    Enable(false);
    Detach();
    if (g_instance == this) {
        g_instance = nullptr;
    }
    LOG(INFO) << "Watch Folder destroyed";
}

WatchFolder* WatchFolder::Instance()
{
    return g_instance;
}

void WatchFolder::Initialize(QObject* mainWindow, TranscoderModel* model)
{
    // Drops an earlier registration first, so a second call does not leave the old model holding a
    // pointer to a destroyed adapter.
    Detach();
    m_mainWindow = mainWindow;
    m_model = model;
    if (m_model) {
        // The adapter is registered instead of this object, so the event handlers below run on the
        // thread that calls Initialize and use m_files without a lock.
        m_adapter = std::make_unique<TranscoderModelEventGUIAdapter>(this);
        m_model->RegisterEventHandler(m_adapter.get());
    }
}

void WatchFolder::Detach()
{
    if (m_model && m_adapter) {
        // Unregistered while the adapter still exists; destroying it afterwards also drops the
        // events that are still waiting.
        m_model->UnregisterEventHandler(m_adapter.get());
    }
    m_adapter.reset();
    m_model = nullptr;
}

// Probes by taking the mutex and releasing it at once. It answers false when this object holds the
// mutex itself, and the answer can be out of date as soon as it is given.
bool WatchFolder::IsAppMutexFree()
{
    if (m_mutex->IsLocked()) {
        return false;
    }
    if (!m_mutex->TryLockAppMutex()) {
        return false;
    }
    m_mutex->UnlockAppMutex();
    return true;
}

void WatchFolder::SetCheckInterval(int milliseconds)
{
    // Values below 10, including zero and negatives, become 10 ms, which keeps the timer from
    // firing without pause.
    m_checkTimer.setInterval(std::max(10, milliseconds));
}

void WatchFolder::LoadSettings()
{
    if (!m_settings) {
        return;
    }
    const QString directory = QString::fromStdString(
        m_settings->GetString(Settings::watchFolderDirectory, Settings::watchFolderDirectoryDefault));
    m_showTrayMessages
        = m_settings->GetBool(Settings::watchFolderShowTrayMessages, Settings::watchFolderShowTrayMessagesDefault);
    // An empty setting leaves the present folder as it is.
    if (!directory.isEmpty()) {
        SetWatchFolder(directory);
    }
    m_moveOriginals = m_settings->GetBool(Settings::watchFolderMoveOriginals, Settings::watchFolderMoveOriginalsDefault);
}

// Can be called while watching: the old folders are released, the model is pointed at the new
// output folder, and scanning starts afresh. The mutex stays held and files already known stay in
// m_files.
void WatchFolder::SetWatchFolder(QString path)
{
    LOG(INFO) << "Setting watch folder path to: " << path.toStdString();
    const bool wasEnabled = m_enabled;
    if (wasEnabled) {
        StopWatching();
    }
    m_paths = WatchFolderPaths(path);
    if (m_enabled && m_model) {
        m_model->SetDestinationDirectoryPath(ioPath(m_paths.ConvertedPath().toStdString()), true);
    }
    if (wasEnabled) {
        RefreshOutputs();
        StartWatching();
    }
}

void WatchFolder::RefreshOutputs()
{
    if (m_paths.WatchPath().isEmpty()) {
        return;
    }
    QDir().mkpath(m_paths.WatchPath());
    QDir().mkpath(m_paths.ConvertedPath());
}

void WatchFolder::Enable(bool enabled)
{
    // Asking for the state already in force does nothing and emits no signal.
    if (enabled == m_enabled) {
        return;
    }
    if (enabled) {
        if (m_paths.WatchPath().isEmpty()) {
            LOG(WARNING) << "Watch Folder has no folder to watch";
            emit WatchFolderEnabled(false);
            return;
        }
        // Taken before any state changes, so a refusal has nothing to undo; the false signal lets
        // a control that was switched on go back.
        if (!m_mutex->TryLockAppMutex()) {
            emit AlreadyRunning();
            WriteLog(tr("Watch Folder stopped"), Ostrel::WatchFolder::InfoLevel);
            emit WatchFolderEnabled(false);
            return;
        }
    }
    LOG(INFO) << "Switching state of Watch folder to " << (enabled ? 1 : 0);
    m_enabled = enabled;
    if (enabled) {
        RefreshOutputs();
        if (m_model) {
            // The user's own destination is remembered before it is overridden, and
            // m_destinationSaved tells the switch-off branch that there is something to put back.
            m_savedDestination = m_model->GetDestinationDirectoryPath().string();
            m_savedSameAsSource = m_model->IsDestinationTheSameAsSource();
            m_destinationSaved = true;
            m_model->SetDestinationTheSameAsSource(false);
            m_model->SetDestinationDirectoryPath(ioPath(m_paths.ConvertedPath().toStdString()), true);
        }
        emit WatchFolderEnabled(true);
        WriteLog(tr("Watch Folder started. Path is %1").arg(m_paths.WatchPath()), Ostrel::WatchFolder::InfoLevel);
        // Comes last because the first scan runs at once and may hand over files, which need the
        // output folder set by then.
        StartWatching();
    } else {
        StopWatching();
        // Worked out before the flags are cleared, so that only a conversion requested here is
        // stopped and one started by the user goes on.
        const bool ourBatch = m_conversionRequested || m_sawConverting;
        m_conversionRequested = false;
        m_sawConverting = false;
        m_startWatchdog.stop();
        if (ourBatch && m_model && (m_model->GetStatus() & TranscoderModel::STATUS_CONVERTING)) {
            // The engine removes what a stopped item wrote; the original stays where it is.
            emit StopConvertation();
        }
        for (WatchFolderFile* file : m_files) {
            // Deletion waits for the event loop, as a caller further up may still be using the
            // file. Move retries that are still pending hold a QPointer and find it null.
            file->deleteLater();
        }
        m_files.clear();
        if (m_model && m_destinationSaved) {
            m_model->SetDestinationTheSameAsSource(m_savedSameAsSource);
            m_model->SetDestinationDirectoryPath(ioPath(m_savedDestination), true);
            m_destinationSaved = false;
        }
        m_mutex->UnlockAppMutex();
        emit WatchFolderEnabled(false);
        WriteLog(tr("Watch Folder stopped"), Ostrel::WatchFolder::InfoLevel);
    }
}

void WatchFolder::OnMainFormRestored()
{
    if (m_enabled) {
        LOG(INFO) << "The main window is back: stop watching.";
        Enable(false);
    }
}

void WatchFolder::StartWatching()
{
    LOG(INFO) << "Starting Watch Folder watch process";
    // The first scan does not wait for a timer tick, so files already in the folder are picked up
    // at once.
    Rescan();
    m_checkTimer.start();
}

void WatchFolder::StopWatching()
{
    LOG(INFO) << "Stopping Watch Folder watch process";
    m_checkTimer.stop();
    const QStringList folders = m_watcher.directories();
    if (!folders.isEmpty()) {
        m_watcher.removePaths(folders);
    }
}

void WatchFolder::Rescan()
{
    if (!m_enabled) {
        return;
    }
    // The order matters: new files join the list, then their readiness is checked, then a batch is
    // considered.
    AddFiles(CollectFiles(m_paths.WatchPath()));
    RecheckFiles();
    Evaluate();
}

// Walks the tree recursively and adds each folder it enters to the watcher, since
// QFileSystemWatcher does not follow subfolders by itself. A path that is itself a file is
// returned without an extension check.
QStringList WatchFolder::CollectFiles(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isFile()) {
        return { QDir::toNativeSeparators(folder) };
    }
    // The output folders are left out with all below them, otherwise converted results would be
    // taken as new sources.
    if (!info.isDir() || m_paths.IsInOutputFolders(folder) || info.fileName() == QLatin1String("VIDEO_TS")) {
        return {};
    }
    if (!m_watcher.directories().contains(folder)) {
        m_watcher.addPath(folder);
    }
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // "Clip.DAT" passes because its suffix becomes "dat"; "movie.VOB" becomes "vob" and is
        // passed over.
        if (MediaExtensions().contains(QFileInfo(path).suffix().toLower())) {
            files.append(QDir::toNativeSeparators(path));
        }
    }
    // Leaving out the dot entries and symbolic links keeps the recursion from running in circles.
    QDirIterator folders(folder, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden);
    while (folders.hasNext()) {
        files.append(CollectFiles(folders.next()));
    }
    return files;
}

void WatchFolder::AddFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (m_paths.IsInOutputFolders(path)) {
            continue;
        }
        // Files are compared by canonical path, so two spellings of one path count once. Finished
        // files still in m_files also match here, which keeps them from being converted again.
        const QString canonical = WatchFolderPaths::Canonical(path);
        if (FindByCanonicalPath(canonical)) {
            continue;
        }
        LOG(INFO) << "Watch Folder adding file " << path.toStdString();
        m_files.push_back(new WatchFolderFile(path, canonical, this));
    }
}

void WatchFolder::RecheckFiles()
{
    std::vector<WatchFolderFile*> settled;
    // Loops over a copy because Forget erases from m_files.
    for (WatchFolderFile* file : std::vector<WatchFolderFile*>(m_files)) {
        const WatchFolderFile::State state = file->GetState();
        // Files already handed over or further along are left to the model's events.
        if (state != WatchFolderFile::Seen && state != WatchFolderFile::Unreadable) {
            continue;
        }
        switch (file->CheckReadiness()) {
        case WatchFolderFile::Check::Gone:
            LOG(INFO) << "file has been deleted or moved: " << file->Path().toStdString();
            Forget(file);
            break;
        case WatchFolderFile::Check::Unreadable:
            file->SetState(WatchFolderFile::Unreadable);
            // Later scans find the same file unreadable again; this test keeps the log from
            // repeating the message.
            if (file->UnreadableIsNew()) {
                WriteLog(tr("Cannot open file: %1").arg(file->Name()), Ostrel::WatchFolder::ErrorLevel);
            }
            break;
        case WatchFolderFile::Check::Waiting:
            file->SetState(WatchFolderFile::Seen);
            break;
        case WatchFolderFile::Check::Ready:
            settled.push_back(file);
            break;
        }
    }
    if (settled.empty()) {
        return;
    }
    QSet<QString> candidates;
    for (WatchFolderFile* file : settled) {
        candidates.insert(file->CanonicalPath());
    }
    // Asked once for the whole set of candidates rather than file by file.
    const QSet<QString> writing = WatchFolderFile::OpenForWriting(candidates);
    for (WatchFolderFile* file : settled) {
        if (writing.contains(file->CanonicalPath())) {
            // Still being written, so it goes back to waiting and the next scan checks it again.
            file->SetState(WatchFolderFile::Seen);
            continue;
        }
        LOG(INFO) << "File ready to open: " << file->Path().toStdString();
        // Set before the signal, because OnItemAdded accepts only files in this state.
        file->SetState(WatchFolderFile::HandedOver);
        emit ConvertFile(file->Path());
    }
}

WatchFolderFile* WatchFolder::FindByUid(uint32_t uid) const
{
    for (WatchFolderFile* file : m_files) {
        if (file->HasUid() && file->GetUid() == uid) {
            return file;
        }
    }
    return nullptr;
}

WatchFolderFile* WatchFolder::FindByCanonicalPath(const QString& canonical) const
{
    for (WatchFolderFile* file : m_files) {
        if (file->CanonicalPath() == canonical) {
            return file;
        }
    }
    return nullptr;
}

void WatchFolder::Forget(WatchFolderFile* file)
{
    // Taken out of the list at once but deleted later, so callers can finish with the pointer they
    // hold.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), file), m_files.end());
    file->deleteLater();
}

void WatchFolder::OnItemAdded(unsigned int uid)
{
    if (!m_enabled || !m_model) {
        return;
    }
    const DataItemPtr item = m_model->GetItem(uid);
    if (!item) {
        return;
    }
    WatchFolderFile* file = FindByCanonicalPath(WatchFolderPaths::Canonical(Util::PathToQString(item->GetSourcePath())));
    // Items that were not handed over from here are ignored, and so is a second item for the same
    // source once the file has its uid.
    if (!file || file->GetState() != WatchFolderFile::HandedOver || file->HasUid()) {
        return;
    }
    file->SetUid(uid);
    file->SetHasUid(true);
    m_model->SetAutoConvertFlag(uid, true);
    LOG(INFO) << "File " << file->Path().toStdString() << " added to model";
    // The item may have reached its present status before the uid was known here, and that change
    // would have found no file; looking now makes up for it.
    OnItemChanged(uid);
}

void WatchFolder::OnItemsAdded(const std::vector<unsigned int>& uids)
{
    for (unsigned int uid : uids) {
        OnItemAdded(uid);
    }
}

void WatchFolder::OnItemChanged(unsigned int uid)
{
    if (!m_enabled || !m_model) {
        return;
    }
    WatchFolderFile* file = FindByUid(uid);
    const DataItemPtr item = m_model->GetItem(uid);
    if (!file || !item) {
        return;
    }
    const WatchFolderFile::State state = file->GetState();
    // The status is read from the model now, not at the time of the event, so steps can be skipped
    // or seen twice. Finished states are therefore accepted from HandedOver as well as InList, and
    // the state checks make repeats harmless.
    switch (item->GetStatus()) {
    case DataItemStatusReady:
        if (state == WatchFolderFile::HandedOver) {
            file->SetState(WatchFolderFile::InList);
            Evaluate();
        }
        break;
    case DataItemStatusConverted:
        if (state == WatchFolderFile::HandedOver || state == WatchFolderFile::InList) {
            OnFinished(file, true);
        }
        break;
    case DataItemStatusFailed:
    case DataItemStatusCannotOpen:
    case DataItemStatusDamaged:
    case DataItemStatusCopyProtected:
        if (state == WatchFolderFile::HandedOver || state == WatchFolderFile::InList) {
            // The log is plain text: the message's links give way to their words.
            const QString reason
                = QTextDocumentFragment::fromHtml(GetItemErrorMessage(item)).toPlainText().simplified();
            OnFinished(file, false, reason);
        }
        break;
    default:
        break;
    }
}

void WatchFolder::OnItemRemoved(unsigned int uid)
{
    WatchFolderFile* file = FindByUid(uid);
    if (!file) {
        return;
    }
    // The comparison relies on the order of the enumerators: those up to InList are the unfinished
    // states.
    if (file->GetState() <= WatchFolderFile::InList) {
        // Removed by someone else before it finished: nothing to do with the original.
        Forget(file);
    } else if (file->GetState() == WatchFolderFile::Disposed) {
        Forget(file);
    } else {
        // Finished but its original is still in place (moving failed): kept, so that it is not
        // taken again.
        file->SetRemovedFromList();
    }
}

void WatchFolder::OnStatusChanged(unsigned int)
{
    if (m_enabled) {
        Evaluate();
    }
}

// Called after any change that could matter, so it must be harmless to repeat. While the model
// converts it just notes that the requested batch is under way; otherwise it closes that batch,
// clears finished items from the list and starts the next batch when files are ready.
void WatchFolder::Evaluate()
{
    if (!m_model) {
        return;
    }
    const unsigned status = m_model->GetStatus();
    if (status & TranscoderModel::STATUS_CONVERTING) {
        // A conversion that was not requested here is waited out without being taken for this
        // object's batch.
        if (m_conversionRequested) {
            m_sawConverting = true;
            m_startWatchdog.stop();
        }
        return;
    }
    if (m_conversionRequested && m_sawConverting) {
        // Our batch has ended.
        m_conversionRequested = false;
        m_sawConverting = false;
    }
    // Finished items leave the list between batches, never under a running one.
    for (WatchFolderFile* file : std::vector<WatchFolderFile*>(m_files)) {
        const WatchFolderFile::State state = file->GetState();
        if (file->HasUid() && !file->RemovedFromList()
            && (state == WatchFolderFile::Converted || state == WatchFolderFile::Failed
                || state == WatchFolderFile::Disposed)) {
            // Marked before the signal, so a nested call to Evaluate does not ask for the same
            // removal twice.
            file->SetRemovedFromList();
            emit RemoveItemFromModel(file->GetUid());
        }
    }
    // A requested batch that has not begun yet must not be requested again; the watchdog ends this
    // wait.
    if (m_conversionRequested || !m_enabled) {
        return;
    }
    bool waiting = false;
    bool ready = false;
    for (WatchFolderFile* file : m_files) {
        // A file the list has not taken up after a while (refused, or kept back) holds no one up.
        const bool pending = file->GetState() == WatchFolderFile::HandedOver
            && (file->HasUid() || file->HandedOverFor() < m_unclaimedTimeoutMs);
        // With file A in the list and file B handed over with a uid but not ready, waiting is true
        // and nothing starts; once B is ready too, both go in one batch.
        waiting = waiting || pending;
        ready = ready || file->GetState() == WatchFolderFile::InList;
    }
    if (waiting || !ready) {
        return;
    }
    LOG(INFO) << "Model is ready to convert. Starting conversion";
    // The flags and the watchdog are set before the signal, so a converting status reported during
    // it is recognised as this batch.
    m_conversionRequested = true;
    m_sawConverting = false;
    m_startWatchdog.start();
    RefreshOutputs();
    emit StartConvertation();
}

// Sets the final state before disposing of the original, since TryMove reads that state to choose
// the folder. The outcome is logged whether or not tray messages are on.
void WatchFolder::OnFinished(WatchFolderFile* file, bool success, const QString& reason)
{
    const QString name = file->Name();
    if (success) {
        file->SetState(WatchFolderFile::Converted);
        LOG(INFO) << "Conversion of " << name.toStdString() << " success!";
        WriteLog(tr("Conversion is completed: %1").arg(name), Ostrel::WatchFolder::SuccessLevel);
        if (m_showTrayMessages) {
            emit ShowTrayMessage(tr("Conversion success"), tr("%1 conversion is successfully completed").arg(name));
        }
    } else {
        file->SetState(WatchFolderFile::Failed);
        LOG(INFO) << "Conversion of " << name.toStdString() << " failed.";
        // Whoever reads the log later must learn why, not only that.
        WriteLog(reason.isEmpty() ? tr("Conversion is failed: %1").arg(name)
                                  : tr("Conversion is failed: %1. %2").arg(name, reason),
            Ostrel::WatchFolder::ErrorLevel);
        if (m_showTrayMessages) {
            emit ShowTrayMessage(tr("Conversion failed"), tr("%1 conversion is failed").arg(name));
        }
    }
    Dispose(file);
    Evaluate();
}

void WatchFolder::Dispose(WatchFolderFile* file)
{
    TryMove(QPointer<WatchFolderFile>(file));
}

// Takes a QPointer because a retry runs later from a timer, when the file may have been forgotten.
// Switching the watch off also ends the retries.
void WatchFolder::TryMove(QPointer<WatchFolderFile> file)
{
    if (!file || !m_enabled) {
        return;
    }
    const bool failed = file->GetState() == WatchFolderFile::Failed;
    const QString source = file->Path();
    const QString name = file->Name();
    bool ok = false;
    QString message;
    // A failed original is moved whatever the setting says; deletion happens only after a
    // successful conversion with moving turned off.
    if (failed || m_moveOriginals) {
        const QString base = failed ? m_paths.FailedPath() : m_paths.OriginalsPath();
        const QString wanted = m_paths.DestinationFor(source, base);
        // QFile::rename creates no folders and does not overwrite, hence the folder is made first
        // and a unique name is chosen.
        QDir().mkpath(QFileInfo(wanted).absolutePath());
        const QString target = WatchFolderPaths::UniqueName(wanted);
        LOG(INFO) << "Trying to move file " << name.toStdString() << " to " << target.toStdString();
        ok = QFile::rename(source, target);
        message = failed ? tr("Original file is moved to the \"Failed\" folder: %1").arg(name)
                         : tr("Original file is moved after conversion. %1").arg(name);
    } else {
        LOG(INFO) << "Trying to remove file " << name.toStdString();
        ok = QFile::remove(source);
        message = tr("Original file is deleted after conversion: %1").arg(name);
    }
    if (ok) {
        file->SetState(WatchFolderFile::Disposed);
        WriteLog(message, Ostrel::WatchFolder::InfoLevel);
        RemoveEmptyFolders(QFileInfo(source).absolutePath());
        // Already gone from the list, so nothing else needs the record. Otherwise it stays as
        // Disposed until Evaluate asks for the item's removal and OnItemRemoved forgets it.
        if (file->RemovedFromList()) {
            Forget(file);
        }
        return;
    }
    // Counted before the test, so the failure that brings the count to 4 emits the signal instead
    // of planning another try in 500 ms. The file then stays in m_files and is not picked up
    // again.
    file->CountMoveRetry();
    if (file->MoveRetries() < MoveAttempts) {
        QTimer::singleShot(MoveRetryMs, this, [this, file] { TryMove(file); });
    } else {
        LOG(WARNING) << "Watch Folder failed to move " << source.toStdString();
        emit FailedToMoveFile();
    }
}

// After /w/a/b/clip.dat leaves the watched folder /w, b is removed if empty, then a if that left
// it empty, and /w itself stays.
void WatchFolder::RemoveEmptyFolders(const QString& folder)
{
    QString current = folder;
    // Only folders strictly below the watched one go; the climb ends at the first with entries.
    while (m_paths.IsBelowWatchPath(current) && !m_paths.IsInOutputFolders(current)) {
        QDir dir(current);
        // Hidden and system entries count as content, so a folder holding only those is kept.
        if (!dir.exists() || !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty()) {
            break;
        }
        // The watch is released before the folder goes. If rmdir then fails, the next scan finds
        // the folder and watches it again.
        m_watcher.removePath(current);
        const QString parent = QFileInfo(current).absolutePath();
        if (!QDir().rmdir(current)) {
            break;
        }
        current = parent;
    }
}

void WatchFolder::WriteLog(const QString& message, const QString& level)
{
    // Listeners are told to refresh only when the log reports that the entry was added.
    if (m_log.Append(level, message)) {
        emit LogUpdated();
    }
}

void WatchFolder::OnSaveLog(QString path)
{
    QString error;
    // A failed save goes to the program's own log only; no signal tells the user.
    if (!m_log.SaveTo(path, &error)) {
        LOG(WARNING) << "Watch Folder could not save its log to " << path.toStdString() << ": " << error.toStdString();
    }
}

void WatchFolder::OnClearLog()
{
    m_log.Clear();
    emit LogUpdated();
}

} // namespace Zelmar::WatchFolder

#pragma once

#include "WatchFolder/WatchFolderLog.h"
#include "WatchFolder/WatchFolderPaths.h"
#include "media/OstrelCore/ITranscoderModelEvent.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TranscoderModelEventGUIAdapter;

namespace Zelmar {
class TranscoderModel;
namespace App {
class ISettingsManager;
}
namespace Util {
class AppMutexLocker;
}

namespace WatchFolder {

class WatchFolderFile;

// The watch-folder engine: every media file that arrives in the watched folder (or below it) is
// taken once it has settled, handed to the conversion list, converted with the current preset
// into "Converted", and its original moved to "Original files" (or deleted); failures go to
// "Failed". The folder is watched with QFileSystemWatcher and rescanned on a timer as well, for
// the file systems whose change events get lost. Everything runs on the GUI thread; the model's
// events reach it there through a GUI-thread adapter.
class WatchFolder : public QObject, public virtual ITranscoderModelEvent {
    Q_OBJECT
public:
    // mutexNames: the application mutex that allows one watching process at a time.
    WatchFolder(std::shared_ptr<App::ISettingsManager> settings, const QString& logPath,
        const std::vector<std::string>& mutexNames, QObject* parent = nullptr);
    ~WatchFolder() override;
    WatchFolder(const WatchFolder&) = delete;
    WatchFolder& operator=(const WatchFolder&) = delete;

    // The engine of this process, null when there is none.
    static WatchFolder* Instance();

    // Observes the model until Detach (or destruction); the model must outlive that.
    void Initialize(QObject* mainWindow, TranscoderModel* model);
    void Detach();

    // True when no process runs in watch-folder mode (this one included).
    bool IsAppMutexFree();
    bool HasWatchFolder() const { return !m_paths.WatchPath().isEmpty(); }
    bool IsEnabled() const { return m_enabled; }
    QString GetWatchPath() const { return m_paths.WatchPath(); }
    const WatchFolderPaths& Paths() const { return m_paths; }
    WatchFolderLog& Log() { return m_log; }
    bool GetMoveOriginals() const { return m_moveOriginals; }
    // How often settling files are checked and the folder rescanned.
    void SetCheckInterval(int milliseconds);
    // How long a file handed to the list may stay unclaimed before it stops holding a batch back.
    void SetUnclaimedTimeout(int milliseconds) { m_unclaimedTimeoutMs = milliseconds; }
    void LoadSettings();

    // ITranscoderModelEvent
    void OnStatusChanged(unsigned int flags) override;
    void OnItemAdded(unsigned int uid) override;
    void OnItemsAdded(const std::vector<unsigned int>& uids) override;
    void OnItemChanged(unsigned int uid) override;
    void OnItemRemoved(unsigned int uid) override;
    void OnAllTranscodingCompleted(bool, const Zelmar::PathList&) override { }
    void OnAllTranscodingAborted(const Zelmar::PathList&) override { }

signals:
    void WatchFolderEnabled(bool enabled);
    // A settled file for the conversion list.
    void ConvertFile(QString path);
    void RemoveItemFromModel(uint32_t uid);
    // Every file handed over is ready in the list: convert now, as the Convert button does.
    void StartConvertation();
    // The mode is being switched off while its batch converts.
    void StopConvertation();
    void ShowTrayMessage(QString title, QString text);
    void LogUpdated();
    // Another process runs in watch-folder mode; the mode stays off.
    void AlreadyRunning();
    // An original could not be moved or deleted after four attempts.
    void FailedToMoveFile();

public slots:
    void SetWatchFolder(QString path);
    void SetMoveOriginals(bool move) { m_moveOriginals = move; }
    void SetShowTrayMessages(bool show) { m_showTrayMessages = show; }
    void Enable(bool enabled);
    void OnEnableWatchFolder() { Enable(true); }
    void OnMainFormRestored();
    void RefreshOutputs();
    void OnSaveLog(QString path);
    void OnClearLog();
    // Writes one log entry and tells the viewers.
    void WriteLog(const QString& message, const QString& level);

protected slots:
    void Rescan();
    void RecheckFiles();

private:
    QStringList CollectFiles(const QString& folder);
    void AddFiles(const QStringList& paths);
    WatchFolderFile* FindByUid(uint32_t uid) const;
    WatchFolderFile* FindByCanonicalPath(const QString& canonical) const;
    void Forget(WatchFolderFile* file);
    void Evaluate();
    void OnFinished(WatchFolderFile* file, bool success, const QString& reason = QString());
    void Dispose(WatchFolderFile* file);
    void TryMove(QPointer<WatchFolderFile> file);
    void RemoveEmptyFolders(const QString& folder);
    void StartWatching();
    void StopWatching();

    std::shared_ptr<App::ISettingsManager> m_settings;
    WatchFolderLog m_log;
    std::unique_ptr<Util::AppMutexLocker> m_mutex;
    QFileSystemWatcher m_watcher;
    QTimer m_checkTimer;
    std::vector<WatchFolderFile*> m_files;
    WatchFolderPaths m_paths { QString() };
    bool m_moveOriginals = true;
    bool m_showTrayMessages = true;
    bool m_enabled = false;
    bool m_conversionRequested = false;
    bool m_sawConverting = false;
    qint64 m_unclaimedTimeoutMs = 10000;
    QTimer m_startWatchdog;
    TranscoderModel* m_model = nullptr;
    QPointer<QObject> m_mainWindow;
    std::unique_ptr<TranscoderModelEventGUIAdapter> m_adapter;
    // The list's output folder before the mode took it over, given back when it ends.
    std::string m_savedDestination;
    bool m_savedSameAsSource = false;
    bool m_destinationSaved = false;
};

} // namespace WatchFolder
} // namespace Zelmar

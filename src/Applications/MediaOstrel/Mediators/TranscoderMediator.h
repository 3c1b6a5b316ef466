#pragma once

#include "MainWindow/IMainWindowSignals.h"
#include "Mediators/ExportManager.h"
#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Statistics/ConversionStatistics.h"
#include "Statistics/StatisticsHandler.h"
#include "Utils/ITranscoderFeaturesHandler.h"
#include "Utils/Progress.h"
#include "base/FilePath/ioPath.h"
#include "components/Transcoder/IExtractSubtitles.h"

#include <QPointer>

#include "media/FormatConfig/IPreset.h"
#include "media/MediaData/avTime.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <QDateTime>
#include <QModelIndexList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QFileSystemWatcher;
class QSoundEffect;

#include <boost/core/noncopyable.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zelmar {

class DataItem;
class DestinationDirectoryMediator;
class MediaInfoExtractorQueue;
namespace ClientAPI {
class PresetStorage;
}
namespace Ostrel {
class SingleItemJob;
}
class FileListRows;
class PresetsController;
class TranscoderFeaturesManager;
class TranscoderFeaturesAdapter;
class MediaFileListModel;
class Transcoder;
class TranscoderModel;
namespace App {
class ILaunchTypeProcessor;
class ISettingsManager;
} // namespace App

// Between the main window and the conversion core: starts, pauses, resumes and stops batches,
// turns the core's progress into the window's, and runs the after-conversion actions; besides
// batches, one preview clip at a time on a transcoder of its own, and subtitle tracks written to
// files. Owned by its Qt parent (the main window's mediator); it is never also held by a shared
// pointer.
class TranscoderMediator : public QObject,
                           public ITranscoderFeaturesHandler,
                           public Ostrel::Transcoder::Adapters::IExtractSubtitles,
                           private boost::noncopyable {
    Q_OBJECT
public:
    enum WhenCompleteMode { DoNothing = 0, ShutDown = 1, Hibernate = 2 };

    // The usage statistics go to the application's tracker unless another one is given.
    TranscoderMediator(QObject* parent, IMainWindowSignals& mainWindow, TranscoderModel& model,
        const ioPath& statisticsDumpPath, const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
        std::shared_ptr<Tracking::GeneralZelmarTracker> tracker = StatisticsHandler::TrackerFromContext());
    ~TranscoderMediator() override;

    MediaFileListModel* GetListModel() const { return m_listModel; }
    std::shared_ptr<StatisticsHandler> GetStatisticsHandler() const { return m_statistics; }
    ExportManager& GetExportManager() { return *m_exportManager; }
    std::shared_ptr<DestinationDirectoryMediator> GetDestinationDirectoryMediator() const
    {
        return m_destinationMediator;
    }
    // After a language change: the folder menu's own entry is translated.
    void UpdateDestinationMenu();

    // The preset that new items get and that a preset change applies to every item.
    Conf::IPresetPtr GetCurrentPreset() const { return m_currentPreset; }
    void SetCurrentPreset(const Conf::IPresetPtr& preset);
    // Has the conversion core work out again which presets and items convert faster, so that
    // their marks are drawn anew (after a change of theme).
    void UpdateCapabilities();
    boost::intrusive_ptr<ClientAPI::PresetStorage> GetPresetStorage() const;
    // The last preset the user chose, else the default preset of a first start, else the first
    // one of the catalogue.
    void SelectInitialPreset();

signals:
    void ChangeTotalProgress(Zelmar::Progress progress);
    void PresetChanged();
    void TranscodingStarting();
    void ShowFeedbackDialog();
    void StartExtractSubtitles();
    // One per changed row of an item (never for the joined header row); also the parent's
    // signal of the same name, where it has one.
    void WidgetModelItemChanged(uint32_t itemUid);
    // The row the user works on; 0 for none.
    void CurrentItemChanged(uint32_t itemUid);

public slots:
    void OnConvertStartClicked();
    void OnConvertPauseClicked();
    void OnConvertResumeClicked();
    void OnConvertStopClicked();
    void OnQuit();
    void OnWhenCompleteModeChanged(int mode);
    void OnAllTranscodingCompleted(bool isSuccess, Zelmar::PathList lstPathConvertedItems);
    void OnAllTranscodingAborted(Zelmar::PathList lstPathConvertedItems);
    void OnExported(std::string moduleName, bool success, std::map<std::string, std::string> moduleParameters);
    void MakePreviewClip(uint32_t itemUid, Zelmar::avTime previewDuration);
    // Stops the running single-item job; nothing when none runs.
    void AbortSingleItemJob();
    void ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t streamSubtitleId, const std::string& formatCodecID,
        const std::string& trackTitle) override;
    // A row's request; extraction goes through ExtractSubtitlesTrack.
    void ExtractSubtitles(uint32_t itemUid, size_t streamSubtitleId);
    void OnRemoveAllFiles(bool requireConfirmation);
    void OnFilesLoadingCanceled();
    void OnDuplicateSelectedFiles();
    // The preferences may have changed what the core can accelerate or copy.
    void OnSettingsChanged();

public:
    // Takes one item off the list by its uid; an unknown uid changes nothing.
    void RemoveItemFromModel(uint32_t itemUid);
    // ITranscoderFeaturesHandler, reached on the GUI thread through the features adapter.
    void OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features) override;
    void OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool available) override;

protected:
    // What leaves the program; tests replace them.
    virtual void PlaySound(const QString& resource);
    virtual void ExploreFolder(const ioPath& folder, const std::vector<ioPath>& files);
    virtual void TurnOffSystem();
    virtual void HibernateSystem();
    // "Remove all files?"; true for Yes.
    virtual bool ConfirmRemoveAll();

private:
    void LoadPresets();
    static QStringList PopularPresetIds();
    void FillPresetsPanel();
    void CreateFeaturesManager();
    // What follows a new current preset besides the items: the header's size, the export
    // modules, the joined item's place.
    void OnPresetApplied();
    void UpdateOutputSizeVisibility();
    void OnCurrentRowChanged(int row);
    void RefreshOutputNames();
    void OnPresetChosen(const QString& id);
    void UpdateListHeader();
    void RemoveRows(QModelIndexList indexes);
    void RemoveCheckedItems();
    void RemoveCurrentItem();
    void StartConversion(
        const std::shared_ptr<Transcoder>& transcoder, const std::vector<std::shared_ptr<DataItem>>& items);
    ConversionStatistics CollectStatistics() const;
    // Records the run as stopped by the person, paused or not.
    void ReportStopped();
    bool IsWatchFolderMode() const;
    bool Setting(const std::string& key, bool defaultValue) const;
    void OnItemFinished(std::uint32_t uid, int status, const ioPath& destination);
    void ScrollToFailedJoinedItem();
    // Every second batch: once per version, not in the first five minutes of the run.
    void RequestFeedbackIfDue();
    QString StartFailureText() const;
    void StartSingleItemJob(const std::shared_ptr<Ostrel::SingleItemJob>& job);
    void OnSingleItemJobResult(
        const std::shared_ptr<Ostrel::SingleItemJob>& job, const ioPath& path, bool aborted, bool success);

    IMainWindowSignals& m_mainWindow;
    std::shared_ptr<App::ISettingsManager> m_settings;
    TranscoderModel& m_model;
    std::shared_ptr<StatisticsHandler> m_statistics;
    std::shared_ptr<DestinationDirectoryMediator> m_destinationMediator;
    std::unique_ptr<ExportManager> m_exportManager;
    MediaFileListModel* m_listModel = nullptr;
    FileListRows* m_fileListRows = nullptr;
    // Declared before the transcoder: the transcoder stops (and its callbacks end) before the
    // forwarder they post to goes away.
    Util::FunctorExecutionForwarder m_forwarder;
    std::shared_ptr<Transcoder> m_batchTranscoder;
    std::shared_ptr<Transcoder> m_singleItemTranscoder;
    // Replaced at every extraction; a running one keeps its transcoder until the next request.
    std::shared_ptr<Transcoder> m_subtitleTranscoder;
    // At most one at a time; GUI thread only.
    std::shared_ptr<Ostrel::SingleItemJob> m_currentJob;
    std::function<void()> m_whenCompleteAction;
    std::uint64_t m_pauseCounter = 0;
    QDateTime m_creationTime;
    // A batch is running: between a successful start and its result.
    bool m_converting = false;
    // Destinations that held a file before the batch started; a failed item never deletes them.
    std::set<ioPath> m_existingBeforeStart;
    QSoundEffect* m_sound = nullptr;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_presetStorage;
    Conf::IPresetPtr m_currentPreset;
    // Declared after the storage it observes, so it goes first.
    std::shared_ptr<PresetsController> m_presetsController;
    boost::intrusive_ptr<TranscoderFeaturesManager> m_featuresManager;
    // While rows are removed together, the view's passing current rows are not told.
    bool m_removingRows = false;
    QPointer<AccelerationCapabilitiesHandler> m_accelerationHandler;
    // Aimed at this mediator; the features manager may call it from its worker.
    std::unique_ptr<TranscoderFeaturesAdapter> m_featuresAdapter;
    boost::intrusive_ptr<MediaInfoExtractorQueue> m_mediaInfoQueue;
    QTimer m_joinStateUpdate;
    // The output folders are watched: a file that appears there under a row's output name moves
    // that row to the next free name, as its conversion would.
    QFileSystemWatcher* m_outputFolders = nullptr;
    QTimer m_outputNamesRefresh;
};

} // namespace Zelmar

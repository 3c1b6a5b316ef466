#pragma once

#include "Statistics/ConversionStatistics.h"
#include "Statistics/ITrackerRecipient.h"
#include "app/SettingsStore/ISettingsManagerObserver.h"
#include "base/FilePath/ioPath.h"
#include "media/MediaClient/PresetStorage.h"

#include <QString>
#include <QVariant>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
class DataItem;
class IDataItemSource;
namespace App {
class ILaunchTypeProcessor;
}
namespace Core {
class Version;
}
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {
class HelpStatistics;
}

// The statistics hub of the main window: the program's own usage events reach the statistics
// tracker through it. Without a tracker (statistics disabled by the customisation) every
// operation does nothing. The user's consent ("sendStatistics") is followed as it changes: while
// it is withdrawn the tracker passes nothing on, for the hub and for every holder it handed the
// tracker to. GUI thread only.
class StatisticsHandler : public virtual App::ISettingsManagerObserver {
public:
    using TranscodingInfo = ConversionStatistics;
    // Settings key to (the default value recorded, the statistics key).
    using PreferenceMap = std::map<std::string, std::pair<QVariant, std::string>>;

    // The tracker defaults to the application context's general tracker.
    StatisticsHandler(IDataItemSource& items, const ioPath& statisticsDumpPath,
        const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
        std::shared_ptr<Tracking::GeneralZelmarTracker> tracker = TrackerFromContext());
    ~StatisticsHandler() override;
    StatisticsHandler(const StatisticsHandler&) = delete;
    StatisticsHandler& operator=(const StatisticsHandler&) = delete;

    void SetPresetStorage(boost::intrusive_ptr<ClientAPI::PresetStorage> storage);
    // 0 nothing, 1 shut down, 2 hibernate after the conversion.
    void SetAfterConversionMode(int mode) { m_afterConversionMode = mode; }
    void SetWhenCompleteMode(int mode) { SetAfterConversionMode(mode); }
    int GetWhenCompleteMode() const { return m_afterConversionMode; }
    bool HasTracker() const { return m_tracker != nullptr; }

    // Conversion and item events.
    void OnConvertStarted(const TranscodingInfo& info);
    void OnAllTranscodingFinished(const TranscodingInfo& info);
    void OnItemStatusChanged(std::uint32_t uid, bool joinMode, bool isJoinedItem);
    // What the conversion core tells of an item as it changes, on the core's thread: the first
    // change that finds the item converting starts a new conversion of it, whose result is then
    // reported, also when it is the result its last conversion had. Any thread.
    void NoteCoreItemStatus(std::uint32_t uid, int status);
    // One item's conversion ended (info.itemUid, info.success; info.origin 1 from the trim window).
    void OnItemConverted(const TranscodingInfo& info);
    void OnFileAdded(std::uint32_t uid, bool copyProtected);
    void OnFileNotOpen(std::uint32_t uid, bool drm);
    void OnPresetChanged(std::uint32_t uid);
    void OnExported(
        const std::string& moduleName, bool success, const std::map<std::string, std::string>& moduleParameters);

    // Main-window events.
    // A subtitle track is being written to a file of its own.
    void OnSubtitlesSaved();
    void OnFileAudioChanged();
    void OnFileSizeChanged();
    void OnFileSubtitlesChanged();
    void OnBitrateTypeChanged(int vbr);
    void OnQualityDialogShown(std::uint32_t uid);
    void OnAppliedEffectsClicked();
    void OnEffectsUndone(const std::string& tool);
    void OnFolderAdded(int fileCount, bool subfolder);
    void OnToolsClicked(const std::string& tool);
    // A tab of the preset browser was clicked (0 popular, 1 devices, 2 video, 3 audio, 4 images,
    // 5 the user's own).
    void OnPresetsTabClicked(int tab);
    void OnDeviceDetectClicked();
    void OnDeviceDetected(bool detected);
    void OnEditorLaunched(bool editor, bool testFile);

    // Preferences.
    void OnSoftwareOpenglChanged(bool software);
    void OnPreferenceChanged(const std::string& key, const std::string& value);

    // The update offer: the running and the offered version.
    void OnUpdateShown(const Core::Version& current, const Core::Version& offered);
    void OnUpdateClicked(const Core::Version& current, const Core::Version& offered);

    // Settings observer: every written value of the application and product settings.
    void OnBoolChanged(const std::string& key, bool value, const boost::optional<bool>& previous) override;
    void OnIntChanged(const std::string& key, int value, const boost::optional<int>& previous) override;
    void OnStringChanged(
        const std::string& key, const std::string& value, const boost::optional<std::string>& previous) override;
    void OnByteArrayChanged(const std::string& key, const std::vector<unsigned char>& value,
        const boost::optional<std::vector<unsigned char>>& previous) override;
    void OnInt64Changed(
        const std::string& key, std::int64_t value, const boost::optional<std::int64_t>& previous) override;
    void OnDoubleChanged(const std::string& key, double value, const boost::optional<double>& previous) override;

    static const PreferenceMap& GetPreferenceMap() { return PreferenceMapStorage(); }
    // The general tracker of the application context; none when the customisation disables
    // statistics or no tracker exists.
    static std::shared_ptr<Tracking::GeneralZelmarTracker> TrackerFromContext();
    // Gets the tracker now, when there is one, and is reset when the hub goes.
    void AddTrackerRecipient(std::shared_ptr<ITrackerRecipient> recipient);

    // The help window and its areas: areas and hints are named by their ids.
    void OnHelpAreaOpened(const QString& name);
    void OnHelpAreaClosed(const QString& name);
    void OnHintViewed(const QString& name);
    // 0 the hint button, 1 the start button.
    void OnHelpWindowOpened(int button);
    void OnHelpWindowClosed();

private:
    void InitializeTracker();
    void HandOutTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker);
    void ReportFailedSessions();
    void TrackApplicationStart();
    void TrackWindowSize();
    // previous is invalid when the key held no value before.
    void OnSettingValueChanged(
        const std::string& key, const QVariant& value, const std::string& text, const QVariant& previous);
    void TrackUpdateEvent(const std::string& event, const Core::Version& current, const Core::Version& offered);
    void AppendConversionParameters(const DataItem& item, std::map<std::string, std::string>& properties) const;
    static void AppendConversionKind(const TranscodingInfo& info, std::map<std::string, std::string>& properties);
    static PreferenceMap& PreferenceMapStorage();
    static void BuildPreferenceMap();
    Ostrel::HelpStatistics* Help();

    IDataItemSource& m_items;
    int ConversionRunOf(std::uint32_t uid) const;

    std::map<std::uint32_t, std::set<int>> m_reportedStatuses;
    // Per item: the conversions the core started, the last status it told, and the conversion
    // whose result was reported.
    mutable std::mutex m_runsMutex;
    std::map<std::uint32_t, int> m_conversionRuns;
    std::map<std::uint32_t, int> m_lastCoreStatus;
    std::map<std::uint32_t, int> m_reportedRuns;
    int m_afterConversionMode = 0;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_presetStorage;
    std::shared_ptr<Tracking::GeneralZelmarTracker> m_tracker;
    ioPath m_statisticsDumpPath;
    std::shared_ptr<App::ILaunchTypeProcessor> m_launchTypeProcessor;
    std::vector<std::shared_ptr<ITrackerRecipient>> m_trackerRecipients;
    std::unique_ptr<Ostrel::HelpStatistics> m_helpStatistics;
};

} // namespace Zelmar

/*
 * Forwards signals from the file list, main window and player to the statistics hub, translating
 * each into one call on it. Both connect functions keep just a weak reference to the hub, and the
 * handlers built by Relay look it up again at each signal, so a connection neither prolongs the
 * hub's life nor fails once it is gone. The connections end with their sender or with the context
 * object, whichever is destroyed first.
 */
#include "Mediators/StatisticsRelays.h"

#include "FileList/DataItemDelegate.h"
#include "FileList/FileListRows.h"
#include "FileList/MediaFileListModel.h"
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormWebServices.h"
#include "Mediators/PlayerMediator.h"
#include "Statistics/StatisticsHandler.h"

#include <QObject>

#include <utility>

namespace Zelmar {

namespace {

// Calls action with the hub when it still exists.
template <class Action>
auto Relay(std::weak_ptr<StatisticsHandler> hub, Action action)
{
    // Being variadic, the handler is offered the full argument list of a signal, so an action must
    // accept all of it, even what it ignores.
    return [hub = std::move(hub), action = std::move(action)](auto&&... arguments) {
        // The locked pointer keeps the hub alive until the action returns; after the hub's end the
        // signal is dropped silently.
        if (const std::shared_ptr<StatisticsHandler> statistics = hub.lock()) {
            action(*statistics, std::forward<decltype(arguments)>(arguments)...);
        }
    };
}

} // namespace

// Either source may be null and is then skipped. Call this once per set of objects: nothing
// detects duplicates, so a second call would report each event twice.
void ConnectListStatistics(QObject* context, MediaFileListModel* list, FileListRows* rows,
    const std::shared_ptr<StatisticsHandler>& statistics)
{
    if (!statistics) {
        return;
    }
    const std::weak_ptr<StatisticsHandler> hub = statistics;
    if (list) {
        QObject::connect(list, &MediaFileListModel::ItemChanged, context,
            Relay(hub, [](StatisticsHandler& s, uint32_t uid, bool joinMode, bool isJoinedItem) {
                s.OnItemStatusChanged(uid, joinMode, isJoinedItem);
            }));
        QObject::connect(list, &MediaFileListModel::NeedToTrackRemoveEffect, context,
            Relay(hub, [](StatisticsHandler& s, const std::string& tool) { s.OnEffectsUndone(tool); }));
        QObject::connect(list, &MediaFileListModel::NeedToTrackEffectsClicked, context,
            Relay(hub, [](StatisticsHandler& s) { s.OnAppliedEffectsClicked(); }));
        QObject::connect(list, &MediaFileListModel::NeedToTrackFolderAdded, context,
            Relay(hub, [](StatisticsHandler& s, int count, bool subfolder) { s.OnFolderAdded(count, subfolder); }));
        QObject::connect(list, &MediaFileListModel::AppliedAudioToAll, context,
            Relay(hub, [](StatisticsHandler& s) { s.OnFileAudioChanged(); }));
        QObject::connect(list, &MediaFileListModel::AppliedSubtitlesToAll, context,
            Relay(hub, [](StatisticsHandler& s) { s.OnFileSubtitlesChanged(); }));
    }
    if (rows) {
        QObject::connect(rows, &FileListRows::BitrateAppliedToAll, context,
            Relay(hub, [](StatisticsHandler& s) { s.OnFileSizeChanged(); }));
        QObject::connect(rows, &FileListRows::BitrateTypeChanged, context,
            Relay(hub, [](StatisticsHandler& s, int type) { s.OnBitrateTypeChanged(type); }));
        // The delegate is read once, here; one installed on the rows later would not be connected.
        if (DataItemDelegate* delegate = rows->GetDelegate()) {
            QObject::connect(delegate, &DataItemDelegate::ItemQualityEditorRequested, context,
                Relay(hub, [](StatisticsHandler& s, uint32_t uid, QWidget*) { s.OnQualityDialogShown(uid); }));
        }
    }
}

// Window and player are optional independently of each other. An empty testFile is accepted and
// counts as "not a test file".
void ConnectWindowStatistics(QObject* context, MainForm* window, PlayerMediator* player,
    const std::shared_ptr<StatisticsHandler>& statistics, std::function<bool()> testFile)
{
    if (!statistics) {
        return;
    }
    const std::weak_ptr<StatisticsHandler> hub = statistics;
    if (window) {
        QObject::connect(window, &MainForm::NeedToTrackToolsMenuClicked, context,
            Relay(hub, [](StatisticsHandler& s, const std::string& tool) { s.OnToolsClicked(tool); }));
        QObject::connect(window, &MainForm::NeedToTrackOpenGLChange, context,
            Relay(hub, [](StatisticsHandler& s, bool software) { s.OnSoftwareOpenglChanged(software); }));
        QObject::connect(&window->GetWebServices(), &MainFormWebServices::UpdateOfferShown, context,
            Relay(hub, [](StatisticsHandler& s, const Core::Version& current, const Core::Version& offered) {
                s.OnUpdateShown(current, offered);
            }));
        QObject::connect(&window->GetWebServices(), &MainFormWebServices::UpdateOfferClicked, context,
            Relay(hub, [](StatisticsHandler& s, const Core::Version& current, const Core::Version& offered) {
                s.OnUpdateClicked(current, offered);
            }));
    }
    if (player) {
        // The predicate moves into the handler, which outlives this call, so whatever it captures
        // must stay valid as long as the connection.
        QObject::connect(player, &PlayerMediator::NeedToTrackShowPlayer, context,
            Relay(hub, [testFile = std::move(testFile)](StatisticsHandler& s, bool editor) {
                // Asked at each launch rather than at connection time, so the answer matches the
                // state at that moment.
                s.OnEditorLaunched(editor, testFile && testFile());
            }));
    }
}

} // namespace Zelmar

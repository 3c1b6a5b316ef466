#pragma once

#include "Utils/IWidgetProvider.h"
#include "Utils/Progress.h"
#include "base/FilePath/ioPath.h"

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QString>

class QAbstractItemView;
class QListWidgetItem;

namespace Zelmar {

class ItemListHeader;
class PresetsWidget;

// What the conversion mediator needs of the main window: the buttons' signals, the completion
// signals it re-emits from the list model, and the displays the mediator feeds. It is also the
// output folder chooser's provider: the chooser's messages appear over the window.
class IMainWindowSignals : public QObject, public IWidgetProvider {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IMainWindowSignals() override = default;

    // An error alert over the window; waits until it is closed.
    void ShowErrorMessage(const QString& title, const QString& text) override = 0;
    // Null while the window has no list view.
    virtual QAbstractItemView* GetFileListView() = 0;
    // Null while the window has none.
    virtual PresetsWidget* GetPresetsPanel() { return nullptr; }
    virtual ItemListHeader* GetItemListHeader() { return nullptr; }
    // The export choices shown in the window's share menu.
    virtual void SetShareWidgets(const QList<QWidget*>&) { }

public slots:
    virtual void OnTranscoderModelStatusChanged(unsigned int) { }
    virtual void OnAllTranscodingCompleted(bool, Zelmar::PathList) { }
    virtual void StopRamainingTimer() { }
    virtual void OnChangeTotalProgress(Zelmar::Progress) { }
    // The program's own request for the user's opinion; true when a window was shown.
    virtual bool ShowFeedbackDialog() { return false; }
    // The output folder chooser's choice; the window hands it on to the conversion core.
    virtual void OnDestinationDirectoryChanged(QString, bool) { }
    // A subtitle track is being written: the progress panel shows a run.
    virtual void OnStartExtractSubtitles() { }
    // The list is about to lose that item.
    virtual void OnItemAboutToBeRemoved(uint32_t) { }
    virtual void OnUpdateJoinState(bool, bool) { }
    // The row the user works on; 0 for none.
    virtual void SetCurrentItemUid(uint32_t) { }
    // The connected USB devices changed; the window decides whether detection runs now.
    virtual void OnDevicesChanged() { }

signals:
    // Device detection: true when the user asked for it, false after a change of devices.
    void NeedToDetectDevice(bool detectAnyway);
    // "Customize" under the list: a preset of the user's own, made from the current one.
    void ConfigurePresetClicked();
    void ConvertStartClicked();
    void ConvertPauseClicked();
    void ConvertResumeClicked();
    void ConvertStopClicked();
    void NotifyOnQuit();
    // The preferences were changed and stored.
    void SettingsChanged();
    void WhenCompleteModeChanged(int mode);
    void AllTranscodingCompleted(bool isSuccess, const Zelmar::PathList& outputs);
    void AllTranscodingAborted(const Zelmar::PathList& outputs);
    void JoinToggled(bool join);
    // A quality editor asks for a clip of the item, of that many microseconds.
    void PreviewClipRequested(uint32_t itemUid, qint64 duration);
    void PreviewClipAborted();
    // Relays of the running clip's state to the quality editors.
    void PreviewClipStatusUpdated(bool inProgress);
    void PreviewClipProgressUpdated(Zelmar::Progress progress);
    // Files to add, with the preset that is current: one file, several (collected from the
    // folder commonPath when not empty), one DVD folder.
    void AddItem(Zelmar::ioPath path);
    void AddListItems(Zelmar::PathList paths, QString commonPath);
    void AddDVD(Zelmar::ioPath path);
    void DestinationBrowseClicked();
    void SelectAllFiles(bool selected);
    void RemoveSelectedFilesClicked();
    void RemoveCheckedFilesClicked();
    void RemoveAllFilesClicked(bool requireConfirmation);
    void DuplicateRowsTriggered();
    void FilesLoadingCanceled();
    void CurrentPresetChanged(QListWidgetItem* item);
    void ItemClicked(QModelIndex index);
};

} // namespace Zelmar

#pragma once

#include "Mediators/IWidgetProvider.h"
#include "Utils/Progress.h"
#include "base/FilePath/ioPath.h"

#include <QObject>
#include <QString>

class QAbstractItemView;

namespace Zelmar {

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

public slots:
    virtual void OnTranscoderModelStatusChanged(unsigned int) { }
    virtual void OnAllTranscodingCompleted(bool, Zelmar::PathList) { }
    virtual void StopRamainingTimer() { }
    virtual void OnChangeTotalProgress(Zelmar::Progress) { }
    virtual void ShowFeedbackDialog() { }
    // The output folder chooser's choice; the window hands it on to the conversion core.
    virtual void OnDestinationDirectoryChanged(QString, bool) { }
    // A subtitle track is being written: the progress panel shows a run.
    virtual void OnStartExtractSubtitles() { }

signals:
    void ConvertStartClicked();
    void ConvertPauseClicked();
    void ConvertResumeClicked();
    void ConvertStopClicked();
    void NotifyOnQuit();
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
};

} // namespace Zelmar

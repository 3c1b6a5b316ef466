#pragma once

#include "MainWindow/IMainWindowSignals.h"

namespace Zelmar {

class MainForm;

// The main window as the conversion mediator sees it: the window's signals relayed, the
// mediator's calls handed to the window. A window cannot be this object itself (both are Qt
// objects), so the window owns one.
class MainFormSignals : public IMainWindowSignals {
    Q_OBJECT
public:
    explicit MainFormSignals(MainForm& form);
    ~MainFormSignals() override;

    void ShowErrorMessage(const QString& title, const QString& text) override;
    QAbstractItemView* GetFileListView() override;
    PresetsWidget* GetPresetsPanel() override;
    ItemListHeader* GetItemListHeader() override;
    void SetShareWidgets(const QList<QWidget*>& widgets) override;
    GUI::ButtonWithMenu* GetDirectoryButton() override;

    void OnTranscoderModelStatusChanged(unsigned int flags) override;
    void OnAllTranscodingCompleted(bool success, Zelmar::PathList outputs) override;
    void StopRamainingTimer() override;
    void OnChangeTotalProgress(Zelmar::Progress progress) override;
    void OnDestinationDirectoryChanged(QString path, bool sameAsInput) override;
    void OnStartExtractSubtitles() override;
    void OnItemAboutToBeRemoved(uint32_t uid) override;
    void OnUpdateJoinState(bool joinPossible, bool losslessJoinPossible) override;
    void SetCurrentItemUid(uint32_t uid) override;
    void OnDevicesChanged() override;
    bool ShowFeedbackDialog() override;

private:
    MainForm& m_form;
};

} // namespace Zelmar

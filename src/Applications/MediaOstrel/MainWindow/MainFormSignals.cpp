/*
 * Stands between the main window and code that knows it only through IMainWindowSignals. User
 * actions arrive as MainForm signals and are emitted again from this object with the same
 * arguments. In the other direction, calls on this object go straight to the form, and four
 * signals about finished work and preview clips are emitted again by the form. The object adds no
 * state beyond its reference to the form.
 */
#include "MainWindow/MainFormSignals.h"

#include "Feedback/FeedbackMediator.h"
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormWebServices.h"

#include <QListWidgetItem>

namespace Zelmar {

// The form is held by reference, so it has to outlive each call made through this object.
MainFormSignals::MainFormSignals(MainForm& form)
    : m_form(form)
{
    // Signals are connected directly to signals, with no slot between. This group runs from the
    // form to this object; a signal connected in both directions would emit itself without end.
    connect(&form, &MainForm::ConvertStartClicked, this, &IMainWindowSignals::ConvertStartClicked);
    connect(&form, &MainForm::ConvertPauseClicked, this, &IMainWindowSignals::ConvertPauseClicked);
    connect(&form, &MainForm::ConvertResumeClicked, this, &IMainWindowSignals::ConvertResumeClicked);
    connect(&form, &MainForm::ConvertStopClicked, this, &IMainWindowSignals::ConvertStopClicked);
    // Among its sources is the restart for an OpenGL change, when a conversion is still running.
    connect(&form, &MainForm::NotifyOnQuit, this, &IMainWindowSignals::NotifyOnQuit);
    // Sent after the preferences dialog was accepted, so listeners can read the stored values
    // again.
    connect(&form, &MainForm::SettingsChanged, this, &IMainWindowSignals::SettingsChanged);
    connect(&form, &MainForm::WhenCompleteModeChanged, this, &IMainWindowSignals::WhenCompleteModeChanged);
    connect(&form, &MainForm::JoinToggled, this, &IMainWindowSignals::JoinToggled);
    connect(&form, &MainForm::AddItem, this, &IMainWindowSignals::AddItem);
    connect(&form, &MainForm::AddListItems, this, &IMainWindowSignals::AddListItems);
    connect(&form, &MainForm::AddDVD, this, &IMainWindowSignals::AddDVD);
    connect(&form, &MainForm::DestinationBrowseClicked, this, &IMainWindowSignals::DestinationBrowseClicked);
    connect(&form, &MainForm::SelectAllFiles, this, &IMainWindowSignals::SelectAllFiles);
    connect(&form, &MainForm::RemoveSelectedFilesClicked, this, &IMainWindowSignals::RemoveSelectedFilesClicked);
    connect(&form, &MainForm::RemoveCheckedFilesClicked, this, &IMainWindowSignals::RemoveCheckedFilesClicked);
    connect(&form, &MainForm::RemoveAllFilesClicked, this, &IMainWindowSignals::RemoveAllFilesClicked);
    connect(&form, &MainForm::DuplicateRowsTriggered, this, &IMainWindowSignals::DuplicateRowsTriggered);
    connect(&form, &MainForm::FilesLoadingCanceled, this, &IMainWindowSignals::FilesLoadingCanceled);
    connect(&form, &MainForm::CurrentPresetChanged, this, &IMainWindowSignals::CurrentPresetChanged);
    connect(&form, &MainForm::ItemClicked, this, &IMainWindowSignals::ItemClicked);
    connect(&form, &MainForm::NeedToDetectDevice, this, &IMainWindowSignals::NeedToDetectDevice);
    connect(&form, &MainForm::ConfigurePresetClicked, this, &IMainWindowSignals::ConfigurePresetClicked);
    // The window re-emits the mediator's completion signals for its other listeners.
    connect(this, &IMainWindowSignals::AllTranscodingCompleted, &form, &MainForm::AllTranscodingCompleted);
    connect(this, &IMainWindowSignals::AllTranscodingAborted, &form, &MainForm::AllTranscodingAborted);
    // Preview status and progress also travel from this object to the form, against the direction
    // of the first group.
    connect(this, &IMainWindowSignals::PreviewClipStatusUpdated, &form, &MainForm::PreviewClipStatusUpdated);
    connect(this, &IMainWindowSignals::PreviewClipProgressUpdated, &form, &MainForm::PreviewClipProgressUpdated);
}

// The connections need no undoing here: Qt drops them when either object is destroyed.
MainFormSignals::~MainFormSignals() = default;

void MainFormSignals::ShowErrorMessage(const QString& title, const QString& text)
{
    m_form.ShowErrorMessage(title, text);
}

// Hands on the form's own view, so changes made through the pointer show in the window at once.
QAbstractItemView* MainFormSignals::GetFileListView()
{
    return m_form.GetFileListView();
}

// Like the other forwards, a plain call and not a signal: the form has finished its handling when
// this returns.
void MainFormSignals::OnDevicesChanged()
{
    m_form.OnDevicesChanged();
}

// The answer is the one RequestFeedback gives for this request name, passed back unchanged.
bool MainFormSignals::ShowFeedbackDialog()
{
    // The conversion's own request: asked only where something could be sent.
    return m_form.GetWebServices().GetFeedbackMediator().RequestFeedback(QStringLiteral("appstore_review"));
}

PresetsWidget* MainFormSignals::GetPresetsPanel()
{
    return m_form.GetPresetsPanel();
}

ItemListHeader* MainFormSignals::GetItemListHeader()
{
    return m_form.GetItemListHeader();
}

// The list is handed to the form as it is; nothing is kept here.
void MainFormSignals::SetShareWidgets(const QList<QWidget*>& widgets)
{
    m_form.SetShareWidgets(widgets);
}

GUI::ButtonWithMenu* MainFormSignals::GetDirectoryButton()
{
    return m_form.GetDirectoryButton();
}

// The flags go through as a raw bit set, without being tested or masked here.
void MainFormSignals::OnTranscoderModelStatusChanged(unsigned int flags)
{
    m_form.OnTranscoderModelStatusChanged(flags);
}

// Calls the form's handler only. The AllTranscodingCompleted signal is separate, and this call
// does not emit it.
void MainFormSignals::OnAllTranscodingCompleted(bool success, Zelmar::PathList outputs)
{
    m_form.OnAllTranscodingCompleted(success, outputs);
}

void MainFormSignals::StopRamainingTimer()
{
    m_form.StopRamainingTimer();
}

void MainFormSignals::OnChangeTotalProgress(Zelmar::Progress progress)
{
    m_form.OnChangeTotalProgress(progress);
}

// Both values travel together, so the form gets the path even when sameAsInput is set.
void MainFormSignals::OnDestinationDirectoryChanged(QString path, bool sameAsInput)
{
    m_form.OnDestinationDirectoryChanged(path, sameAsInput);
}

void MainFormSignals::OnStartExtractSubtitles()
{
    m_form.OnStartExtractSubtitles();
}

// The uid is passed on without a check that such an item exists.
void MainFormSignals::OnItemAboutToBeRemoved(uint32_t uid)
{
    m_form.OnItemAboutToBeRemoved(uid);
}

// The two flags are independent here: no rule ties lossless joining to joining in general.
void MainFormSignals::OnUpdateJoinState(bool joinPossible, bool losslessJoinPossible)
{
    m_form.OnUpdateJoinState(joinPossible, losslessJoinPossible);
}

void MainFormSignals::SetCurrentItemUid(uint32_t uid)
{
    m_form.SetCurrentItemUid(uid);
}

} // namespace Zelmar

/*
 * Runs the preferences dialog, applies what has to change at once after it is accepted, and opens
 * the file information window. Both preference entry points load the settings with a chosen tab
 * first and then go through ExecPreferencesDialog. A change of OpenGL implementation takes its own
 * path from the dialog's signal, and can end in a restart.
 */
#include "Dialogs/FileInfoDialog.h"
#include "Dialogs/SettingsDialog.h"
#include "MainWindow/MainForm.h"
#include "Statistics/MainWindowStatistics.h"

#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/SettingsStore/SettingsManagers.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QApplication>

#include <glog/logging.h>

namespace Zelmar {

// The dialog is created on first use and then reused, so the signal is connected once. The window
// is its Qt parent and deletes it.
SettingsDialog* MainForm::GetPreferencesDialog()
{
    if (!m_preferencesDialog) {
        m_preferencesDialog = new SettingsDialog(this);
        connect(m_preferencesDialog, &SettingsDialog::OpenglImplementationChangeRequested, this,
            &MainForm::ChangeOpenglImplementation);
        // Built after the window was shown, the dialog missed the build's adaptation of the window.
        AdaptToBuild(m_preferencesDialog);
    }
    return m_preferencesDialog;
}

void MainForm::OnShowPreferencesDialog()
{
    Ostrel::MainWindowStatistics::GetInstance().SetPreferencesClicked();
    GetPreferencesDialog()->LoadSettings(SettingsDialog::GeneralTab);
    ExecPreferencesDialog();
}

void MainForm::OnAccelerationSettingsRequested()
{
    GetPreferencesDialog()->LoadSettings(SettingsDialog::AccelerationTab);
    ExecPreferencesDialog();
}

// Blocks in the dialog's own event loop until it closes, then returns its result code.
int MainForm::RunPreferencesDialog()
{
    return GetPreferencesDialog()->exec();
}

void MainForm::ExecPreferencesDialog()
{
    // A cancelled dialog leaves the locale alone and sends no SettingsChanged.
    if (RunPreferencesDialog() != QDialog::Accepted) {
        return;
    }
    if (App::Application* application = App::Application::Instance()) {
        const auto product = application->GetProductSettingsManager();
        const auto lookAndFeel = application->GetLookAndFeel();
        if (product && lookAndFeel) {
            const std::string locale = product->GetString("locale", Settings::localeDefault);
            // The locale is set only when it differs from the current one; SettingsChanged below
            // goes out either way.
            if (locale != lookAndFeel->GetCurrentLocale()) {
                lookAndFeel->SetLocale(locale);
            }
        }
    }
    emit SettingsChanged();
}

// The choice is stored before the questions, so answering No to either keeps it for the next
// start. The second question appears only while the converting bit is set.
void MainForm::ChangeOpenglImplementation(bool software)
{
    emit NeedToTrackOpenGLChange(software);
    // The renderer is chosen when the program starts: the choice is kept for every later start,
    // and the user may restart now to have it at once.
    if (m_settings) {
        m_settings->SetBool(Settings::useSoftwareOpenGL, software);
    }
    if (Ask(tr("The new OpenGL setting takes effect when the program starts again. Restart now?"),
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        return;
    }
    if ((m_model.GetStatus() & StatusConverting)
        && Ask(tr("Conversion has not been completed. Are you sure you want to close the program?"),
               QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
        return;
    }
    App::Application* application = App::Application::Instance();
    // Fetched before anything is closed: without a lifetime manager the program keeps running as
    // it was.
    const auto lifetime = application ? application->GetLifetimeManager() : nullptr;
    if (!lifetime) {
        return;
    }
    // The status is read again because the conversion may have ended while a question was open.
    if (m_model.GetStatus() & StatusConverting) {
        emit NotifyOnQuit();
    }
    // Set before closeAllWindows, which sends the close events before it returns, so that code
    // handling them already sees the flag.
    m_quitting = true;
    QApplication::closeAllWindows();
    if (!lifetime->tryToRestart(software ? App::WorkingMode::SoftwareOpenGL : App::WorkingMode::Normal, "", "")) {
        LOG(WARNING) << "The program could not be restarted for the OpenGL change";
    }
}

void MainForm::ShowFileInformation(uint32_t itemUid)
{
    const auto item = m_model.GetItem(itemUid);
    // An item uid the model does not know opens no window.
    if (!item) {
        return;
    }
    FileInformation info;
    info.path = QString::fromStdString(item->GetSourcePath().ToUtf8());
    info.metadata = item->GetSourceMetadata();
    // Streams are gathered into one list in the order video, audio, subtitles.
    for (const auto& streams : { item->GetVideoStreamsInfo(), item->GetAudioStreamsInfo(), item->GetSubtitleStreamsInfo() }) {
        info.streams.insert(info.streams.end(), streams.begin(), streams.end());
    }
    // Shown without blocking, so several can be open together; each deletes itself when closed.
    auto* dialog = new FileInfoDialog(info, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

} // namespace Zelmar

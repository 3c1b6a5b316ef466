/*
 * Asks whether closing should minimise into watch-folder mode or exit, and keeps the answer in the
 * settings. The constructor loads what was stored, OnAccept writes the new answer back, and
 * showEvent lets the dialog accept itself when there is nothing to ask. A caller can thus run it
 * either way and read the selected action afterwards.
 */
#include "MainWindow/CloseConformationDialog.h"

#include "ui_CloseConformationDialog.h"

#include "app/AppFramework/Application.h"
#include "app/SettingsStore/SettingsManagers.h"
#include "app/SettingsStore/SettingsRange.h"
#include "media/OstrelCore/Settings.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QPushButton>
#include <QTimer>

namespace Zelmar {

namespace {

// Null without an application object; the dialog then works from its members' initial values and
// stores nothing.
std::shared_ptr<App::ISettingsManager> ApplicationSettings()
{
    if (App::Application* application = App::Application::Instance()) {
        return application->GetSettingsManager();
    }
    return nullptr;
}

} // namespace

CloseConformationDialog::CloseConformationDialog(QWidget* parent)
    : CloseConformationDialog(parent, nullptr, false)
{
}

CloseConformationDialog::CloseConformationDialog(
    QWidget* parent, std::shared_ptr<App::ISettingsManager> settings, bool hasWatchFolder)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CloseConformationDialog>())
    , m_settings(settings ? std::move(settings) : ApplicationSettings())
    , m_hasWatchFolder(hasWatchFolder)
{
    ui->setupUi(this);
    Util::ApplyWidgetStyle(ui->buttonBox->button(QDialogButtonBox::Ok), QStringLiteral("activeButton"), "styleHint");
    Util::ApplyWidgetStyle(
        ui->buttonBox->button(QDialogButtonBox::Cancel), QStringLiteral("rejectButton"), "styleHint");
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);

    if (m_settings) {
        const int stored = m_settings->GetInt(Settings::selectedCloseAction, Settings::selectedCloseActionDefault);
        // A stored 5, for example, is logged and the action stays at its initial 0.
        if (stored == 0 || stored == 1) {
            m_selectedAction = stored;
        } else {
            App::LogReplacedSetting(*m_settings, Settings::selectedCloseAction, std::to_string(stored),
                std::to_string(m_selectedAction), "which is no choice of the dialog");
        }
        m_dontShow = m_settings->GetBool(Settings::dontShowCloseDialog, Settings::dontShowCloseDialogDefault);
    }
    // Comes after the load so that it overrides a stored 0. Only the member changes here, not the
    // setting.
    if (!m_hasWatchFolder) {
        // Without a watch folder there is nothing to minimise into: Ok must not pick it.
        m_selectedAction = 1;
        ui->minimizeRadio->setEnabled(false);
        ui->closeRadio->setChecked(true);
    }
    ui->dontShow->setChecked(m_dontShow);
}

CloseConformationDialog::~CloseConformationDialog() = default;

bool CloseConformationDialog::IsQuestionSkipped() const
{
    return m_dontShow || !m_hasWatchFolder;
}

void CloseConformationDialog::OnAccept()
{
    m_dontShow = ui->dontShow->isChecked();
    // With neither button checked the earlier action stands.
    if (ui->minimizeRadio->isChecked()) {
        m_selectedAction = 0;
    } else if (ui->closeRadio->isChecked()) {
        m_selectedAction = 1;
    }
    if (m_settings) {
        m_settings->SetInt(Settings::selectedCloseAction, m_selectedAction);
        m_settings->SetBool(Settings::dontShowCloseDialog, m_dontShow);
    }
    // The settings are written first, so whoever reacts to the accepted signal already reads the
    // new values.
    QDialog::accept();
}

void CloseConformationDialog::showEvent(QShowEvent* event)
{
    // Qt's own handling centres the dialog over the window.
    QDialog::showEvent(event);
    if (IsQuestionSkipped()) {
        // Deferred until control is back in the event loop, when showing has finished. The base
        // accept is called instead of OnAccept, so a skipped question leaves the settings as they
        // were. Passing this as context drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { QDialog::accept(); });
    }
}

} // namespace Zelmar

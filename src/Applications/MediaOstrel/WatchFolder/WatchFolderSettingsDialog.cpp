/*
 * Edits the watch folder's settings: the folder, what becomes of the originals, the notifications
 * and the automatic start. Each showing reloads the controls from the stored values and remembers
 * the two that Cancel puts back. Apply checks the folder, asks for consent on a first start,
 * stores everything and accepts; starting the watch is left to the caller, who acts on the
 * Accepted result. The settings may be null, in which case defaults are shown and nothing is
 * written to them.
 */
#include "WatchFolder/WatchFolderSettingsDialog.h"

#include "Presets/InGroupItem.h"

#include "Mediators/WatchFolderDirectoryMediator.h"
#include "WatchFolder/WatchFolder.h"
#include "WatchFolder/WatchFolderAutoStart.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "media/OstrelCore/Settings.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui_WatchFolderSettingsDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace Zelmar {

// The entry is looked up, registered and removed under this one name, so all three uses have to
// share it.
const QString WatchFolderSettingsDialog::AutoStartName = QStringLiteral("Zelmar Watch Folder");

// Expects Initialize to follow for the log counter and the preset row. Values are not loaded here
// but in showEvent, at each opening.
WatchFolderSettingsDialog::WatchFolderSettingsDialog(
    QWidget* parent, std::shared_ptr<App::ISettingsManager> settings, const QString& autoStartFolder)
    : QDialog(parent)
    , m_settings(std::move(settings))
    , m_autoStartFolder(autoStartFolder)
    , m_ui(std::make_unique<Ui::WatchFolderSettingsDialog>())
{
    m_ui->setupUi(this);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    m_label = m_ui->label;
    m_folderLabel = m_ui->label_2;
    m_folderBox = m_ui->selectedFolderBox;
    m_browse = m_ui->browse;
    m_convertLabel = m_ui->label_3;
    m_currentPreset = m_ui->currentPresetWidget;
    m_afterLabel = m_ui->label_4;
    m_deleteOriginals = m_ui->deleteOriginals;
    m_moveOriginals = m_ui->moveOriginals;
    m_autoStart = m_ui->autoStartCheck;
    m_showNotifications = m_ui->showNotificationsCheck;
    m_viewLog = m_ui->viewLog;
    m_buttonBox = m_ui->buttonBox;
    // A folder is chosen with the browse button or picked from the earlier ones, never typed:
    // the box takes no keyboard focus, so an editable one would only look as if it took text.
    m_folderBox->setEditable(false);
    const QIcon folderIcon = QIcon::fromTheme(QStringLiteral("folder-open"));
    // Not every desktop theme has this icon; the button then shows an ellipsis, so that it is
    // never blank.
    if (folderIcon.isNull()) {
        m_browse->setText(QString(QChar(0x2026)));
    } else {
        m_browse->setIcon(folderIcon);
        m_browse->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    m_browse->setMinimumWidth(48);
    // Without a style sheet the form would touch the window's edges.
    m_ui->verticalLayout_3->setContentsMargins(16, 16, 16, 16);

    m_openFolderAction = new QAction(this);
    // setMenu does not take ownership, so the menu is made a child of the button and is deleted
    // with it.
    auto* menu = new QMenu(m_browse);
    menu->addAction(m_openFolderAction);
    m_browse->setMenu(menu);
    connect(m_openFolderAction, &QAction::triggered, this, &WatchFolderSettingsDialog::OpenWatchFolder);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &WatchFolderSettingsDialog::Apply);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &WatchFolderSettingsDialog::Cancel);
    connect(m_folderBox, &QComboBox::currentTextChanged, this, &WatchFolderSettingsDialog::OnDestinationChanged);
    connect(m_browse, &QToolButton::clicked, this, &WatchFolderSettingsDialog::OnBrowse);
    connect(m_viewLog, &QPushButton::clicked, this, &WatchFolderSettingsDialog::OnShowLogDialog);
    // Uses clicked, which only the user's action emits: the setChecked calls in showEvent and
    // Cancel do not write to the settings through here. The click itself is stored at once, before
    // Apply.
    connect(m_showNotifications, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_settings) {
            m_settings->SetBool(Settings::watchFolderShowTrayMessages, checked);
        }
    });
    m_directoryMediator = new WatchFolderDirectoryMediator(this, this, m_settings, this);
    // Comes last, since it sets the text of the action created above.
    Retranslate();
}

WatchFolderSettingsDialog::~WatchFolderSettingsDialog() = default;

// Meant to be called once for a dialog: a second call with the same engine would connect
// LogUpdated twice, and each entry would count as two.
void WatchFolderSettingsDialog::Initialize(WatchFolder::WatchFolder* engine, QObject* presetSource)
{
    m_engine = engine;
    if (m_engine) {
        connect(m_engine, &WatchFolder::WatchFolder::LogUpdated, this, &WatchFolderSettingsDialog::OnLogUpdated);
    }
    // The source is known only as a QObject, so the signal is looked up by its signature at run
    // time and connected by name. A source without it is simply not connected.
    if (presetSource && presetSource->metaObject()->indexOfSignal("CurrentPresetChanged(QListWidgetItem*)") >= 0) {
        connect(presetSource, SIGNAL(CurrentPresetChanged(QListWidgetItem*)), this,
            SLOT(OnPresetItemChanged(QListWidgetItem*)));
    }
}

void WatchFolderSettingsDialog::Retranslate()
{
    // The generated function resets the texts from the form, so the dialog's own ones have to be
    // set after it.
    m_ui->retranslateUi(this);
    m_openFolderAction->setText(tr("Open watched folder"));
    m_browse->setAccessibleName(tr("Choose folder"));
    m_folderBox->setToolTip(tr("Choose the folder to watch with the button on the right, or pick an earlier one here"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Start Watching"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    UpdateViewLogText();
}

void WatchFolderSettingsDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QDialog::changeEvent(event);
}

void WatchFolderSettingsDialog::showEvent(QShowEvent* event)
{
    const QString path = m_settings ? QString::fromStdString(m_settings->GetString(
                             Settings::watchFolderDirectory, Settings::watchFolderDirectoryDefault))
                                    : QString();
    // No stored folder means that watching was never set up, and Apply will ask for consent.
    m_firstTime = path.isEmpty();
    m_openFolderAction->setEnabled(!path.isEmpty());
    const bool move = m_settings
        ? m_settings->GetBool(Settings::watchFolderMoveOriginals, Settings::watchFolderMoveOriginalsDefault)
        : Settings::watchFolderMoveOriginalsDefault;
    // This value and the next one are kept as they were at opening, so that Cancel has something
    // to go back to.
    m_trayAtShow = m_settings
        ? m_settings->GetBool(Settings::watchFolderShowTrayMessages, Settings::watchFolderShowTrayMessagesDefault)
        : true;
    m_autoStartAtShow = WatchFolder::WatchFolderAutoStart(AutoStartName, m_autoStartFolder).IsRegistered();
    // Clearing and refilling the box changes its current text several times. The signals are held
    // back meanwhile, and OnDestinationChanged is called once by hand when the final folder
    // stands.
    m_folderBox->blockSignals(true);
    m_folderBox->clear();
    for (const QString& entry : m_directoryMediator->GetHistory()) {
        // Empty and repeated history entries are left out.
        if (!entry.isEmpty() && m_folderBox->findText(entry) < 0) {
            m_folderBox->addItem(entry);
        }
    }
    if (!path.isEmpty()) {
        m_directoryMediator->SelectDirectory(QDir::toNativeSeparators(path));
    }
    ShowFolder(QDir::toNativeSeparators(path));
    m_folderBox->blockSignals(false);
    OnDestinationChanged(m_folderBox->currentText());
    m_moveOriginals->setChecked(move);
    m_deleteOriginals->setChecked(!move);
    m_showNotifications->setChecked(m_trayAtShow);
    m_autoStart->setChecked(m_autoStartAtShow);
    UpdateViewLogText();
    QDialog::showEvent(event);
}

void WatchFolderSettingsDialog::OnBrowse()
{
    m_directoryMediator->OnDestinationBrowseClicked();
    // The choice is read back from the mediator. An empty directory leaves the box as it was.
    const QString chosen = m_directoryMediator->GetDirectory();
    if (!chosen.isEmpty()) {
        ChooseFolder(chosen);
    }
}

void WatchFolderSettingsDialog::ChooseFolder(const QString& folder)
{
    ShowFolder(folder);
}

// Selects the folder in the list and puts it on top if it is not there yet. The box is not
// editable, so a folder has to be an item before it can be shown; index -1 shows none and makes
// the current text empty.
void WatchFolderSettingsDialog::ShowFolder(const QString& folder)
{
    if (folder.isEmpty()) {
        m_folderBox->setCurrentIndex(-1);
        return;
    }
    int index = m_folderBox->findText(folder);
    if (index < 0) {
        m_folderBox->insertItem(0, folder);
        index = 0;
    }
    m_folderBox->setCurrentIndex(index);
}

// All checks come before the first write: an empty folder, one that fails validation or a declined
// confirmation returns with the dialog still open and nothing stored.
void WatchFolderSettingsDialog::Apply()
{
    const QString path = QDir::toNativeSeparators(m_folderBox->currentText().trimmed());
    if (path.isEmpty()) {
        QToolTip::showText(
            m_folderBox->mapToGlobal(QPoint(0, 0)), tr("Please, choose the folder to watch"), m_folderBox);
        return;
    }
    if (!m_directoryMediator->ValidateDirectory(path)) {
        return;
    }
    // Asked only if no folder was stored when the dialog opened. After consent the flag is
    // cleared, so the same showing does not ask twice.
    if (m_firstTime) {
        if (!ConfirmFirstStart()) {
            return;
        }
        m_firstTime = false;
    }
    m_directoryMediator->ApplyDirectory(path);
    m_directoryMediator->StoreDirectoryHistory();
    if (m_settings) {
        // Must be stored before accept, because the caller loads the settings as soon as exec
        // returns.
        m_settings->SetString(Settings::watchFolderDirectory, path.toStdString());
        m_settings->SetBool(Settings::watchFolderMoveOriginals, m_moveOriginals->isChecked());
        m_settings->SetBool(Settings::watchFolderShowTrayMessages, m_showNotifications->isChecked());
    }
    SetAutoStart(m_autoStart->isChecked());
    accept();
}

// The notification box may have written its value already: on at opening and clicked off, the
// setting is false by now and is put back to true here. The automatic start is changed only by
// Apply, so SetAutoStart normally finds nothing to do.
void WatchFolderSettingsDialog::Cancel()
{
    m_autoStart->setChecked(m_autoStartAtShow);
    m_showNotifications->setChecked(m_trayAtShow);
    SetAutoStart(m_autoStartAtShow);
    if (m_settings) {
        m_settings->SetBool(Settings::watchFolderShowTrayMessages, m_trayAtShow);
    }
    reject();
}

bool WatchFolderSettingsDialog::ConfirmFirstStart()
{
    // The text depends on where the window will go, since without a tray it can only be found in
    // the task bar.
    const QString text = QSystemTrayIcon::isSystemTrayAvailable()
        ? tr("The program in Watch Folder mode will be minimized to tray")
        : tr("The program in Watch Folder mode will be minimized to the task bar. Restore its window to stop "
             "watching");
    return Util::AlertBox::Exec(2, QString(), text, QMessageBox::Ok | QMessageBox::Cancel, this,
               Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
        != QMessageBox::Cancel;
}

void WatchFolderSettingsDialog::SetAutoStart(bool on)
{
    WatchFolder::WatchFolderAutoStart entry(AutoStartName, m_autoStartFolder);
    // Does nothing when the entry is already in the wanted state, so applying unchanged settings
    // does not write it again.
    if (on == entry.IsRegistered()) {
        return;
    }
    if (on) {
        // The command-line key is registered along with the program's path, so that a start
        // through this entry asks for watch-folder mode and not for the ordinary window.
        entry.Register(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
            { QString::fromStdString(Settings::WatchFolderCommandLineKey) });
    } else {
        entry.Remove();
    }
}

// There is nothing to watch at log-in without a folder, so the box is greyed out. Its check mark
// is left alone.
void WatchFolderSettingsDialog::OnDestinationChanged(QString dest)
{
    m_autoStart->setEnabled(!dest.trimmed().isEmpty());
}

// The count of unread entries is kept in the settings and not in the dialog, so it survives a
// closed dialog: a stored 4 becomes 5 and the button reads "View Log (5)".
void WatchFolderSettingsDialog::OnLogUpdated()
{
    if (m_settings) {
        m_settings->SetInt(Settings::watchFolderLogEntryes, m_settings->GetInt(Settings::watchFolderLogEntryes, 0) + 1);
    }
    UpdateViewLogText();
}

void WatchFolderSettingsDialog::OnShowLogDialog()
{
    if (m_settings) {
        // Reset before the signal, because the receiver may keep the log open for a while. Entries
        // that arrive meanwhile count from zero again, and the update afterwards shows them as
        // new.
        m_settings->SetInt(Settings::watchFolderLogEntryes, 0);
    }
    emit ShowLog();
    UpdateViewLogText();
}

void WatchFolderSettingsDialog::UpdateViewLogText()
{
    // Without settings there is no counter, and the button keeps its plain text.
    const int entries = m_settings ? m_settings->GetInt(Settings::watchFolderLogEntryes, 0) : 0;
    m_viewLog->setText(entries < 1 ? tr("View Log") : tr("View Log (%1)").arg(entries));
}

void WatchFolderSettingsDialog::OnPresetItemChanged(QListWidgetItem* item)
{
    // A null item, or one that holds nothing under role 257, is ignored and the row keeps the
    // preset it showed before.
    if (!item || !item->data(257).isValid()) {
        return;
    }
    m_currentPreset->SetPresetItem(item);
    m_currentPreset->SetIcon(qvariant_cast<QIcon>(item->data(260)));
    // Chosen elsewhere: the row here only shows it.
    m_currentPreset->SetTooltipButtonVisible(false);
}

// The title is dropped: the box shows the text alone, and the dialog is its parent, so it opens in
// front of it.
void WatchFolderSettingsDialog::ShowErrorMessage(const QString&, const QString& text)
{
    Util::AlertBox::Exec(1, QString(), text, QMessageBox::Ok, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace Zelmar

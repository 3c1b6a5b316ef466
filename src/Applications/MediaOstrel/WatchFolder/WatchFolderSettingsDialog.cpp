#include "WatchFolder/WatchFolderSettingsDialog.h"

#include "Mediators/WatchFolderDirectoryMediator.h"
#include "WatchFolder/WatchFolder.h"
#include "WatchFolder/WatchFolderAutoStart.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "media/OstrelCore/Settings.h"
#include "ui/QtUtil/AlertBox.h"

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
#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace Zelmar {

const QString WatchFolderSettingsDialog::AutoStartName = QStringLiteral("Zelmar Watch Folder");

WatchFolderSettingsDialog::WatchFolderSettingsDialog(
    QWidget* parent, std::shared_ptr<App::ISettingsManager> settings, const QString& autoStartFolder)
    : QDialog(parent)
    , m_settings(std::move(settings))
    , m_autoStartFolder(autoStartFolder)
{
    setObjectName(QStringLiteral("WatchFolderSettingsDialog"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    resize(550, 521);
    setFixedWidth(550);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_3"));
    layout->setSpacing(16);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    layout->addWidget(m_label);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    groupLayout->setSpacing(16);
    groupLayout->setContentsMargins(16, 16, 16, 16);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(8);
    grid->setColumnStretch(0, 1);
    m_folderLabel = new QLabel(group);
    m_folderLabel->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(m_folderLabel, 0, 0, 1, 2);
    m_folderBox = new QComboBox(group);
    m_folderBox->setObjectName(QStringLiteral("selectedFolderBox"));
    // Editable, so that a folder can also be typed or pasted.
    m_folderBox->setEditable(true);
    m_folderBox->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(m_folderBox, 1, 0);
    m_browse = new QToolButton(group);
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setFocusPolicy(Qt::NoFocus);
    m_browse->setPopupMode(QToolButton::MenuButtonPopup);
    m_browse->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_browse->setText(QStringLiteral("…"));
    grid->addWidget(m_browse, 1, 1);
    groupLayout->addLayout(grid);

    auto* presetLayout = new QVBoxLayout;
    presetLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    presetLayout->setSpacing(8);
    m_convertLabel = new QLabel(group);
    m_convertLabel->setObjectName(QStringLiteral("label_3"));
    presetLayout->addWidget(m_convertLabel);
    auto* presetBox = new QGroupBox(group);
    presetBox->setObjectName(QStringLiteral("presetWidgetBox"));
    auto* presetBoxLayout = new QHBoxLayout(presetBox);
    presetBoxLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_currentPreset = new QLabel(presetBox);
    m_currentPreset->setObjectName(QStringLiteral("currentPresetWidget"));
    m_currentPreset->setTextFormat(Qt::PlainText);
    presetBoxLayout->addWidget(m_currentPreset);
    presetLayout->addWidget(presetBox);
    groupLayout->addLayout(presetLayout);

    auto* afterLayout = new QVBoxLayout;
    afterLayout->setObjectName(QStringLiteral("verticalLayout"));
    afterLayout->setSpacing(16);
    m_afterLabel = new QLabel(group);
    m_afterLabel->setObjectName(QStringLiteral("label_4"));
    m_afterLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    afterLayout->addWidget(m_afterLabel);
    m_deleteOriginals = new QRadioButton(group);
    m_deleteOriginals->setObjectName(QStringLiteral("deleteOriginals"));
    m_moveOriginals = new QRadioButton(group);
    m_moveOriginals->setObjectName(QStringLiteral("moveOriginals"));
    m_moveOriginals->setChecked(true);
    afterLayout->addWidget(m_deleteOriginals);
    afterLayout->addWidget(m_moveOriginals);
    groupLayout->addLayout(afterLayout);
    layout->addWidget(group);

    m_autoStart = new QCheckBox(this);
    m_autoStart->setObjectName(QStringLiteral("autoStartCheck"));
    m_showNotifications = new QCheckBox(this);
    m_showNotifications->setObjectName(QStringLiteral("showNotificationsCheck"));
    m_showNotifications->setChecked(true);
    layout->addWidget(m_autoStart);
    layout->addWidget(m_showNotifications);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout_5"));
    bottom->setSpacing(8);
    m_viewLog = new QPushButton(this);
    m_viewLog->setObjectName(QStringLiteral("viewLog"));
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    bottom->addWidget(m_viewLog);
    bottom->addStretch(1);
    bottom->addWidget(m_buttonBox);
    layout->addLayout(bottom);
    for (QWidget* widget : std::initializer_list<QWidget*> { m_deleteOriginals, m_moveOriginals, m_autoStart,
             m_showNotifications, m_viewLog, m_buttonBox }) {
        widget->setFocusPolicy(Qt::NoFocus);
    }

    m_openFolderAction = new QAction(this);
    auto* menu = new QMenu(m_browse);
    menu->addAction(m_openFolderAction);
    m_browse->setMenu(menu);
    connect(m_openFolderAction, &QAction::triggered, this, &WatchFolderSettingsDialog::OpenWatchFolder);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &WatchFolderSettingsDialog::Apply);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &WatchFolderSettingsDialog::Cancel);
    connect(m_folderBox, &QComboBox::editTextChanged, this, &WatchFolderSettingsDialog::OnDestinationChanged);
    connect(m_browse, &QToolButton::clicked, this, &WatchFolderSettingsDialog::OnBrowse);
    connect(m_viewLog, &QPushButton::clicked, this, &WatchFolderSettingsDialog::OnShowLogDialog);
    connect(m_showNotifications, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_settings) {
            m_settings->SetBool(Settings::watchFolderShowTrayMessages, checked);
        }
    });
    m_directoryMediator = new WatchFolderDirectoryMediator(this, this, m_settings, this);
    Retranslate();
}

WatchFolderSettingsDialog::~WatchFolderSettingsDialog() = default;

void WatchFolderSettingsDialog::Initialize(WatchFolder::WatchFolder* engine, QObject* presetSource)
{
    m_engine = engine;
    if (m_engine) {
        connect(m_engine, &WatchFolder::WatchFolder::LogUpdated, this, &WatchFolderSettingsDialog::OnLogUpdated);
    }
    if (presetSource && presetSource->metaObject()->indexOfSignal("CurrentPresetChanged(QListWidgetItem*)") >= 0) {
        connect(presetSource, SIGNAL(CurrentPresetChanged(QListWidgetItem*)), this,
            SLOT(OnPresetItemChanged(QListWidgetItem*)));
    }
}

void WatchFolderSettingsDialog::Retranslate()
{
    setWindowTitle(tr("Watch Folder"));
    m_label->setText(tr("Monitor selected folder for new media files to convert"));
    m_folderLabel->setText(tr("Select folder to watch:"));
    m_convertLabel->setText(tr("Convert to:"));
    m_afterLabel->setText(tr("After conversion is completed"));
    m_deleteOriginals->setText(tr("Delete original files"));
    m_moveOriginals->setText(tr("Move to \"Original files\" subfolder"));
    m_autoStart->setText(tr("Run automatically when the desktop session starts"));
    m_showNotifications->setText(tr("Show notifications in tray"));
    m_openFolderAction->setText(tr("Open watched folder"));
    m_browse->setAccessibleName(tr("Choose folder"));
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
    m_firstTime = path.isEmpty();
    m_openFolderAction->setEnabled(!path.isEmpty());
    const bool move = m_settings
        ? m_settings->GetBool(Settings::watchFolderMoveOriginals, Settings::watchFolderMoveOriginalsDefault)
        : Settings::watchFolderMoveOriginalsDefault;
    m_trayAtShow = m_settings
        ? m_settings->GetBool(Settings::watchFolderShowTrayMessages, Settings::watchFolderShowTrayMessagesDefault)
        : true;
    m_autoStartAtShow = WatchFolder::WatchFolderAutoStart(AutoStartName, m_autoStartFolder).IsRegistered();
    m_folderBox->blockSignals(true);
    m_folderBox->clear();
    for (const QString& entry : m_directoryMediator->GetHistory()) {
        if (!entry.isEmpty() && m_folderBox->findText(entry) < 0) {
            m_folderBox->addItem(entry);
        }
    }
    if (!path.isEmpty()) {
        m_directoryMediator->SelectDirectory(QDir::toNativeSeparators(path));
    }
    m_folderBox->setEditText(QDir::toNativeSeparators(path));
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
    const QString chosen = m_directoryMediator->GetDirectory();
    if (!chosen.isEmpty()) {
        m_folderBox->setEditText(chosen);
    }
}

void WatchFolderSettingsDialog::Apply()
{
    const QString path = QDir::toNativeSeparators(m_folderBox->currentText().trimmed());
    if (path.isEmpty()) {
        QToolTip::showText(m_folderBox->mapToGlobal(QPoint(0, 0)), tr("Please, enter the path to watch"), m_folderBox);
        return;
    }
    if (!m_directoryMediator->ValidateDirectory(path)) {
        return;
    }
    if (m_firstTime) {
        if (!ConfirmFirstStart()) {
            return;
        }
        m_firstTime = false;
    }
    m_directoryMediator->ApplyDirectory(path);
    m_directoryMediator->StoreDirectoryHistory();
    if (m_settings) {
        m_settings->SetString(Settings::watchFolderDirectory, path.toStdString());
        m_settings->SetBool(Settings::watchFolderMoveOriginals, m_moveOriginals->isChecked());
        m_settings->SetBool(Settings::watchFolderShowTrayMessages, m_showNotifications->isChecked());
    }
    SetAutoStart(m_autoStart->isChecked());
    accept();
}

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
    return Util::AlertBox::Exec(2, QString(), tr("The program in Watch Folder mode will be minimized to tray"),
               QMessageBox::Ok | QMessageBox::Cancel, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
        != QMessageBox::Cancel;
}

void WatchFolderSettingsDialog::SetAutoStart(bool on)
{
    WatchFolder::WatchFolderAutoStart entry(AutoStartName, m_autoStartFolder);
    if (on == entry.IsRegistered()) {
        return;
    }
    if (on) {
        entry.Register(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
            { QString::fromStdString(Settings::WatchFolderCommandLineKey) });
    } else {
        entry.Remove();
    }
}

void WatchFolderSettingsDialog::OnDestinationChanged(QString dest)
{
    m_autoStart->setEnabled(!dest.trimmed().isEmpty());
}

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
        m_settings->SetInt(Settings::watchFolderLogEntryes, 0);
    }
    emit ShowLog();
    UpdateViewLogText();
}

void WatchFolderSettingsDialog::UpdateViewLogText()
{
    const int entries = m_settings ? m_settings->GetInt(Settings::watchFolderLogEntryes, 0) : 0;
    m_viewLog->setText(entries < 1 ? tr("View Log") : tr("View Log (%1)").arg(entries));
}

void WatchFolderSettingsDialog::OnPresetItemChanged(QListWidgetItem* item)
{
    if (!item) {
        return;
    }
    const QVariant name = item->data(259);
    m_currentPreset->setText(name.isValid() ? name.toString() : item->text());
}

void WatchFolderSettingsDialog::ShowErrorMessage(const QString&, const QString& text)
{
    Util::AlertBox::Exec(1, QString(), text, QMessageBox::Ok, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace Zelmar

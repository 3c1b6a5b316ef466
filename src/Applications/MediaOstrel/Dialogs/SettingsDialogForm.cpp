/*
 * Creates the preferences dialog's widgets in code and gives them their texts. BuildForm lays out
 * three pages with small local helpers, stores the widgets in the form structure that m_ui points
 * to, and connects them to the dialog's slots last, so that setting the initial states does not
 * call the handlers. Retranslate fills in the captions and can be run again for another language,
 * but it needs the widgets, so BuildForm has to come first. The two also agree on the order of the
 * tabs and on the link between a label and its box, which is kept as the label's buddy.
 */
#include "Dialogs/SettingsDialog.h"
#include "Dialogs/SettingsDialogInternal.h"

#include "Zelmar/App/AccelerationHelper/AccelerationHelper.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/Settings.h"
#include "media/ProcessingSetup/ModuleOptions.h"
#include "stats/StatsFactory/IApplicationTracker.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <glog/logging.h>

#include <stdexcept>

namespace Zelmar {

using Proc::ImplNames;
namespace Acceleration = App::AccelerationHelper;

// Builds each page from top to bottom, so the order of the calls is the order on screen. Qt's
// parent ownership frees the widgets; the form only keeps plain pointers to them.
void SettingsDialog::BuildForm()
{
    setObjectName(QStringLiteral("SettingsDialog"));
    resize(450, 531);
    setMinimumWidth(450);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_5"));
    outer->setContentsMargins(31, 31, 31, 31);
    outer->setSpacing(0);
    Form& f = *m_ui;
    f.tabWidget = new QTabWidget(this);
    f.tabWidget->setObjectName(QStringLiteral("tabWidget"));
    f.tabWidget->setMinimumSize(300, 300);
    f.tabWidget->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(f.tabWidget);
    // The expanding spacer takes up spare height and keeps the buttons at the bottom edge.
    outer->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    f.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    f.buttonBox->setObjectName(QStringLiteral("buttonBox"));
    f.buttonBox->setFocusPolicy(Qt::NoFocus);
    // The buttons take no focus, so Enter is always OK and the look of the default stays on it.
    for (QAbstractButton* button : f.buttonBox->buttons()) {
        button->setFocusPolicy(Qt::NoFocus);
    }
    buttons->addWidget(f.buttonBox);
    outer->addLayout(buttons);

    // The frame has no parent yet. It gets one when addTab hands it to the tab widget near the end
    // of BuildForm.
    const auto page = [&](const char* name) {
        auto* frame = new QFrame;
        frame->setObjectName(QLatin1String(name));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->setSpacing(0);
        return frame;
    };
    const auto label = [](const char* name, QWidget* parent) {
        auto* text = new Details::OptionLabel(parent);
        text->setObjectName(QLatin1String(name));
        text->setWordWrap(true);
        return text;
    };
    // A row: a box without text of its own and the label that toggles it.
    const auto option = [&](QFrame* pageFrame, const char* frameName, const char* boxName, const char* labelName,
                            QCheckBox*& box, QLabel*& text) {
        // The box and text parameters are references to the form's own pointers, so building the
        // row also fills in the form. The page must already have a layout, because the row is
        // added to it.
        auto* row = new QFrame(pageFrame);
        row->setObjectName(QLatin1String(frameName));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        box = new QCheckBox(row);
        box->setObjectName(QLatin1String(boxName));
        box->setFocusPolicy(Qt::NoFocus);
        auto* optionLabel = label(labelName, row);
        // The buddy makes a mnemonic in the label's text act on the box, and Retranslate uses it
        // to find the box that belongs to a label.
        optionLabel->setBuddy(box);
        // Going through click() makes the box emit the same signals as a real click, and a
        // disabled box ignores it.
        connect(optionLabel, &Details::OptionLabel::clicked, box, &QCheckBox::click);
        text = optionLabel;
        layout->addWidget(box);
        layout->addWidget(text, 1);
        // The row is returned so that callers can add more widgets to its right end or hide it as
        // a whole.
        pageFrame->layout()->addWidget(row);
        return row;
    };

    // General.
    f.generalFrame = page("generalFrame");
    {
        // Built by hand because option() can only make rows with a check box.
        auto* row = new QFrame(f.generalFrame);
        row->setObjectName(QStringLiteral("languageFrame"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        f.languageLabel = new QLabel(row);
        f.languageLabel->setObjectName(QStringLiteral("languageLabel"));
        f.languageComboBox = new QComboBox(row);
        f.languageComboBox->setObjectName(QStringLiteral("languageComboBox"));
        f.languageComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        f.languageComboBox->setFocusPolicy(Qt::NoFocus);
        // QComboBox has no property of this name, so Qt stores it as a dynamic one; it matters
        // only to code that looks it up.
        f.languageComboBox->setProperty("widePopupEnabled", true);
        f.languageLabel->setBuddy(f.languageComboBox);
        layout->addWidget(f.languageLabel);
        layout->addWidget(f.languageComboBox, 1);
        f.generalFrame->layout()->addWidget(row);
    }
    option(f.generalFrame, "autoUpdateFrame", "autoUpdateCheckBox", "autoUpdateLabel", f.autoUpdateCheckBox,
        f.autoUpdateLabel);
    // The row and its comment label are separate children of the page, so both have to be hidden
    // below.
    QFrame* download = option(f.generalFrame, "autoDownloadUpdateFrame", "autoDownloadUpdateCheckBox",
        "autoDownloadUpdateLabel", f.autoDownloadUpdateCheckBox, f.autoDownloadUpdateLabel);
    f.autoDownloadUpdateComment = new QLabel(f.generalFrame);
    f.autoDownloadUpdateComment->setObjectName(QStringLiteral("autoDownloadUpdateComment"));
    f.autoDownloadUpdateComment->setWordWrap(true);
    f.generalFrame->layout()->addWidget(f.autoDownloadUpdateComment);
    // Nothing downloads updates in the background here, so the option is not offered.
    download->hide();
    f.autoDownloadUpdateComment->hide();
    QFrame* statistics = option(f.generalFrame, "statisticsFrame", "statisticsCheckBox", "statisticsLabel",
        f.statisticsCheckBox, f.statisticsLabel);
    // Added after the row was built, so it stands to the right of the consent text.
    f.statisticsLearnMore = new QLabel(statistics);
    f.statisticsLearnMore->setObjectName(QStringLiteral("statisticsLearnMore"));
    statistics->layout()->addWidget(f.statisticsLearnMore);
    QFrame* volume = option(f.generalFrame, "detectVolumeFrame", "detectVolumeCheckBox", "detectVolumeLabel",
        f.detectVolumeCheckBox, f.detectVolumeLabel);
    // The button shows only a question mark; its explanation is the tooltip set in Retranslate.
    f.lowVolumeInfo = new QPushButton(QStringLiteral("?"), volume);
    f.lowVolumeInfo->setObjectName(QStringLiteral("lowVolumeInfo"));
    f.lowVolumeInfo->setFixedSize(22, 22);
    volume->layout()->addWidget(f.lowVolumeInfo);
    option(f.generalFrame, "autoDetectFrame", "autoDetectCheckBox", "autoDetectLabel", f.autoDetectCheckBox,
        f.autoDetectLabel);
    option(f.generalFrame, "softwareOpenglFrame", "softwareOpenglCheckBox", "softwareOpenglLabel",
        f.softwareOpenglCheckBox, f.softwareOpenglLabel);
    option(f.generalFrame, "extendedLogsEnabledFrame", "extendedLogsEnabledCheckBox", "extendedLogsEnabledLabel",
        f.extendedLogsEnabledCheckBox, f.extendedLogsEnabledLabel);
    // The row itself is kept in the form here, so that box and label can be shown or hidden
    // together later.
    f.showTutorialFrame = option(f.generalFrame, "showTutorialFrame", "showTutorialCheckbox", "showTutorialLabel",
        f.showTutorialCheckbox, f.showTutorialLabel);
    // QLayout has no addStretch(), hence the cast, which holds because page() installs a
    // QVBoxLayout. The stretch has to come last: it fills the space below the rows and keeps them
    // together at the top.
    static_cast<QVBoxLayout*>(f.generalFrame->layout())->addStretch();

    // Convert.
    f.convertFrame = page("convertFrame");
    // This helper and the next read f.convertFrame when called, so the page must be created before
    // they are used.
    const auto heading = [&](const char* name) {
        auto* text = new QLabel(f.convertFrame);
        text->setObjectName(QLatin1String(name));
        f.convertFrame->layout()->addWidget(text);
        return text;
    };
    const auto line = [&](const char* name) {
        auto* separator = new QFrame(f.convertFrame);
        separator->setObjectName(QLatin1String(name));
        separator->setFixedHeight(1);
        separator->setFrameShape(QFrame::HLine);
        separator->setProperty("styleTag", QStringLiteral("horizontalSeparator"));
        f.convertFrame->layout()->addWidget(separator);
        return separator;
    };
    // Adds to the parent's layout, so the parent must have one already. The parent also decides
    // the group: radio buttons with the same parent exclude each other.
    const auto radio = [&](QWidget* parent, const char* name) {
        auto* button = new QRadioButton(parent);
        button->setObjectName(QLatin1String(name));
        parent->layout()->addWidget(button);
        return button;
    };
    f.convertLabel = heading("label");
    option(f.convertFrame, "multicoreFrame", "multicoreCheckBox", "multicoreLabel", f.multicoreCheckBox,
        f.multicoreLabel);
    f.label_2 = heading("label_2");
    f.fileOverwriteRadioButton = radio(f.convertFrame, "fileOverwriteRadioButton");
    f.fileAutoRenameRadioButton = radio(f.convertFrame, "fileAutoRenameRadioButton");
    // Matches the initial m_overwrite = false.
    f.fileAutoRenameRadioButton->setChecked(true);
    f.lineFirst = line("lineFirst");
    f.label_3 = heading("label_3");
    option(f.convertFrame, "openFolderFrame", "openFolderCheckBox", "openFolderLabel", f.openFolderCheckBox,
        f.openFolderLabel);
    option(f.convertFrame, "playSoundFrame", "playSoundCheckBox", "playSoundLabel", f.playSoundCheckBox,
        f.playSoundLabel);
    f.lineSecond = line("lineSecond");
    f.deinterlaceFrame = option(f.convertFrame, "deinterlaceFrame", "automaticDeinterlaceCheckbox",
        "automaticDeinterlaceLabel", f.automaticDeinterlaceCheckbox, f.automaticDeinterlaceLabel);
    // The deinterlace choices need a frame of their own. As children of convertFrame they would
    // form one group with the file name choices, and picking "Double fps" would clear "Overwrite
    // existing file".
    f.deinterlaceOptionsFrame = new QFrame(f.deinterlaceFrame);
    f.deinterlaceOptionsFrame->setObjectName(QStringLiteral("deinterlaceOptionsFrame"));
    // The result is not stored because the constructor installs the layout on the frame, which
    // then owns it. radio() relies on it in the next lines.
    new QVBoxLayout(f.deinterlaceOptionsFrame);
    f.standardDeinterlace = radio(f.deinterlaceOptionsFrame, "standardDeinterlace");
    f.doubleFpsDeinterlace = radio(f.deinterlaceOptionsFrame, "doubleFpsDeinterlace");
    f.doubleFpsDeinterlace->setChecked(true);
    // The row has a horizontal layout, so the choices appear beside the option's text and not
    // under it.
    f.deinterlaceFrame->layout()->addWidget(f.deinterlaceOptionsFrame);
    static_cast<QVBoxLayout*>(f.convertFrame->layout())->addStretch();

    // Acceleration.
    f.accelerationFrame = page("accelerationFrame");
    const auto picture = [](QWidget* parent, const char* name) {
        auto* image = new QLabel(parent);
        image->setObjectName(QLatin1String(name));
        image->setMinimumSize(48, 32);
        image->setBaseSize(56, 22);
        parent->layout()->addWidget(image);
        return image;
    };
    // Link labels are placed next to the option rows, not inside them, so hiding a row leaves its
    // link visible. LoadAcceleration therefore sets the visibility of both.
    const auto linkLabel = [](QFrame* parent, const char* name) {
        auto* link = new QLabel(parent);
        link->setObjectName(QLatin1String(name));
        link->setWordWrap(true);
        parent->layout()->addWidget(link);
        return link;
    };
    QFrame* lossless = option(f.accelerationFrame, "losslessConversionFrame", "losslessConversionCheckBox",
        "losslessConversionLabel", f.losslessConversionCheckBox, f.losslessConversionLabel);
    f.losslessConversionPicture = picture(lossless, "losslessConversionPicture");
    f.losslessConversionLinkLabel = linkLabel(f.accelerationFrame, "losslessConversionLinkLabel");
    // Holds the rows for the hardware vendors, apart from the lossless option above. It stands in
    // as the page for option(), which is why its layout is created first; the margins are zero
    // because the surrounding page already has its own.
    f.accelerationWidget = new QFrame(f.accelerationFrame);
    f.accelerationWidget->setObjectName(QStringLiteral("accelerationWidget"));
    auto* accelerationLayout = new QVBoxLayout(f.accelerationWidget);
    accelerationLayout->setContentsMargins(0, 0, 0, 0);
    f.accelerationFrame->layout()->addWidget(f.accelerationWidget);
    QFrame* intelHw = option(f.accelerationWidget, "intelHWConversionFrame", "intelHWConversionCheckBox",
        "intelHWConversionLabel", f.intelHWConversionCheckBox, f.intelHWConversionLabel);
    f.intelHWConversionPicture = picture(intelHw, "intelHWConversionPicture");
    // LoadAcceleration hides this row whatever the factory offers.
    QFrame* intelSw = option(f.accelerationWidget, "intelSWConversionFrame", "intelSWConversionCheckBox",
        "intelSWConversionLabel", f.intelSWConversionCheckBox, f.intelSWConversionLabel);
    f.intelSWConversionPicture = picture(intelSw, "intelSWConversionPicture");
    f.intelMediaConversionLinkLabel = linkLabel(f.accelerationWidget, "intelMediaConversionLinkLabel");
    QFrame* amd = option(f.accelerationWidget, "amdConversionFrame", "amdConversionCheckBox", "amdConversionLabel",
        f.amdConversionCheckBox, f.amdConversionLabel);
    f.amdConversionPicture = picture(amd, "amdConversionPicture");
    f.amdConversionLinkLabel = linkLabel(f.accelerationWidget, "amdConversionLinkLabel");
    // One row for both NVENC and NVDEC.
    QFrame* nvidia = option(f.accelerationWidget, "nvidiaConversionFrame", "nvidiaConversionCheckBox",
        "nvidiaConversionLabel", f.nvidiaConversionCheckBox, f.nvidiaConversionLabel);
    f.nvidiaConversionPicture = picture(nvidia, "nvidiaConversionPicture");
    f.nvidiaConversionLinkLabel = linkLabel(f.accelerationWidget, "nvidiaConversionLinkLabel");
    static_cast<QVBoxLayout*>(f.accelerationFrame->layout())->addStretch();

    // The order must match the Tab enum (0 General, 1 Convert, 2 Acceleration), because
    // Retranslate and OnCurrentIndexChanged go by index. The titles stay empty until Retranslate
    // sets them.
    f.tabWidget->addTab(f.generalFrame, QString());
    f.tabWidget->addTab(f.convertFrame, QString());
    f.tabWidget->addTab(f.accelerationFrame, QString());
    // Done before currentChanged is connected, so choosing the first page does not run
    // OnCurrentIndexChanged.
    f.tabWidget->setCurrentWidget(f.convertFrame);

    connect(f.multicoreCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnMultiCoreSupportChanged);
    connect(f.openFolderCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnOpenFolderChanged);
    connect(f.detectVolumeCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnDetectVolumeChanged);
    connect(f.playSoundCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnPlaySoundChanged);
    connect(f.losslessConversionCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnLosslessConversionChanged);
    connect(f.automaticDeinterlaceCheckbox, &QCheckBox::toggled, this, &SettingsDialog::OnAutoDeinterlaceChanged);
    connect(f.autoUpdateCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnAutoUpdateChanged);
    connect(f.statisticsCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnSendStatisticsChanged);
    connect(f.autoDetectCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnAutoDetectChanged);
    // One of the two radio buttons is enough: they exclude each other, so choosing automatic
    // renaming makes this one emit toggled(false).
    connect(f.fileOverwriteRadioButton, &QRadioButton::toggled, this, &SettingsDialog::OnOverwriteChanged);
    connect(f.autoDownloadUpdateCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnAutoDownloadUpdateChanged);
    connect(f.extendedLogsEnabledCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnExtendedLogsChanged);
    // OK goes to the dialog's own slot and not straight to QDialog::accept(), so the options can
    // be stored first.
    connect(f.buttonBox, &QDialogButtonBox::accepted, this, &SettingsDialog::OnOKButtonClicked);
    // Escape ends up in the same reject(), since QDialog calls it for that key.
    connect(f.buttonBox, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    // A box shown partly checked becomes an ordinary two-state box at its first change.
    for (QCheckBox* box : { f.nvidiaConversionCheckBox, f.intelHWConversionCheckBox, f.amdConversionCheckBox,
             f.intelSWConversionCheckBox }) {
        // The box is captured by value, because the loop variable is gone by the time the signal
        // arrives.
        connect(box, &QCheckBox::stateChanged, this, [this, box] { DisableTristateForCheckBox(box); });
    }
    connect(f.tabWidget, &QTabWidget::currentChanged, this, &SettingsDialog::OnCurrentIndexChanged);
}

// Sets every caption anew from tr(), so running it again after a change of language replaces the
// old texts and leaves the options themselves alone.
void SettingsDialog::Retranslate()
{
    Form& f = *m_ui;
    setWindowTitle(tr("Preferences"));
    // The indexes are those of the Tab enum.
    f.tabWidget->setTabText(0, tr("General"));
    f.tabWidget->setTabText(1, tr("Convert"));
    f.tabWidget->setTabText(2, tr("Acceleration"));
    f.languageLabel->setText(tr("Language:"));
    // The ampersand marks the mnemonic letter, here "u", which reaches the check box through the
    // label's buddy.
    f.autoUpdateLabel->setText(tr("Automatically check for &updates"));
    f.autoDownloadUpdateLabel->setText(tr("Download updates in the background"));
    f.autoDownloadUpdateComment->setText(tr("We will notify you when the updates are ready to be installed"));
    // Without a configured recipient the consent text still names a receiver, in general words.
    const QString recipient = m_services.statisticsRecipient.isEmpty() ? tr("the developers") : m_services.statisticsRecipient;
    f.statisticsLabel->setText(tr("I give consent to send anonymous usage stats to %1").arg(recipient));
    f.detectVolumeLabel->setText(tr("Detect low volume in files"));
    f.lowVolumeInfo->setToolTip(tr("<b>You will be notified if a file is too quiet.</b><br>Disabling this option can "
                                   "speed up opening several files at once."));
    // Without this a screen reader would have only the question mark to read out.
    f.lowVolumeInfo->setAccessibleName(tr("About low volume detection"));
    f.autoDetectLabel->setText(tr("Auto-Detect devices, connected to USB"));
    f.softwareOpenglLabel->setText(tr("Use software OpenGL"));
    f.extendedLogsEnabledLabel->setText(tr("Extended logs"));
    f.showTutorialLabel->setText(tr("Show tutorial"));
    f.convertLabel->setText(tr("Convert:"));
    f.multicoreLabel->setText(tr("Enable &multi-core support"));
    f.label_2->setText(tr("Output file name:"));
    f.fileOverwriteRadioButton->setText(tr("Overwrite existing file"));
    f.fileAutoRenameRadioButton->setText(tr("Automatically rename files"));
    f.label_3->setText(tr("After conversion:"));
    f.openFolderLabel->setText(tr("Open output folder"));
    f.playSoundLabel->setText(tr("Play notification sound"));
    f.automaticDeinterlaceLabel->setText(tr("Enable automatic &deinterlace"));
    f.standardDeinterlace->setText(tr("Standard"));
    f.doubleFpsDeinterlace->setText(tr("Double fps"));
    f.losslessConversionLabel->setText(tr("Enable High Speed &Lossless conversion"));
    f.intelHWConversionLabel->setText(tr("Enable Intel® &hardware acceleration"));
    f.intelSWConversionLabel->setText(tr("Enable Intel® &software acceleration"));
    f.amdConversionLabel->setText(tr("Enable &AMD acceleration"));
    f.nvidiaConversionLabel->setText(tr("Enable NVIDIA &GPU acceleration"));
    // The option boxes carry no text; screen readers name them after their labels.
    for (QLabel* text : findChildren<QLabel*>()) {
        // Runs after the texts are set, since it copies them. The cast gives null for labels
        // without a buddy and for the language label, whose buddy is a combo box, so both are
        // skipped. The mnemonic mark is taken out: "Enable &multi-core support" becomes "Enable
        // multi-core support".
        if (auto* box = qobject_cast<QCheckBox*>(text->buddy())) {
            box->setAccessibleName(QString(text->text()).remove(QLatin1Char('&')));
        }
    }
    // The button box supplies the captions of its standard buttons, so only the object names and
    // the default are set here.
    if (QPushButton* ok = f.buttonBox->button(QDialogButtonBox::Ok)) {
        ok->setObjectName(QStringLiteral("okButton"));
        // Enter confirms, wherever the focus is.
        ok->setDefault(true);
    }
    if (QPushButton* cancel = f.buttonBox->button(QDialogButtonBox::Cancel)) {
        cancel->setObjectName(QStringLiteral("cancelButton"));
    }
}

} // namespace Zelmar

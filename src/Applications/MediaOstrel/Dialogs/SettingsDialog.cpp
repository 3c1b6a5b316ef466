#include "Dialogs/SettingsDialog.h"

#include "ExtendedLogging.h"
#include "Statistics/AppLaunchCounter.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/Localization/LocalizationManager.h"
#include "app/SettingsStore/SettingsManagers.h"
#include "Zelmar/App/AccelerationHelper/AccelerationHelper.h"
#include "media/CodecPolicy/CodecPolicyController.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/OstrelCore/Settings.h"
#include "media/ProcessingCore/Acceleration.h"
#include "media/ProcessingCore/CoreManager.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolTip>

#include <glog/logging.h>

#include <stdexcept>

namespace Zelmar {

using Proc::ImplNames;
namespace Acceleration = App::AccelerationHelper;

void Details::OptionLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit clicked();
    }
}

namespace {

const char* const AutoUpdateKey = "autoUpdate";
const char* const SendStatisticsKey = "sendStatistics";
const char* const LocaleKey = "locale";
constexpr int SoftwareImplementation = 1;

void LogDriverUpdateNeeded()
{
    LOG(INFO) << "It is necessary to update the driver for the NVIDIA graphics card "
              << "IFormatCodecVideo: NVENC";
}

} // namespace

SettingsDialogServices SettingsDialogServices::FromApplication()
{
    SettingsDialogServices services;
    App::Application* application = App::Application::Instance();
    if (application) {
        services.applicationSettings = application->GetSettingsManager();
        services.productSettings = application->GetProductSettingsManager();
        services.lookAndFeel = application->GetLookAndFeel();
        services.links = application->GetLinksManager();
        if (auto customization = application->GetCustomizationManager()) {
            services.statisticsRecipient = QString::fromStdString(customization->GetOrganizationPresentableName());
        }
    }
    Core::CoreManager& core = Core::CoreManager::Instance();
    services.encoderPolicy = core.GetEncoderPolicy();
    services.decoderPolicy = core.GetDecoderPolicy();
    services.codecFactory = [] { return Core::CoreManager::Instance().GetCodecFactory(); };
    services.applyPolicies = [](const boost::intrusive_ptr<Proc::IPolicyEx>& encoder,
                                 const boost::intrusive_ptr<Proc::IPolicyEx>& decoder) {
        Core::CoreManager::Instance().SetDecoderPolicy(decoder);
        Core::CoreManager::Instance().SetEncoderPolicy(encoder);
    };
    services.launchCount = []() -> std::int64_t {
        try {
            return Ostrel::AppLaunchCounter::GetInstance().GetTotalLaunchCount();
        } catch (const std::exception&) {
            return 0;
        }
    };
    services.softwareOpenglActive = [] {
        const QByteArray value = qgetenv("LIBGL_ALWAYS_SOFTWARE");
        return value == "1";
    };
    services.setExtendedLogging = &Ostrel::SetExtendedLogging;
    services.setStatisticsConsent = [](bool allowed) {
        if (App::Application* app = App::Application::Instance()) {
            if (auto tracker = app->GetGeneralTracker()) {
                tracker->SetSendingAllowed(allowed);
            }
        }
    };
    return services;
}

// The widgets of the dialog, by the names the style sheets and tests use.
struct SettingsDialog::Form {
    QTabWidget* tabWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QFrame* generalFrame = nullptr;
    QFrame* convertFrame = nullptr;
    QFrame* accelerationFrame = nullptr;
    QLabel* languageLabel = nullptr;
    QComboBox* languageComboBox = nullptr;
    QCheckBox* autoUpdateCheckBox = nullptr;
    QLabel* autoUpdateLabel = nullptr;
    QCheckBox* autoDownloadUpdateCheckBox = nullptr;
    QLabel* autoDownloadUpdateLabel = nullptr;
    QLabel* autoDownloadUpdateComment = nullptr;
    QCheckBox* statisticsCheckBox = nullptr;
    QLabel* statisticsLabel = nullptr;
    QLabel* statisticsLearnMore = nullptr;
    QCheckBox* detectVolumeCheckBox = nullptr;
    QLabel* detectVolumeLabel = nullptr;
    QPushButton* lowVolumeInfo = nullptr;
    QCheckBox* autoDetectCheckBox = nullptr;
    QLabel* autoDetectLabel = nullptr;
    QCheckBox* softwareOpenglCheckBox = nullptr;
    QLabel* softwareOpenglLabel = nullptr;
    QCheckBox* extendedLogsEnabledCheckBox = nullptr;
    QLabel* extendedLogsEnabledLabel = nullptr;
    QFrame* showTutorialFrame = nullptr;
    QCheckBox* showTutorialCheckbox = nullptr;
    QLabel* showTutorialLabel = nullptr;

    QLabel* convertLabel = nullptr;
    QCheckBox* multicoreCheckBox = nullptr;
    QLabel* multicoreLabel = nullptr;
    QLabel* label_2 = nullptr;
    QRadioButton* fileOverwriteRadioButton = nullptr;
    QRadioButton* fileAutoRenameRadioButton = nullptr;
    QFrame* lineFirst = nullptr;
    QLabel* label_3 = nullptr;
    QCheckBox* openFolderCheckBox = nullptr;
    QLabel* openFolderLabel = nullptr;
    QCheckBox* playSoundCheckBox = nullptr;
    QLabel* playSoundLabel = nullptr;
    QFrame* lineSecond = nullptr;
    QFrame* deinterlaceFrame = nullptr;
    QCheckBox* automaticDeinterlaceCheckbox = nullptr;
    QLabel* automaticDeinterlaceLabel = nullptr;
    QFrame* deinterlaceOptionsFrame = nullptr;
    QRadioButton* standardDeinterlace = nullptr;
    QRadioButton* doubleFpsDeinterlace = nullptr;

    QCheckBox* losslessConversionCheckBox = nullptr;
    QLabel* losslessConversionLabel = nullptr;
    QLabel* losslessConversionPicture = nullptr;
    QLabel* losslessConversionLinkLabel = nullptr;
    QFrame* accelerationWidget = nullptr;
    QCheckBox* intelHWConversionCheckBox = nullptr;
    QLabel* intelHWConversionLabel = nullptr;
    QLabel* intelHWConversionPicture = nullptr;
    QCheckBox* intelSWConversionCheckBox = nullptr;
    QLabel* intelSWConversionLabel = nullptr;
    QLabel* intelSWConversionPicture = nullptr;
    QLabel* intelMediaConversionLinkLabel = nullptr;
    QCheckBox* amdConversionCheckBox = nullptr;
    QLabel* amdConversionLabel = nullptr;
    QLabel* amdConversionPicture = nullptr;
    QLabel* amdConversionLinkLabel = nullptr;
    QCheckBox* nvidiaConversionCheckBox = nullptr;
    QLabel* nvidiaConversionLabel = nullptr;
    QLabel* nvidiaConversionPicture = nullptr;
    QLabel* nvidiaConversionLinkLabel = nullptr;
};

// What the policies held before this showing of the dialog touched them.
struct SettingsDialog::PolicySnapshot {
    std::map<Proc::IPolicyEx::ImplementationKey, bool> encoder;
    std::map<Proc::IPolicyEx::ImplementationKey, bool> decoder;
};

SettingsDialog::SettingsDialog(QWidget* parent)
    : SettingsDialog(SettingsDialogServices::FromApplication(), parent)
{
}

SettingsDialog::SettingsDialog(SettingsDialogServices services, QWidget* parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_ui(std::make_unique<Form>())
    , m_encoderPolicy(m_services.encoderPolicy)
    , m_decoderPolicy(m_services.decoderPolicy)
{
    BuildForm();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        fusion->setParent(this);
        setStyle(fusion);
    }
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_ui->lowVolumeInfo, &QPushButton::clicked, this, [this] {
        QToolTip::showText(m_ui->lowVolumeInfo->mapToGlobal(QPoint(0, 0)), m_ui->lowVolumeInfo->toolTip());
    });
    m_timer.setSingleShot(true);
    LoadSettings(GeneralTab);
    Util::ApplyWidgetStyle(m_ui->lowVolumeInfo, QStringLiteral("helpButton"), "styleHint");
    Retranslate();
}

SettingsDialog::~SettingsDialog() = default;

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
        auto* row = new QFrame(pageFrame);
        row->setObjectName(QLatin1String(frameName));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        box = new QCheckBox(row);
        box->setObjectName(QLatin1String(boxName));
        box->setFocusPolicy(Qt::NoFocus);
        auto* optionLabel = label(labelName, row);
        optionLabel->setBuddy(box);
        connect(optionLabel, &Details::OptionLabel::clicked, box, &QCheckBox::click);
        text = optionLabel;
        layout->addWidget(box);
        layout->addWidget(text, 1);
        pageFrame->layout()->addWidget(row);
        return row;
    };

    // General.
    f.generalFrame = page("generalFrame");
    {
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
        f.languageComboBox->setProperty("widePopupEnabled", true);
        f.languageLabel->setBuddy(f.languageComboBox);
        layout->addWidget(f.languageLabel);
        layout->addWidget(f.languageComboBox, 1);
        f.generalFrame->layout()->addWidget(row);
    }
    option(f.generalFrame, "autoUpdateFrame", "autoUpdateCheckBox", "autoUpdateLabel", f.autoUpdateCheckBox,
        f.autoUpdateLabel);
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
    f.statisticsLearnMore = new QLabel(statistics);
    f.statisticsLearnMore->setObjectName(QStringLiteral("statisticsLearnMore"));
    statistics->layout()->addWidget(f.statisticsLearnMore);
    QFrame* volume = option(f.generalFrame, "detectVolumeFrame", "detectVolumeCheckBox", "detectVolumeLabel",
        f.detectVolumeCheckBox, f.detectVolumeLabel);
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
    f.showTutorialFrame = option(f.generalFrame, "showTutorialFrame", "showTutorialCheckbox", "showTutorialLabel",
        f.showTutorialCheckbox, f.showTutorialLabel);
    static_cast<QVBoxLayout*>(f.generalFrame->layout())->addStretch();

    // Convert.
    f.convertFrame = page("convertFrame");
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
    f.deinterlaceOptionsFrame = new QFrame(f.deinterlaceFrame);
    f.deinterlaceOptionsFrame->setObjectName(QStringLiteral("deinterlaceOptionsFrame"));
    new QVBoxLayout(f.deinterlaceOptionsFrame);
    f.standardDeinterlace = radio(f.deinterlaceOptionsFrame, "standardDeinterlace");
    f.doubleFpsDeinterlace = radio(f.deinterlaceOptionsFrame, "doubleFpsDeinterlace");
    f.doubleFpsDeinterlace->setChecked(true);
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
    f.accelerationWidget = new QFrame(f.accelerationFrame);
    f.accelerationWidget->setObjectName(QStringLiteral("accelerationWidget"));
    auto* accelerationLayout = new QVBoxLayout(f.accelerationWidget);
    accelerationLayout->setContentsMargins(0, 0, 0, 0);
    f.accelerationFrame->layout()->addWidget(f.accelerationWidget);
    QFrame* intelHw = option(f.accelerationWidget, "intelHWConversionFrame", "intelHWConversionCheckBox",
        "intelHWConversionLabel", f.intelHWConversionCheckBox, f.intelHWConversionLabel);
    f.intelHWConversionPicture = picture(intelHw, "intelHWConversionPicture");
    QFrame* intelSw = option(f.accelerationWidget, "intelSWConversionFrame", "intelSWConversionCheckBox",
        "intelSWConversionLabel", f.intelSWConversionCheckBox, f.intelSWConversionLabel);
    f.intelSWConversionPicture = picture(intelSw, "intelSWConversionPicture");
    f.intelMediaConversionLinkLabel = linkLabel(f.accelerationWidget, "intelMediaConversionLinkLabel");
    QFrame* amd = option(f.accelerationWidget, "amdConversionFrame", "amdConversionCheckBox", "amdConversionLabel",
        f.amdConversionCheckBox, f.amdConversionLabel);
    f.amdConversionPicture = picture(amd, "amdConversionPicture");
    f.amdConversionLinkLabel = linkLabel(f.accelerationWidget, "amdConversionLinkLabel");
    QFrame* nvidia = option(f.accelerationWidget, "nvidiaConversionFrame", "nvidiaConversionCheckBox",
        "nvidiaConversionLabel", f.nvidiaConversionCheckBox, f.nvidiaConversionLabel);
    f.nvidiaConversionPicture = picture(nvidia, "nvidiaConversionPicture");
    f.nvidiaConversionLinkLabel = linkLabel(f.accelerationWidget, "nvidiaConversionLinkLabel");
    static_cast<QVBoxLayout*>(f.accelerationFrame->layout())->addStretch();

    f.tabWidget->addTab(f.generalFrame, QString());
    f.tabWidget->addTab(f.convertFrame, QString());
    f.tabWidget->addTab(f.accelerationFrame, QString());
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
    connect(f.fileOverwriteRadioButton, &QRadioButton::toggled, this, &SettingsDialog::OnOverwriteChanged);
    connect(f.autoDownloadUpdateCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnAutoDownloadUpdateChanged);
    connect(f.extendedLogsEnabledCheckBox, &QCheckBox::toggled, this, &SettingsDialog::OnExtendedLogsChanged);
    connect(f.buttonBox, &QDialogButtonBox::accepted, this, &SettingsDialog::OnOKButtonClicked);
    connect(f.buttonBox, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    // A box shown partly checked becomes an ordinary two-state box at its first change.
    for (QCheckBox* box : { f.nvidiaConversionCheckBox, f.intelHWConversionCheckBox, f.amdConversionCheckBox,
             f.intelSWConversionCheckBox }) {
        connect(box, &QCheckBox::stateChanged, this, [this, box] { DisableTristateForCheckBox(box); });
    }
    connect(f.tabWidget, &QTabWidget::currentChanged, this, &SettingsDialog::OnCurrentIndexChanged);
}

void SettingsDialog::Retranslate()
{
    Form& f = *m_ui;
    setWindowTitle(tr("Preferences"));
    f.tabWidget->setTabText(0, tr("General"));
    f.tabWidget->setTabText(1, tr("Convert"));
    f.tabWidget->setTabText(2, tr("Acceleration"));
    f.languageLabel->setText(tr("Language:"));
    f.autoUpdateLabel->setText(tr("Automatically check for &updates"));
    f.autoDownloadUpdateLabel->setText(tr("Download updates in the background"));
    f.autoDownloadUpdateComment->setText(tr("We will notify you when the updates are ready to be installed"));
    const QString recipient = m_services.statisticsRecipient.isEmpty() ? tr("the developers") : m_services.statisticsRecipient;
    f.statisticsLabel->setText(tr("I give consent to send anonymous usage stats to %1").arg(recipient));
    f.detectVolumeLabel->setText(tr("Detect low volume in files"));
    f.lowVolumeInfo->setToolTip(tr("<b>You will be notified if a file is too quiet.</b><br>Disabling this option can "
                                   "speed up opening several files at once."));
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
        if (auto* box = qobject_cast<QCheckBox*>(text->buddy())) {
            box->setAccessibleName(QString(text->text()).remove(QLatin1Char('&')));
        }
    }
    if (QPushButton* ok = f.buttonBox->button(QDialogButtonBox::Ok)) {
        ok->setObjectName(QStringLiteral("okButton"));
        // Enter confirms, wherever the focus is.
        ok->setDefault(true);
    }
    if (QPushButton* cancel = f.buttonBox->button(QDialogButtonBox::Cancel)) {
        cancel->setObjectName(QStringLiteral("cancelButton"));
    }
}

void SettingsDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        SetLinks();
    }
    QDialog::changeEvent(event);
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    m_timer.start(0);
    QDialog::showEvent(event);
}

bool SettingsDialog::Bool(const std::string& key, bool defaultValue) const
{
    return m_services.applicationSettings ? m_services.applicationSettings->GetBool(key, defaultValue) : defaultValue;
}

void SettingsDialog::SetBool(const std::string& key, bool value)
{
    if (m_services.applicationSettings) {
        m_services.applicationSettings->SetBool(key, value);
    }
}

bool SettingsDialog::ProductBool(const std::string& key, bool defaultValue) const
{
    return m_services.productSettings ? m_services.productSettings->GetBool(key, defaultValue) : defaultValue;
}

void SettingsDialog::LoadSettings(int tab)
{
    Form& f = *m_ui;
    QFrame* pages[] = { f.generalFrame, f.convertFrame, f.accelerationFrame };
    f.tabWidget->setCurrentWidget(tab >= 0 && tab <= 2 ? pages[tab] : f.generalFrame);
    m_closeActionChanged = false;
    RememberPolicies();

    // Options that nothing in this program acts on stay out of sight.
    f.convertLabel->hide();
    f.multicoreCheckBox->parentWidget()->hide();
    f.deinterlaceFrame->hide();
    f.lineSecond->hide();
    f.accelerationWidget->show();

    m_softwareOpenGLAtLoad = m_services.softwareOpenglActive && m_services.softwareOpenglActive();
    f.softwareOpenglCheckBox->setChecked(m_softwareOpenGLAtLoad);

    namespace S = Settings;
    m_multiCore = Bool(S::enableMultiCoreSupport, S::enableMultiCoreSupportDefault);
    m_overwrite = Bool(S::overWriteExistingFiles, S::overWriteExistingFilesDefault);
    m_openFolder = Bool(S::openFoldersAfterConversion, S::openFoldersAfterConversionDefault);
    m_playSound = Bool(S::playSoundAfterConversion, S::playSoundAfterConversionDefault);
    m_lossless = Bool(S::losslessConversion, S::losslessConversionDefault);
    m_detectVolume = Bool(S::detectLowVolume, S::detectLowVolumeDefault);
    m_autoDetect = Bool(S::deviceAutoDetect, S::deviceAutoDetectDefault);
    m_walkthrough = Bool(S::walkthroughEnabled, S::walkthroughEnabledDefault);
    m_extendedLogs = Bool(S::extendedLogsEnabled, S::extendedLogsEnabledDefault);
    m_autoDeinterlace = Bool(S::enableAutoDeinterlace, S::enableAutoDeinterlaceDefault);
    m_deinterlaceMethod = m_services.applicationSettings
        ? m_services.applicationSettings->GetString(S::deinterlaceMethod, S::deinterlaceMethodDefault)
        : S::deinterlaceMethodDefault;
    m_watchFolderOnClose = (m_services.applicationSettings
                                   ? m_services.applicationSettings->GetInt(S::selectedCloseAction, S::selectedCloseActionDefault)
                                   : S::selectedCloseActionDefault)
        == 0;
    m_autoUpdate = ProductBool(AutoUpdateKey, true);
    m_sendStatistics = ProductBool(SendStatisticsKey, true);
    UpdateTutorialOption();
    FillLanguages();

    // Setting a box runs its slot, which copies the value into the field it came from.
    f.multicoreCheckBox->setChecked(m_multiCore);
    f.fileOverwriteRadioButton->setChecked(m_overwrite);
    f.fileAutoRenameRadioButton->setChecked(!m_overwrite);
    f.openFolderCheckBox->setChecked(m_openFolder);
    f.detectVolumeCheckBox->setChecked(m_detectVolume);
    f.playSoundCheckBox->setChecked(m_playSound);
    f.losslessConversionCheckBox->setChecked(m_lossless);
    f.extendedLogsEnabledCheckBox->setChecked(m_extendedLogs);
    UpdateTutorialOption();

    LoadAcceleration();
    SetLinks();

    f.deinterlaceOptionsFrame->setEnabled(m_autoDeinterlace);
    f.automaticDeinterlaceCheckbox->setChecked(m_autoDeinterlace);
    if (m_deinterlaceMethod == S::deinterlaceMethodStandard) {
        f.standardDeinterlace->setChecked(true);
    } else if (m_deinterlaceMethod == S::deinterlaceMethodDoubleFps) {
        f.doubleFpsDeinterlace->setChecked(true);
    }
    const bool autoDownload = m_autoDownloadUpdate;
    const bool autoUpdate = m_autoUpdate;
    f.autoDownloadUpdateCheckBox->setChecked(autoDownload);
    f.autoUpdateCheckBox->setChecked(autoUpdate);
    m_autoUpdate = autoUpdate;
    f.statisticsCheckBox->setChecked(m_sendStatistics);
    f.autoDetectCheckBox->setChecked(m_autoDetect);
    f.extendedLogsEnabledCheckBox->setChecked(m_extendedLogs);
    f.autoDownloadUpdateCheckBox->setEnabled(m_autoUpdate);
    f.autoDownloadUpdateLabel->setEnabled(m_autoUpdate);

    Util::ApplyWidgetStyle(f.buttonBox->button(QDialogButtonBox::Ok), QStringLiteral("activeButton"), "styleHint");
    Util::ApplyWidgetStyle(f.buttonBox->button(QDialogButtonBox::Cancel), QStringLiteral("rejectButton"), "styleHint");
    adjustSize();
}

void SettingsDialog::ForEachCodec(
    const std::string& implName, bool encoders, const std::function<void(const std::string&)>& action) const
{
    const auto factory = m_services.codecFactory ? m_services.codecFactory() : nullptr;
    if (!factory) {
        return;
    }
    for (const std::string& codec : encoders ? factory->GetEncoders(implName, 0) : factory->GetDecoders(implName, 0)) {
        action(codec);
    }
}

int SettingsDialog::EncoderStateOfQsv() const
{
    int total = 0;
    int enabled = 0;
    ForEachCodec(ImplNames::QSV, true, [&](const std::string& codec) {
        ++total;
        if (m_encoderPolicy && !m_encoderPolicy->IsImplementationDisabled(codec, ImplNames::QSV)) {
            ++enabled;
        }
    });
    if (total == 0 || enabled == 0) {
        return 0;
    }
    return enabled == total ? 2 : 1;
}

void SettingsDialog::LoadAcceleration()
{
    Form& f = *m_ui;
    const auto factory = m_services.codecFactory ? m_services.codecFactory() : nullptr;
    const auto codecs = [&](const std::string& impl) {
        return factory && Acceleration::Details::HasCodecsForImplementation(*factory, impl);
    };
    const auto impl = [&](const std::string& name) {
        return factory && Acceleration::Details::HasImplementation(*factory, name);
    };
    const auto state = [&](const std::string& name) {
        return factory && m_encoderPolicy && m_decoderPolicy
            ? Acceleration::Details::GetImplementationState(*factory, name, *m_encoderPolicy, *m_decoderPolicy)
            : 0;
    };
    if (Acceleration::NeedToUpdateDriver(ImplNames::NVENC) && m_driverWarningPending && codecs(ImplNames::NVENC)
        && m_encoderPolicy) {
        ForEachCodec(ImplNames::NVENC, true,
            [&](const std::string& codec) { m_encoderPolicy->SetImplementationDisabled(codec, ImplNames::NVENC, true); });
    }
    if (codecs(ImplNames::NVDEC) && m_decoderPolicy) {
        const bool on = state(ImplNames::NVDEC) != 0;
        ForEachCodec(ImplNames::NVDEC, false,
            [&](const std::string& codec) { m_decoderPolicy->SetImplementationDisabled(codec, ImplNames::NVDEC, !on); });
    }

    const bool nvenc = codecs(ImplNames::NVENC);
    const bool nvdec = codecs(ImplNames::NVDEC);
    const bool qsv = codecs(ImplNames::QSV);
    const bool amf = codecs(ImplNames::AMF);
    f.nvidiaConversionCheckBox->setCheckState(Qt::Unchecked);
    f.nvidiaConversionCheckBox->setEnabled(nvenc || nvdec);
    f.nvidiaConversionLabel->setEnabled(nvenc || nvdec);
    f.intelHWConversionCheckBox->setEnabled(qsv);
    f.intelHWConversionLabel->setEnabled(qsv);
    f.amdConversionCheckBox->setEnabled(amf);
    f.amdConversionLabel->setEnabled(amf);

    const bool hasNvidia = impl(ImplNames::NVENC) || impl(ImplNames::NVDEC);
    f.nvidiaConversionCheckBox->parentWidget()->setVisible(hasNvidia);
    f.nvidiaConversionLinkLabel->setVisible(hasNvidia);
    const bool hasIntel = impl(ImplNames::QSV);
    f.intelHWConversionCheckBox->parentWidget()->setVisible(hasIntel);
    f.intelMediaConversionLinkLabel->setVisible(hasIntel);
    const bool hasAmd = impl(ImplNames::AMF);
    f.amdConversionCheckBox->parentWidget()->setVisible(hasAmd);
    f.amdConversionLinkLabel->setVisible(hasAmd);
    f.intelSWConversionCheckBox->parentWidget()->hide();

    const auto checkState = [](int value) {
        return value == 2 ? Qt::Checked : value == 1 ? Qt::PartiallyChecked : Qt::Unchecked;
    };
    // Partly enabled shows as a third state until the user decides.
    const auto show = [&](QCheckBox* box, int value) {
        box->setTristate(value == 1);
        box->setCheckState(checkState(value));
    };
    if (qsv) {
        show(f.intelHWConversionCheckBox, EncoderStateOfQsv());
    }
    if (amf) {
        show(f.amdConversionCheckBox, state(ImplNames::AMF));
    }
    if (nvenc) {
        show(f.nvidiaConversionCheckBox, state(ImplNames::NVENC));
    } else if (nvdec) {
        show(f.nvidiaConversionCheckBox, state(ImplNames::NVDEC));
    }

    m_accelerationBoxes.clear();
    if (nvenc) {
        m_accelerationBoxes[ImplNames::NVENC] = f.nvidiaConversionCheckBox;
    } else if (nvdec) {
        m_accelerationBoxes[ImplNames::NVDEC] = f.nvidiaConversionCheckBox;
    }
    if (hasIntel) {
        m_accelerationBoxes[ImplNames::QSV] = f.intelHWConversionCheckBox;
    }
    if (hasAmd) {
        m_accelerationBoxes[ImplNames::AMF] = f.amdConversionCheckBox;
    }
}

QString SettingsDialog::Url(int key) const
{
    return m_services.links ? m_services.links->GetUrl(static_cast<URLKeys>(key)) : QString();
}

QString SettingsDialog::Link(int key, const QString& text) const
{
    const QString url = Url(key);
    if (url.isEmpty()) {
        return QString();
    }
    return QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>").arg(url.toHtmlEscaped(), m_linkStyle.toHtmlEscaped(), text);
}

void SettingsDialog::SetLinks()
{
    Form& f = *m_ui;
    // A link whose page is not configured is left out rather than shown leading nowhere.
    const auto setLink = [this](QLabel* label, int key, const QString& text) {
        const QString link = Link(key, text);
        label->setTextFormat(Qt::RichText);
        label->setOpenExternalLinks(true);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setText(link);
        if (link.isEmpty()) {
            label->hide();
        }
    };
    setLink(f.losslessConversionLinkLabel, int(URLKeys::LOSSLESS_ENCODING_MORE_URL_settings), tr("Learn more"));
    setLink(f.amdConversionLinkLabel, int(URLKeys::AMD_ENCODING_MORE_URL_settings), tr("Learn more"));
    const bool nvenc = m_services.codecFactory && m_services.codecFactory()
        && Acceleration::Details::HasCodecsForImplementation(*m_services.codecFactory(), ImplNames::NVENC);
    if (nvenc || !Acceleration::SupportCanBeImproved(ImplNames::NVENC)) {
        setLink(f.nvidiaConversionLinkLabel, int(URLKeys::NVIDIA_ENCODING_MORE_URL_settings), tr("Learn more"));
    } else if (Acceleration::NeedToUpdateDriver(ImplNames::NVENC)) {
        LogDriverUpdateNeeded();
        f.nvidiaConversionLinkLabel->setTextFormat(Qt::RichText);
        f.nvidiaConversionLinkLabel->setOpenExternalLinks(false);
        f.nvidiaConversionLinkLabel->setText(
            QStringLiteral("<div style=\"%1\">%2 </div>").arg(m_linkStyle.toHtmlEscaped(), tr("Current driver not supported."))
            + QStringLiteral(" <a href=\"link-stub\" style=\"%1\">%2</a>").arg(m_linkStyle.toHtmlEscaped(), tr("Learn more")));
        disconnect(m_nvidiaLinkConnection);
        m_nvidiaLinkConnection = connect(f.nvidiaConversionLinkLabel, &QLabel::linkActivated, this,
            [this] { ShowDriverNotice(int(URLKeys::NVENC_SUPPORTED_DRIVER_URL_settings)); });
    }
    if (f.intelHWConversionCheckBox->isEnabled()) {
        setLink(f.intelMediaConversionLinkLabel, int(URLKeys::INTELMEDIA_ENCODING_MORE_URL_settings), tr("Learn more"));
    }
    setLink(f.statisticsLearnMore, int(URLKeys::PRIVACY_POLICY_URL), tr("Learn more..."));
}

void SettingsDialog::ShowDriverNotice(int linkKey)
{
    QString text = tr("Your graphics card driver is out of date.<br>This may cause issues with video processing. Please "
                      "download and install a new driver from the graphics card vendor's website.<br>");
    const QString url = Url(linkKey);
    if (!url.isEmpty()) {
        text += QStringLiteral("<a href=\"%1\">%2</a><br>").arg(url.toHtmlEscaped(), tr("Download NVIDIA Driver"));
    }
    Util::AlertBox::Exec(2, tr("Driver Outdated"), text, QMessageBox::Close, this,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
}

void SettingsDialog::FillLanguages()
{
    QComboBox* box = m_ui->languageComboBox;
    QSignalBlocker blocker(box);
    box->clear();
    if (!m_services.lookAndFeel) {
        return;
    }
    const auto domain = Core::GetLocalizationManagerForDomain(Core::CoreManager::MESSAGE_DOMAIN);
    for (const std::string& code : m_services.lookAndFeel->GetLocales()) {
        QString name = domain ? QString::fromStdString(domain->Translate(code)) : QString();
        if (name.isEmpty() || name == QString::fromStdString(code)) {
            // Without a translated name the language names itself.
            const QString native = QLocale(QString::fromStdString(code)).nativeLanguageName();
            name = native.isEmpty() ? QString::fromStdString(code) : native;
            name[0] = name[0].toUpper();
        }
        box->addItem(name, QString::fromStdString(code));
    }
    box->setCurrentIndex(box->findData(QString::fromStdString(m_services.lookAndFeel->GetCurrentLocale())));
}

void SettingsDialog::UpdateTutorialOption()
{
    namespace S = Settings;
    const std::int64_t launches = m_services.launchCount ? m_services.launchCount() : 0;
    const bool started = Bool(S::isWasStartedConvert, S::isWasStartedConvertDefault);
    if (launches > 3 || started) {
        m_ui->showTutorialFrame->setVisible(
            Bool(S::showSettingsIntroTutorialCheckbox, S::showSettingsIntroTutorialCheckboxDefault));
        m_ui->showTutorialCheckbox->setChecked(Bool(S::showIntroTutorial, S::showIntroTutorialDefault));
        if (Bool(S::isTutorialPanelShowed, S::isTutorialPanelShowedDefault)) {
            return;
        }
        SetBool(S::showIntroTutorial, true);
        m_ui->showTutorialCheckbox->setChecked(true);
        SetBool(S::isTutorialPanelShowed, true);
    } else {
        m_ui->showTutorialFrame->hide();
        m_ui->showTutorialCheckbox->setChecked(Bool(S::showIntroTutorial, false));
    }
}

void SettingsDialog::RememberPolicies()
{
    // Loading again before the dialog was answered (the constructor loads once) keeps the state
    // from before the first load.
    if (m_snapshot) {
        return;
    }
    m_snapshot = std::make_unique<PolicySnapshot>();
    if (m_encoderPolicy) {
        m_snapshot->encoder = m_encoderPolicy->GetImplementationStates();
    }
    if (m_decoderPolicy) {
        m_snapshot->decoder = m_decoderPolicy->GetImplementationStates();
    }
}

void SettingsDialog::RestorePolicies()
{
    if (!m_snapshot) {
        return;
    }
    // A pair that had no flag before is allowed again, as it was.
    const auto restore = [](Proc::IPolicyEx& policy, const std::map<Proc::IPolicyEx::ImplementationKey, bool>& before) {
        for (const auto& entry : policy.GetImplementationStates()) {
            const auto old = before.find(entry.first);
            const bool disabled = old != before.end() && old->second;
            if (entry.second != disabled) {
                policy.SetImplementationDisabled(entry.first.first, entry.first.second, disabled);
            }
        }
    };
    if (m_encoderPolicy) {
        restore(*m_encoderPolicy, m_snapshot->encoder);
    }
    if (m_decoderPolicy) {
        restore(*m_decoderPolicy, m_snapshot->decoder);
    }
    m_snapshot.reset();
}

void SettingsDialog::reject()
{
    RestorePolicies();
    QDialog::reject();
}

bool SettingsDialog::IsShowTutorialChecked() const
{
    return m_ui->showTutorialCheckbox->isChecked();
}

void SettingsDialog::SetShowTutorialChecked(bool checked)
{
    m_ui->showTutorialCheckbox->setChecked(checked);
}

void SettingsDialog::SetShowTutorialVisible(bool visible)
{
    m_ui->showTutorialFrame->setVisible(visible);
}

void SettingsDialog::OnMultiCoreSupportChanged(bool state) { m_multiCore = state; }
void SettingsDialog::OnOverwriteChanged(bool state) { m_overwrite = state; }
void SettingsDialog::OnOpenFolderChanged(bool state) { m_openFolder = state; }
void SettingsDialog::OnPlaySoundChanged(bool state) { m_playSound = state; }
void SettingsDialog::OnDetectVolumeChanged(bool state) { m_detectVolume = state; }
void SettingsDialog::OnLosslessConversionChanged(bool state) { m_lossless = state; }
void SettingsDialog::OnAutoDownloadUpdateChanged(bool state) { m_autoDownloadUpdate = state; }
void SettingsDialog::OnSendStatisticsChanged(bool state) { m_sendStatistics = state; }
void SettingsDialog::OnAutoDetectChanged(bool state) { m_autoDetect = state; }
void SettingsDialog::OnWalkthroughChanged(bool state) { m_walkthrough = state; }
void SettingsDialog::OnExtendedLogsChanged(bool state) { m_extendedLogs = state; }

void SettingsDialog::OnWatchFolderChanged(bool state)
{
    if (state != m_watchFolderOnClose) {
        m_watchFolderOnClose = state;
        m_closeActionChanged = true;
    }
}

void SettingsDialog::OnAutoDeinterlaceChanged(bool state)
{
    m_autoDeinterlace = state;
    m_ui->deinterlaceOptionsFrame->setEnabled(state);
}

void SettingsDialog::OnAutoUpdateChanged(bool state)
{
    m_autoUpdate = state;
    if (!state) {
        m_ui->autoDownloadUpdateCheckBox->setChecked(false);
        m_autoDownloadUpdate = false;
    }
    m_ui->autoDownloadUpdateCheckBox->setEnabled(state);
    m_ui->autoDownloadUpdateLabel->setEnabled(state);
}

void SettingsDialog::DisableTristateForCheckBox(QWidget* widget)
{
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        if (box->checkState() != Qt::PartiallyChecked) {
            box->setTristate(false);
        }
    }
}

void SettingsDialog::OnAccelerationStateChanged(std::string implName)
{
    const auto found = m_accelerationBoxes.find(implName);
    if (found == m_accelerationBoxes.end()) {
        return;
    }
    // A box still shown partly checked was not touched: its codecs keep their own states.
    if (found->second->checkState() == Qt::PartiallyChecked) {
        return;
    }
    const bool checked = found->second->isChecked();
    if (checked && implName == ImplNames::NVENC && Acceleration::NeedToUpdateDriver(ImplNames::NVENC)
        && m_driverWarningPending) {
        LogDriverUpdateNeeded();
        ShowDriverNotice(int(URLKeys::NVENC_SUPPORTED_DRIVER_URL));
        m_driverWarningPending = false;
    }
    if (m_encoderPolicy) {
        ForEachCodec(implName, true,
            [&](const std::string& codec) { m_encoderPolicy->SetImplementationDisabled(codec, implName, !checked); });
    }
    if (m_decoderPolicy) {
        ForEachCodec(implName, false,
            [&](const std::string& codec) { m_decoderPolicy->SetImplementationDisabled(codec, implName, !checked); });
    }
}

void SettingsDialog::OnCurrentIndexChanged(int index)
{
    if (index != AccelerationTab || !m_driverWarningPending) {
        return;
    }
    if (!Acceleration::SupportCanBeImproved(ImplNames::NVENC) || !Acceleration::NeedToUpdateDriver(ImplNames::NVENC)) {
        return;
    }
    LogDriverUpdateNeeded();
    m_driverWarningPending = false;
    if (isVisible()) {
        ShowDriverNotice(int(URLKeys::NVENC_SUPPORTED_DRIVER_URL));
        return;
    }
    disconnect(m_driverTimerConnection);
    m_driverTimerConnection = connect(&m_timer, &QTimer::timeout, this, [this] {
        disconnect(m_driverTimerConnection);
        ShowDriverNotice(int(URLKeys::NVENC_SUPPORTED_DRIVER_URL));
    });
}

void SettingsDialog::ApplyCodecPolicy()
{
    if (!m_encoderPolicy) {
        throw std::logic_error("Can not apply empty encoder policy");
    }
    if (!m_decoderPolicy) {
        throw std::logic_error("Can not apply empty decoder policy");
    }
    const auto factory = m_services.codecFactory ? m_services.codecFactory() : nullptr;
    if (factory && Acceleration::Details::HasCodecsForImplementation(*factory, ImplNames::NVDEC)
        && m_ui->nvidiaConversionCheckBox->checkState() != Qt::PartiallyChecked) {
        const bool on = m_ui->nvidiaConversionCheckBox->isChecked();
        ForEachCodec(ImplNames::NVDEC, false,
            [&](const std::string& codec) { m_decoderPolicy->SetImplementationDisabled(codec, ImplNames::NVDEC, !on); });
    }
    if (m_services.applicationSettings) {
        App::CodecPolicyController::SaveToSettings(
            m_decoderPolicy, App::CodecPolicyController::PREFIX_DECODER, m_services.applicationSettings);
        App::CodecPolicyController::SaveToSettings(
            m_encoderPolicy, App::CodecPolicyController::PREFIX_ENCODER, m_services.applicationSettings);
    }
    if (m_services.applyPolicies) {
        m_services.applyPolicies(m_encoderPolicy, m_decoderPolicy);
    }
}

void SettingsDialog::OnOKButtonClicked()
{
    namespace S = Settings;
    // Each step runs on its own: one that fails is logged and leaves the others to do their part.
    const auto step = [](const char* what, const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            LOG(ERROR) << "Preferences: " << what << " failed: " << error.what();
        } catch (...) {
            LOG(ERROR) << "Preferences: " << what << " failed";
        }
    };
    step("storing the options", [&] {
        SetBool(S::enableMultiCoreSupport, m_multiCore);
        SetBool(S::overWriteExistingFiles, m_overwrite);
        SetBool(S::openFoldersAfterConversion, m_openFolder);
        SetBool(S::detectLowVolume, m_detectVolume);
        SetBool(S::playSoundAfterConversion, m_playSound);
        SetBool(S::losslessConversion, m_lossless);
        SetBool(S::walkthroughEnabled, m_walkthrough);
        SetBool(S::showIntroTutorial, m_ui->showTutorialCheckbox->isChecked());
        SetBool(S::extendedLogsEnabled, m_extendedLogs);
    });
    step("switching the extended log", [&] {
        if (m_services.setExtendedLogging) {
            m_services.setExtendedLogging(m_extendedLogs);
        }
    });
    step("applying the codec choices", [&] {
        for (const auto& entry : std::map<std::string, QCheckBox*>(m_accelerationBoxes)) {
            OnAccelerationStateChanged(entry.first);
        }
        if (m_encoderPolicy) {
            const bool has = OstrelCore::IsExistAcceleration(Conf::IFormatCodecVideo::CODEC_ID_H265);
            for (const std::string& name : OstrelCore::GetMediaFoundationImpls()) {
                m_encoderPolicy->SetImplementationDisabled(Conf::IFormatCodecVideo::CODEC_ID_H265, name, has);
            }
        }
        if (m_closeActionChanged && m_services.applicationSettings) {
            SetBool(S::dontShowCloseDialog, true);
            m_services.applicationSettings->SetInt(S::selectedCloseAction, m_watchFolderOnClose ? 0 : 1);
        }
        ApplyCodecPolicy();
    });
    // What was applied is now the state Cancel would go back to.
    m_snapshot.reset();
    step("storing the conversion options", [&] {
        m_deinterlaceMethod.clear();
        if (m_autoDeinterlace) {
            if (m_ui->standardDeinterlace->isChecked()) {
                m_deinterlaceMethod = S::deinterlaceMethodStandard;
            } else if (m_ui->doubleFpsDeinterlace->isChecked()) {
                m_deinterlaceMethod = S::deinterlaceMethodDoubleFps;
            }
        }
        SetBool(S::enableAutoDeinterlace, m_autoDeinterlace);
        if (!m_deinterlaceMethod.empty() && m_services.applicationSettings) {
            m_services.applicationSettings->SetString(S::deinterlaceMethod, m_deinterlaceMethod);
        }
    });
    step("storing the product options", [&] {
        if (m_services.productSettings) {
            m_services.productSettings->SetBool(AutoUpdateKey, m_autoUpdate);
            if (m_sendStatistics != m_services.productSettings->GetBool(SendStatisticsKey, true)) {
                m_services.productSettings->SetBool(SendStatisticsKey, m_sendStatistics);
            }
        }
        SetBool(S::deviceAutoDetect, m_autoDetect);
        const QVariant locale = m_ui->languageComboBox->currentData();
        if (m_services.productSettings && locale.isValid()) {
            m_services.productSettings->SetString(LocaleKey, locale.toString().toUtf8().toStdString());
        }
    });
    step("switching usage statistics", [&] {
        if (m_services.setStatisticsConsent) {
            m_services.setStatisticsConsent(m_sendStatistics);
        }
    });
    accept();
    if (m_ui->softwareOpenglCheckBox->isChecked() != m_softwareOpenGLAtLoad) {
        emit OpenglImplementationChangeRequested(m_ui->softwareOpenglCheckBox->isChecked());
    }
}

} // namespace Zelmar

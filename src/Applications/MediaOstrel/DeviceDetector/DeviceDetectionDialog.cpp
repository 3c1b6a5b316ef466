/*
 * Offers the user the presets made for detected devices and remembers which device was accepted.
 * ShowDialog keeps the devices whose preset the storage has, chooses between the page for one
 * device and the page with a list, and runs the dialog. Records are told apart by display name
 * from there on: CurrentDeviceChanged shows the record for a name and Apply selects it, both
 * taking the last match, so they must stay in step. The caller reads the result with
 * GetSelectedDevice after ShowDialog returns 1.
 */
#include "DeviceDetector/DeviceDetectionDialog.h"

#include "ui_DeviceDetectionDialog.h"

#include "Utils/PresetResolutionText.h"
#include "app/Localization/LocalizationManager.h"
#include "base/StringConv/StringConv.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "ui/GuiToolkit/RoundWidgetCorners.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QSignalBlocker>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/throw_exception.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>

using namespace Zelmar;

namespace {

// Falls back to the untranslated text when the "core" domain is not available.
std::string TranslateCore(const std::string& text)
{
    const auto localization = Core::GetLocalizationManagerForDomain("core");
    return localization ? localization->Translate(text) : text;
}

// The context must be the one given to QT_TRANSLATE_NOOP where the text is written, or the
// translation is not found.
std::string TranslateItemText(const char* text)
{
    return QCoreApplication::translate("PresetItemCreator", text).toStdString();
}

// Empty when the stream has no such codec or the codec has no ID; both are checked before the
// child is read.
std::string CodecText(const Core::Property& stream, const std::string& codecKey)
{
    if (!stream.ChildExists(codecKey) || !stream.Child(codecKey).ChildExists(Conf::IFormatCodec::TAG_CODEC_ID)) {
        return std::string();
    }
    return TranslateCore(stream.Child(codecKey).Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString());
}

} // namespace

DeviceDetectionDialog::DeviceDetectionDialog(boost::intrusive_ptr<ClientAPI::PresetStorage> storage, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::DeviceDetectionDialog>())
    , m_storage(std::move(storage))
{
    // Made at every start, shown seldom: its flags go first, as a change of them polishes every
    // child again.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    GUI::RoundWidgetCorners(this);
    m_ui->setupUi(this);
    Util::ApplyWidgetStyle(m_ui->okButton, QStringLiteral("activeButton"), "styleHint");
    Util::ApplyWidgetStyle(m_ui->closeButton, QStringLiteral("rejectButton"), "styleHint");
    Retranslate();
    // Passes on the entry's text rather than its index, because entries stand for names and
    // several records may share one.
    connect(m_ui->devicesComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        [this](int index) { CurrentDeviceChanged(m_ui->devicesComboBox->itemText(index)); });
    connect(m_ui->okButton, &QPushButton::clicked, this, &DeviceDetectionDialog::Apply);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only declares Ui::DeviceDetectionDialog, and unique_ptr needs
// the complete type to delete it.
DeviceDetectionDialog::~DeviceDetectionDialog() = default;

void DeviceDetectionDialog::Retranslate()
{
    m_ui->retranslateUi(this);
    // The run-time texts come back with the next ShowDialog or choice of device.
    m_ui->iconLabel->clear();
    // The style sheet may put its own picture here; the theme's phone is the picture otherwise.
    m_ui->iconLabel->setPixmap(QIcon::fromTheme(QStringLiteral("phone")).pixmap(48, 48));
    m_ui->deviceLabel->clear();
    m_ui->presetNameLabel->clear();
    m_ui->presetParamsLabel->clear();
    // Gives assistive tools the label's text as the name of the list. It follows retranslateUi so
    // that it is in the new language.
    m_ui->devicesComboBox->setAccessibleName(m_ui->chooseDeviceLabel->text());
}

void DeviceDetectionDialog::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed, so an already built dialog
    // changes its language too.
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

// Null when there is no storage or the storage lacks the preset. Both cases are logged, and
// callers leave the device out.
Conf::IPresetPtr DeviceDetectionDialog::FindDevicePreset(const Device& device) const
{
    Conf::IPresetPtr preset = m_storage ? m_storage->GetPreset(device.presetId) : nullptr;
    if (!preset) {
        LOG(WARNING) << "PresetID " << device.presetId << " doesn't exist"
                     << " in preset storage. (DeviceName: " << device.displayName << ")";
    }
    return preset;
}

void DeviceDetectionDialog::SetDeviceName(const std::string& name)
{
    // The bare name is kept apart from the label, whose text has a translated prefix, because
    // Apply compares it with the records' names.
    m_currentDeviceName = Util::Utf8ToQString(name);
    m_ui->deviceLabel->setText(tr("Device: %1").arg(m_currentDeviceName));
}

// Joins the four parts with single spaces; an empty part keeps its place. Of several streams of
// one kind the last one sets the text. A null preset gives an empty text.
std::string DeviceDetectionDialog::MakePresetParamsText(const Conf::IPresetPtr& preset)
{
    if (!preset) {
        return std::string();
    }
    std::string resolution;
    std::string video;
    std::string audio;
    // A stream that can't be read ends the loop but not the dialog: the parts gathered so far are
    // still shown.
    try {
        for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
            const Core::Property& stream = preset->GetStreamProperty(i);
            if (preset->GetStreamKind(i) == Conf::IPreset::StreamKindVideo) {
                video = CodecText(stream, Conf::IPreset::KEY_FILTER_VIDEO_CODEC);
                resolution = PresetResolutionText(stream, TranslateCore);
            } else if (preset->GetStreamKind(i) == Conf::IPreset::StreamKindAudio) {
                audio = CodecText(stream, Conf::IPreset::KEY_FILTER_AUDIO_CODEC);
            }
        }
    } catch (const std::exception& e) {
        LOG(ERROR) << "Exception has been caught while processing preset with name " << preset->GetName()
                   << ". Details: " << boost::diagnostic_information(e);
    }
    if (video.empty()) {
        video = TranslateItemText(QT_TRANSLATE_NOOP("PresetItemCreator", "No video"));
    }
    return preset->GetFormatName() + " " + resolution + " " + video + " " + audio;
}

// The preset must not be null, as its name is read without a check; CurrentDeviceChanged tests it
// first.
void DeviceDetectionDialog::ShowDevicePreset(const Device& device, const Conf::IPresetPtr& preset)
{
    SetDeviceName(device.displayName);
    m_ui->presetParamsLabel->setText(Util::Utf8ToQString(MakePresetParamsText(preset)));
    m_ui->presetNameLabel->setText(Util::Utf8ToQString(preset->GetName()));
}

void DeviceDetectionDialog::FillDeviceList(const std::vector<Device>& devices)
{
    m_ui->devicesComboBox->clear();
    for (const Device& device : devices) {
        if (!FindDevicePreset(device)) {
            continue;
        }
        const QString name = Util::Utf8ToQString(device.displayName);
        // One entry for each name, compared by case, which agrees with how ShowDialog counts
        // names: "Phone" and "phone" are two entries.
        if (m_ui->devicesComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            m_ui->devicesComboBox->addItem(name);
        }
    }
}

int DeviceDetectionDialog::ShowDialog(const std::vector<Device>& devices, bool offerDontShow)
{
    if (devices.empty()) {
        BOOST_THROW_EXCEPTION(std::logic_error("The list of devices is empty"));
    }
    // The dialog is reused, so the choice of an earlier run is dropped before anything can return.
    m_selectedDevice = Device();
    // Only devices whose preset the storage has can be offered: the first of them is shown, and
    // the choice is made among them, so what the user accepts is what the dialog showed.
    m_devices.clear();
    for (const Device& device : devices) {
        if (FindDevicePreset(device)) {
            m_devices.push_back(device);
        }
    }
    if (m_devices.empty()) {
        return 0;
    }
    std::vector<std::string> names;
    for (const Device& device : m_devices) {
        if (std::find(names.begin(), names.end(), device.displayName) == names.end()) {
            names.push_back(device.displayName);
        }
    }
    // Names are counted, not records. Records named "A", "A" and "B" give two names and the list;
    // "A" and "A" give one name and the page for a single device.
    const bool several = names.size() > 1;
    m_ui->stackedWidget->setCurrentWidget(several ? m_ui->multipleDevicePage : m_ui->oneDevicePage);
    if (several) {
        {
            // The first entry made current shows its device; no need to run it twice.
            const QSignalBlocker blocker(m_ui->devicesComboBox);
            FillDeviceList(m_devices);
            m_ui->devicesComboBox->setCurrentIndex(0);
        }
        // The blocked signal would have filled the labels, so this is called by hand.
        CurrentDeviceChanged(m_ui->devicesComboBox->currentText());
    } else {
        // Of several records with one name the last is the one Apply takes; show that one.
        CurrentDeviceChanged(Util::Utf8ToQString(m_devices.front().displayName));
    }
    m_ui->dontShowCheckBox->setVisible(offerDontShow);
    // Apply reads the tick even when the box is hidden, so one left from an earlier run must be
    // cleared.
    m_ui->dontShowCheckBox->setChecked(false);
    // At least the form's size, larger where the texts of this font and language need it.
    resize(minimumSize().expandedTo(sizeHint()));
    // Returns 1 after accept and 0 after reject, the values of QDialog::Accepted and
    // QDialog::Rejected.
    return exec();
}

void DeviceDetectionDialog::CurrentDeviceChanged(const QString& deviceName)
{
    const std::string name = deviceName.toStdString();
    // There is no break: with several records of one name each is shown in turn and the last one
    // stays, which is the one Apply selects. Showing a record also sets m_currentDeviceName.
    for (const Device& device : m_devices) {
        if (device.displayName != name) {
            continue;
        }
        if (const Conf::IPresetPtr preset = FindDevicePreset(device)) {
            ShowDevicePreset(device, preset);
        }
    }
}

void DeviceDetectionDialog::Apply()
{
    // The page for one device never fills the list, which may still hold entries of an earlier
    // run, so the name comes from the member there.
    const std::string name = m_ui->stackedWidget->currentWidget() == m_ui->oneDevicePage
        ? m_currentDeviceName.toStdString()
        : m_ui->devicesComboBox->currentText().toStdString();
    for (const Device& device : m_devices) {
        if (device.displayName == name) {
            m_selectedDevice = device;
        }
    }
    // An empty vendor ID means that no record matched the name, and then there is nothing to
    // remember. The signal goes out before accept, while the dialog is still open.
    if (m_ui->dontShowCheckBox->isChecked() && !m_selectedDevice.vendorId.empty()) {
        emit DontShowDeviceAgain(m_selectedDevice);
    }
    accept();
}

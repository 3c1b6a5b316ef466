/*
 * Lets the user build a preset from a container, codecs and a few stream settings, and hands it to
 * the preset storage together with the preset it started from. A fixed table of containers and
 * codecs is cut down to what the FFmpeg libraries at hand can write and encode. The container
 * choice fills the codec lists, and these decide which settings are enabled. The parent preset's
 * values are laid over the defaults once, during construction. On Save, FormatNode turns the
 * controls into JSON, and the dialog closes only when the storage has returned a preset.
 */
#include "Presets/CustomPresetDialog.h"

#include "base/PropertyTree/Property.h"
#include "media/FormatConfig/FormatRecord.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/MediaClient/PresetJson.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <glog/logging.h>

namespace Zelmar {

namespace {

// One codec on offer. The encoder is FFmpeg's encoder name; it serves to test availability, as the
// data of the combo entry and as the key for FindCodec. The last field is a pixel format for video
// and a sample format for audio.
struct CodecChoice {
    const char* label;
    const char* codecId;
    const char* encoder;
    const char* pixelOrSampleFormat;
};

// One container with the codecs offered in it. The order of the lists matters: the first codec
// with an encoder present becomes the default. An empty list means that the container takes no
// such track.
struct ContainerChoice {
    const char* label;
    const char* container;
    std::vector<CodecChoice> video;
    std::vector<CodecChoice> audio;
};

const CodecChoice H264 { "H.264", "h264", "libx264", "yuv420p" };
const CodecChoice Hevc { "HEVC (H.265)", "hevc", "libx265", "yuv420p" };
const CodecChoice Mpeg4 { "MPEG-4 Visual", "mpeg4", "mpeg4", "yuv420p" };
const CodecChoice Vp9 { "VP9", "vp9", "libvpx-vp9", "yuv420p" };
const CodecChoice Vp8 { "VP8", "vp8", "libvpx", "yuv420p" };
const CodecChoice Aac { "AAC", "aac", "aac", "fltp" };
const CodecChoice Mp3 { "MP3", "mp3", "libmp3lame", "fltp" };
// Each encoder gets a sample format it accepts: libopus wants interleaved samples, hence flt and
// not the planar fltp, and flac works on integers, hence s16.
const CodecChoice Opus { "Opus", "opus", "libopus", "flt" };
const CodecChoice Vorbis { "Vorbis", "vorbis", "libvorbis", "fltp" };
const CodecChoice Flac { "FLAC", "flac", "flac", "s16" };
const CodecChoice Ac3 { "AC-3", "ac3", "ac3", "fltp" };

const std::vector<ContainerChoice>& Containers()
{
    // Built on first use and kept until the program ends, so the pointers that FindContainer and
    // FindCodec return into it stay valid.
    static const std::vector<ContainerChoice> containers {
        { "MP4", "mp4", { H264, Hevc, Mpeg4 }, { Aac, Mp3 } },
        { "MKV", "mkv", { H264, Hevc, Vp9, Mpeg4 }, { Aac, Opus, Flac, Mp3, Ac3 } },
        { "WebM", "webm", { Vp9, Vp8 }, { Opus, Vorbis } },
        { "MOV", "mov", { H264, Mpeg4 }, { Aac } },
        { "AVI", "avi", { Mpeg4, H264 }, { Mp3, Ac3 } },
        { "MP3", "mp3", {}, { Mp3 } },
        { "FLAC", "flac", {}, { Flac } },
    };
    return containers;
}

const ContainerChoice* FindContainer(const QString& container)
{
    for (const ContainerChoice& choice : Containers()) {
        if (container == QLatin1String(choice.container)) {
            return &choice;
        }
    }
    return nullptr;
}

// An empty encoder, the data of the None entry, matches no codec. The null result is how
// FormatNode learns to leave the track out.
const CodecChoice* FindCodec(const std::vector<CodecChoice>& codecs, const QString& encoder)
{
    for (const CodecChoice& codec : codecs) {
        if (encoder == QLatin1String(codec.encoder)) {
            return &codec;
        }
    }
    return nullptr;
}

// The catalogue keeps a video stream's frame box beside its codec node.
const std::string KeyVideoResize = "$$VIDEO_RESIZE$$";
const std::string KeyResize = "$$RESIZE$$";
const std::string KeyFrameSize = "frameSize";
const std::string FrameSizeCustom = "custom";
const std::string KeyResizeMode = "mode";

// Reads a number however the node stores it: the string "1920" gives 1920, and the double 29.97 is
// cut to 29. A missing key, another type or text that is no number gives 0, which the callers take
// as not set.
std::int64_t Integer(const Core::Property& node, const std::string& key)
{
    if (!node.ChildExists(key)) {
        return 0;
    }
    const Core::Property& value = node.Child(key);
    switch (value.GetValueType()) {
    case Core::Property::ValueType::Integer:
        return value.GetInt64();
    case Core::Property::ValueType::Double:
        return static_cast<std::int64_t>(value.GetDouble());
    case Core::Property::ValueType::String:
        return QString::fromStdString(value.GetString()).toLongLong();
    default:
        return 0;
    }
}

// The counterpart of Integer for text: an integer 30 becomes "30", so a frame rate can be read
// whether it is stored as a number or as a string. A missing key or another type gives an empty
// string.
QString Text(const Core::Property& node, const std::string& key)
{
    if (!node.ChildExists(key)) {
        return QString();
    }
    const Core::Property& value = node.Child(key);
    switch (value.GetValueType()) {
    case Core::Property::ValueType::String:
        return QString::fromStdString(value.GetString());
    case Core::Property::ValueType::Integer:
        return QString::number(value.GetInt64());
    case Core::Property::ValueType::Double:
        return QString::number(value.GetDouble());
    default:
        return QString();
    }
}

// Selects the entry of combo that holds value; one the list lacks is added with its label.
void SelectOrAdd(QComboBox* combo, const QVariant& value, const QString& label)
{
    int index = combo->findData(value);
    // Without the added entry a value of the parent preset that is not on offer would be lost. The
    // new entry goes to the end, so its index is the count less one.
    if (index < 0) {
        combo->addItem(label, value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

} // namespace

bool CustomPresetDialog::HasEncoder(const char* name)
{
    // Looks for an encoder by name, so a codec that can only be decoded is not offered.
    return avcodec_find_encoder_by_name(name) != nullptr;
}

bool CustomPresetDialog::HasMuxer(const std::string& container)
{
    // The muxer name comes from the format record because FFmpeg's name can differ from the
    // container's key, as matroska does from mkv. A container without a record counts as not
    // writable.
    const Conf::FormatRecord* record = Conf::FormatRecord::Find(container);
    return record && av_guess_format(record->muxer.c_str(), nullptr, nullptr) != nullptr;
}

CustomPresetDialog::CustomPresetDialog(
    boost::intrusive_ptr<ClientAPI::PresetStorage> storage, Conf::IPresetPtr parentPreset, QWidget* parent)
    : QDialog(parent)
    , m_storage(std::move(storage))
    , m_parentPreset(std::move(parentPreset))
    , m_name(new QLineEdit(this))
    , m_container(new QComboBox(this))
    , m_videoCodec(new QComboBox(this))
    , m_audioCodec(new QComboBox(this))
    , m_frameSize(new QComboBox(this))
    , m_frameRate(new QComboBox(this))
    , m_videoBitrate(new QSpinBox(this))
    , m_audioBitrate(new QSpinBox(this))
    , m_sampleRate(new QComboBox(this))
    , m_channels(new QComboBox(this))
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("customPresetDialog"));
    setWindowTitle(tr("New preset"));
    const struct {
        QWidget* widget;
        const char* name;
    } names[] = { { m_name, "nameEdit" }, { m_container, "containerCombo" }, { m_videoCodec, "videoCodecCombo" },
        { m_audioCodec, "audioCodecCombo" }, { m_frameSize, "frameSizeCombo" }, { m_frameRate, "frameRateCombo" },
        { m_videoBitrate, "videoBitrateSpin" }, { m_audioBitrate, "audioBitrateSpin" },
        { m_sampleRate, "sampleRateCombo" }, { m_channels, "channelsCombo" }, { m_error, "errorLabel" } };
    for (const auto& entry : names) {
        entry.widget->setObjectName(QLatin1String(entry.name));
    }
    m_name->setPlaceholderText(tr("My preset"));
    // The default QSize is -1 x -1 and so not valid, which is how FormatNode recognises this
    // entry.
    m_frameSize->addItem(tr("As the source"), QSize());
    for (const QSize& size :
        { QSize(3840, 2160), QSize(1920, 1080), QSize(1280, 720), QSize(854, 480), QSize(640, 360) }) {
        m_frameSize->addItem(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()), size);
    }
    // The empty string stands for the source's rate; FormatNode then writes no fps.
    m_frameRate->addItem(tr("As the source"), QString());
    for (const char* rate : { "60", "50", "30", "25", "24" }) {
        m_frameRate->addItem(QLatin1String(rate), QLatin1String(rate));
    }
    // The minimum has to stay 0: the spin box shows its special text at the minimum, and
    // FormatNode takes 0 as the automatic mode.
    m_videoBitrate->setRange(0, 100000);
    m_videoBitrate->setSuffix(tr(" kbps"));
    m_videoBitrate->setSpecialValueText(tr("Automatic"));
    m_videoBitrate->setSingleStep(500);
    // The spin box limits whatever is set to this range, so a parent preset with 640 kbps shows
    // 512.
    m_audioBitrate->setRange(32, 512);
    m_audioBitrate->setValue(160);
    m_audioBitrate->setSuffix(tr(" kbps"));
    for (int rate : { 48000, 44100, 32000, 22050 }) {
        m_sampleRate->addItem(tr("%1 Hz").arg(rate), rate);
    }
    m_channels->addItem(tr("Stereo"), QStringLiteral("stereo"));
    m_channels->addItem(tr("Mono"), QStringLiteral("mono"));
    m_error->setWordWrap(true);
    m_error->hide();

    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("&Container:"), m_container);
    form->addRow(tr("&Video codec:"), m_videoCodec);
    form->addRow(tr("Frame &size:"), m_frameSize);
    form->addRow(tr("Frame &rate:"), m_frameRate);
    form->addRow(tr("V&ideo bitrate:"), m_videoBitrate);
    form->addRow(tr("&Audio codec:"), m_audioCodec);
    form->addRow(tr("Audio &bitrate:"), m_audioBitrate);
    form->addRow(tr("Sa&mple rate:"), m_sampleRate);
    form->addRow(tr("C&hannels:"), m_channels);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    // Goes to the dialog's own accept, which can refuse and keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &CustomPresetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(
        m_container, qOverload<int>(&QComboBox::currentIndexChanged), this, &CustomPresetDialog::OnContainerChanged);
    connect(m_videoCodec, qOverload<int>(&QComboBox::currentIndexChanged), this, &CustomPresetDialog::UpdateEnabled);
    connect(m_audioCodec, qOverload<int>(&QComboBox::currentIndexChanged), this, &CustomPresetDialog::UpdateEnabled);
    connect(m_name, &QLineEdit::textChanged, this,
        [this, buttons] { buttons->button(QDialogButtonBox::Save)->setEnabled(!m_name->text().trimmed().isEmpty()); });
    // The lambda above runs only when the text changes, so the state for the empty name is set by
    // hand.
    buttons->button(QDialogButtonBox::Save)->setEnabled(false);
    // Comes last: it selects among the sizes, rates and channels added above, and needs the codec
    // signals connected so that UpdateEnabled follows its choices.
    FillContainers();
}

void CustomPresetDialog::FillContainers()
{
    // Adding the first entry and selecting the parent's container would each run
    // OnContainerChanged. With the signals blocked, it runs once, by the direct call below.
    const QSignalBlocker blocker(m_container);
    m_container->clear();
    for (const ContainerChoice& choice : Containers()) {
        if (!HasMuxer(choice.container)) {
            continue;
        }
        // One usable codec is enough to offer the container: AVI stays without libx264 as long as
        // the mpeg4 encoder is there.
        const bool anyVideo = std::any_of(choice.video.begin(), choice.video.end(),
            [](const CodecChoice& codec) { return HasEncoder(codec.encoder); });
        const bool anyAudio = std::any_of(choice.audio.begin(), choice.audio.end(),
            [](const CodecChoice& codec) { return HasEncoder(codec.encoder); });
        if (anyVideo || anyAudio) {
            m_container->addItem(QLatin1String(choice.label), QLatin1String(choice.container));
        }
    }
    // Start from the container and codecs of the preset the user starts from, where offered.
    bool sameContainer = false;
    if (m_parentPreset) {
        const int index = m_container->findData(QString::fromStdString(m_parentPreset->GetContainer()));
        if (index >= 0) {
            m_container->setCurrentIndex(index);
            sameContainer = true;
        }
    }
    // The codec lists depend on the selected container, so they are filled only now, before the
    // parent's encoders are looked up in them.
    OnContainerChanged();
    TakeParentSettings();
    // Sizes, rates and bitrates were taken over in any case, but the codecs are matched only
    // within the parent's own container. Past this point m_parentPreset is not null, since
    // sameContainer is set only with a parent.
    if (!sameContainer) {
        return;
    }
    bool video = false;
    bool audio = false;
    for (std::size_t i = 0; i < m_parentPreset->GetStreamCount(); ++i) {
        const Conf::IPreset::StreamKind kind = m_parentPreset->GetStreamKind(i);
        QComboBox* combo = kind == Conf::IPreset::StreamKindVideo ? m_videoCodec
            : kind == Conf::IPreset::StreamKindAudio              ? m_audioCodec
                                                                  : nullptr;
        // Streams that are neither video nor audio have no combo and give -1. So does an encoder
        // that is not offered, and the first codec then stays selected. With several streams of
        // one kind the last match wins.
        const int index = combo ? combo->findData(QString::fromStdString(m_parentPreset->GetEncoderName(i))) : -1;
        if (index >= 0) {
            combo->setCurrentIndex(index);
        }
        video = video || kind == Conf::IPreset::StreamKindVideo;
        audio = audio || kind == Conf::IPreset::StreamKindAudio;
    }
    // A track the preset leaves out stays out.
    for (auto [combo, present] : { std::make_pair(m_videoCodec, video), std::make_pair(m_audioCodec, audio) }) {
        // The None entry exists only in containers that can hold both kinds of track; elsewhere
        // the index is -1 and the selection stays.
        const int none = combo->findData(QString());
        if (!present && none >= 0) {
            combo->setCurrentIndex(none);
        }
    }
}

// Lays the parent preset's values over the controls, each only when it is present and usable, so
// the defaults set in the constructor remain for the rest. When there are several streams of one
// kind, later values replace earlier ones.
void CustomPresetDialog::TakeParentSettings()
{
    using Conf::IFormatCodec;
    using Conf::IFormatCodecAudio;
    using Conf::IFormatCodecVideo;
    if (!m_parentPreset) {
        return;
    }
    for (std::size_t i = 0; i < m_parentPreset->GetStreamCount(); ++i) {
        const Core::Property& stream = m_parentPreset->GetStreamProperty(i);
        const Conf::IPreset::StreamKind kind = m_parentPreset->GetStreamKind(i);
        if (kind == Conf::IPreset::StreamKindVideo) {
            if (stream.ChildExists(KeyVideoResize) && stream.Child(KeyVideoResize).ChildExists(KeyResize)) {
                const Core::Property& resize = stream.Child(KeyVideoResize).Child(KeyResize);
                const QSize size(int(Integer(resize, IFormatCodecVideo::TAG_WIDTH)),
                    int(Integer(resize, IFormatCodecVideo::TAG_HEIGHT)));
                // A stored box counts only in custom mode with both sides above zero; otherwise
                // the control stays on the source's size.
                if (Text(resize, KeyFrameSize).toStdString() == FrameSizeCustom && size.width() > 0
                    && size.height() > 0) {
                    SelectOrAdd(m_frameSize, size, QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
                    if (const QString mode = Text(resize, KeyResizeMode); !mode.isEmpty()) {
                        // No control shows the mode, so it is kept aside for FormatNode to write
                        // back with a custom size.
                        m_resizeMode = mode;
                    }
                }
            }
            const std::string& key = Conf::IPreset::KEY_FILTER_VIDEO_CODEC;
            // The frame size was read before this check, so it is taken even from a stream without
            // a codec node.
            if (!stream.ChildExists(key)) {
                continue;
            }
            const Core::Property& codec = stream.Child(key);
            QString rate = Text(codec, IFormatCodecVideo::TAG_FPS);
            // "30/1" becomes "30" and so matches the entry in the list.
            if (rate.endsWith(QLatin1String("/1"))) {
                rate.chop(2);
            }
            if (!rate.isEmpty()) {
                const QStringList parts = rate.split(QLatin1Char('/'));
                // The quotient is only for the label. "30000/1001" is shown as 29.97, while the
                // entry's data keeps the fraction, so the exact rate goes into the new preset.
                const double value = parts.size() == 2 && parts[1].toDouble() > 0
                    ? parts[0].toDouble() / parts[1].toDouble()
                    : rate.toDouble();
                SelectOrAdd(m_frameRate, rate, QString::number(value, 'g', 4));
            }
            const bool automatic
                = Text(codec, IFormatCodec::TAG_BITRATE_MODE).toStdString() == IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO;
            const std::int64_t bitrate = Integer(codec, IFormatCodec::TAG_BITRATE);
            // In automatic mode the control stays at 0 even if the node also carries a bitrate.
            // The node counts in bits per second and the control in kbps: 2500000 becomes 2500.
            if (!automatic && bitrate > 0) {
                m_videoBitrate->setValue(int(bitrate / 1000));
            }
        } else if (kind == Conf::IPreset::StreamKindAudio) {
            const std::string& key = Conf::IPreset::KEY_FILTER_AUDIO_CODEC;
            if (!stream.ChildExists(key)) {
                continue;
            }
            const Core::Property& codec = stream.Child(key);
            if (const std::int64_t bitrate = Integer(codec, IFormatCodec::TAG_BITRATE); bitrate > 0) {
                m_audioBitrate->setValue(int(bitrate / 1000));
            }
            if (const int rate = int(Integer(codec, IFormatCodecAudio::TAG_SAMPLE_RATE)); rate > 0) {
                // A rate that is not listed, such as 96000, gets an entry of its own.
                SelectOrAdd(m_sampleRate, rate, tr("%1 Hz").arg(rate));
            }
            const int channels = m_channels->findData(Text(codec, IFormatCodecAudio::TAG_LAYOUT));
            // Unlike a sample rate, a layout that is not listed, such as 5.1, is not added; the
            // control keeps its selection.
            if (channels >= 0) {
                m_channels->setCurrentIndex(channels);
            }
        }
    }
}

// Rebuilds both codec lists for the selected container. The earlier codec choice is not kept: the
// first usable codec of each list becomes current.
void CustomPresetDialog::OnContainerChanged()
{
    const ContainerChoice* choice = FindContainer(m_container->currentData().toString());
    for (QComboBox* combo : { m_videoCodec, m_audioCodec }) {
        // Keeps clear and addItem from running UpdateEnabled on half-filled lists; it runs once at
        // the end.
        const QSignalBlocker blocker(combo);
        combo->clear();
        // The conditional makes a temporary copy of the table's list, and binding it to the
        // reference keeps it alive for the loop.
        const std::vector<CodecChoice>& codecs = !choice ? std::vector<CodecChoice>()
            : combo == m_videoCodec                      ? choice->video
                                                         : choice->audio;
        for (const CodecChoice& codec : codecs) {
            if (HasEncoder(codec.encoder)) {
                combo->addItem(QLatin1String(codec.label), QLatin1String(codec.encoder));
            }
        }
        // A track can be left out when the container keeps another.
        if (combo->count() > 0 && choice && !choice->video.empty() && !choice->audio.empty()) {
            // Both tracks can be set to None at once; accept then refuses the empty stream list.
            combo->addItem(tr("None"), QString());
        }
    }
    UpdateEnabled();
}

void CustomPresetDialog::UpdateEnabled()
{
    // Both the None entry and a combo without entries give an empty string here, so either one
    // disables the settings of its track.
    const bool video = !m_videoCodec->currentData().toString().isEmpty();
    const bool audio = !m_audioCodec->currentData().toString().isEmpty();
    // Depends on the count and not on the selection, so the user can go back from None to a codec.
    m_videoCodec->setEnabled(m_videoCodec->count() > 0);
    m_audioCodec->setEnabled(m_audioCodec->count() > 0);
    for (QWidget* widget : std::initializer_list<QWidget*> { m_frameSize, m_frameRate, m_videoBitrate }) {
        widget->setEnabled(video);
    }
    for (QWidget* widget : std::initializer_list<QWidget*> { m_audioBitrate, m_sampleRate, m_channels }) {
        widget->setEnabled(audio);
    }
}

// Builds the preset's JSON from the controls as they stand, with the video stream before the audio
// stream. It changes nothing, and accept calls it twice: to check for streams and to create the
// preset.
QJsonObject CustomPresetDialog::FormatNode() const
{
    const ContainerChoice* choice = FindContainer(m_container->currentData().toString());
    QJsonArray streams;
    if (choice) {
        if (const CodecChoice* codec = FindCodec(choice->video, m_videoCodec->currentData().toString())) {
            QJsonObject settings { { "codecId", codec->codecId }, { "encoder", codec->encoder },
                { "pixelFormat", codec->pixelOrSampleFormat } };
            if (m_videoBitrate->value() > 0) {
                // The control's kbps become bits per second: 2500 is written as 2500000. For 0 no
                // bitrate is written at all, only the automatic mode.
                settings.insert("bitrate", qint64(m_videoBitrate->value()) * 1000);
                settings.insert("bitrateMode", "vbr");
            } else {
                settings.insert("bitrateMode", "cbrAuto");
            }
            if (!m_frameRate->currentData().toString().isEmpty()) {
                settings.insert("fps", m_frameRate->currentData().toString());
            }
            const QSize size = m_frameSize->currentData().toSize();
            // The source's size is written out as "original" and not left out, unlike the frame
            // rate.
            const QJsonObject resize = size.isValid() ? QJsonObject { { "frameSize", "custom" },
                { "width", size.width() }, { "height", size.height() }, { "mode", m_resizeMode } }
                                                      : QJsonObject { { "frameSize", "original" } };
            streams.append(QJsonObject { { "$$TYPE_ID$$", "video" }, { "$$VIDEO_CODEC$$", settings },
                { "$$VIDEO_RESIZE$$", QJsonObject { { "$$RESIZE$$", resize } } } });
        }
        if (const CodecChoice* codec = FindCodec(choice->audio, m_audioCodec->currentData().toString())) {
            QJsonObject settings { { "codecId", codec->codecId }, { "encoder", codec->encoder },
                { "sampleRate", m_sampleRate->currentData().toInt() },
                { "channelLayout", m_channels->currentData().toString() },
                { "sampleFormat", codec->pixelOrSampleFormat } };
            // A lossless codec has no bitrate to choose.
            if (QLatin1String(codec->codecId) != QLatin1String("flac")) {
                // Here too kbps become bits per second: 160 is written as 160000.
                settings.insert("bitrate", qint64(m_audioBitrate->value()) * 1000);
                settings.insert("bitrateMode", "cbr");
            }
            streams.append(QJsonObject { { "$$TYPE_ID$$", "audio" }, { "$$AUDIO_CODEC$$", settings } });
        }
    }
    return QJsonObject { { "$$CONTAINER$$", choice ? QLatin1String(choice->container) : QLatin1String("") },
        { "$$STREAMS$$", streams } };
}

// Checks the input, lets the storage create the preset, and closes the dialog only on success. The
// checks run from what the user can correct to what the caller must supply, and the first failure
// gives the message.
void CustomPresetDialog::accept()
{
    const QString name = m_name->text().trimmed();
    QString problem;
    // Save is disabled for an empty name, but accept can also be called directly, so the name is
    // checked again.
    if (name.isEmpty()) {
        problem = tr("Give the preset a name.");
    } else if (FormatNode().value("$$STREAMS$$").toArray().isEmpty()) {
        problem = tr("Choose a video or an audio codec.");
    } else if (!m_parentPreset || !m_storage) {
        problem = tr("There is no preset to start from.");
    } else {
        try {
            // The conversion is inside the try block as well, so a JSON node it rejects with an
            // exception ends as a message and not as a crash.
            m_created = m_storage->AddUserPreset(m_parentPreset, name.toStdString(),
                ClientAPI::PresetJson::ToProperty(FormatNode(), Conf::IFormatFile::TAG_CONTAINER));
        } catch (const std::exception& e) {
            LOG(WARNING) << "The new preset was refused: " << e.what();
            problem = tr("This preset cannot be made: %1").arg(QString::fromUtf8(e.what()));
        }
    }
    // After a refusal m_created is not set: the message appears and the dialog stays open with the
    // entries kept for another try.
    if (!m_created) {
        m_error->setText(problem);
        m_error->show();
        return;
    }
    QDialog::accept();
}

} // namespace Zelmar

/*
 * Fills the base class's rate, range and size fields for an item with video or, failing that,
 * audio, and turns edits into settings of the working preset. LoadSettings reads the item and ends
 * by filling the editor. SetEditor and SetItem may come in either order, since UpdateEditor does
 * nothing until both are present. A setter updates the figures, then the preset, then the form,
 * while the item waits for Apply or Reset.
 */
#include "QualityEditor/Video/VideoQualityController.h"

#include "QualityEditor/BitrateEditorConnections.h"
#include "QualityEditor/QualityLevel.h"
#include "QualityEditor/Video/VideoQualityEditorWidget.h"
#include "media/FormatHelpers/CreateDataHelper.h"
#include "media/FormatConfig/FakeConstraintConsumer.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/OstrelCoreFormats.h"

#include <glog/logging.h>

#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <limits>

namespace Zelmar {
namespace Ostrel {

namespace {

// These ranges serve a codec with no usable list of rates. The video maximum is also the usual
// maximum for the cap, whichever stream is the main one.
constexpr std::uint64_t VideoMinimumBitrate = 100000;
constexpr std::uint64_t VideoMaximumBitrate = 65000000;
constexpr std::uint64_t AudioMinimumBitrate = 64000;
constexpr std::uint64_t AudioMaximumBitrate = 320000;

bool IsVBRPreset(const TrimmedPreset& preset)
{
    return preset.GetBitrateMode() == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR;
}

std::string MainCodecId(const TrimmedPreset& preset)
{
    // An absent codec id gives an empty string instead of a failed child lookup.
    const Core::Property codec = preset.GetMainStreamEncoderSettings();
    return codec.ChildExists(Conf::IFormatCodec::TAG_CODEC_ID)
        ? codec.Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString()
        : std::string();
}

} // namespace

const std::map<std::string, int>& DefaultVBRQualityTable()
{
    // The scale values become percents: 18 gives 43, 4 gives 87, 8 gives 74 and 12 gives 62. Being
    // listed also matters by itself, because LoadSettings enables the variable rate just for
    // codecs found here; adding an entry does both.
    static const std::map<std::string, int> table {
        { Conf::IFormatCodecVideo::CODEC_ID_H264, ScaleToVBRQuality(18) },
        { Conf::IFormatCodecVideo::CODEC_ID_VP8, ScaleToVBRQuality(4) },
        { Conf::IFormatCodecVideo::CODEC_ID_FLV1, ScaleToVBRQuality(8) },
        { Conf::IFormatCodecVideo::CODEC_ID_MPEG4, ScaleToVBRQuality(12) },
        { Conf::IFormatCodecVideo::CODEC_ID_MPEG1VIDEO, ScaleToVBRQuality(12) },
        { Conf::IFormatCodecVideo::CODEC_ID_MPEG2VIDEO, ScaleToVBRQuality(12) },
    };
    return table;
}

VideoQualityController::VideoQualityController(IDataItemSourceChangeable* source, QObject* parent)
    : RateQualityController(source, parent)
{
}

VideoQualityController::~VideoQualityController() = default;

RateQualityEditorFrame* VideoQualityController::Frame() const
{
    return m_editor.data();
}

void VideoQualityController::LoadSettings(boost::optional<BitrateType> requested)
{
    // A kind of stream counts only if the item has it and the preset also outputs it.
    const bool hasVideo = !m_item->GetVideoStreamsInfo().empty() && m_preset.videoStreams.Count() > 0;
    const bool hasAudio = !m_item->GetAudioStreamsInfo().empty() && m_preset.audioStreams.Count() > 0;
    m_hasStreams = hasVideo || hasAudio;
    m_duration = m_item->GetDestinationDuration(true);
    // Rates cannot be turned into sizes without a duration, so loading stops before the rates and
    // the editor are touched.
    if (m_duration == 0) {
        return;
    }
    const bool presetIsVBR = IsVBRPreset(m_preset);
    const std::string codec = MainCodecId(m_preset);
    if (m_hasStreams) {
        const std::string& format = m_preset.formatId;
        // Still images and GIF have no rate to choose, nor has a preset without a rate mode.
        m_bitrateEditable = format != Conf::IFormatFile::FORMAT_GIF
            && !OstrelCore::IsImageFormat(format, Conf::ExcludeAnimatedImages) && m_preset.HasBitrateMode();
    }
    LoadBitrates();
    if (m_bitrate != 0 && m_hasStreams) {
        const auto& table = DefaultVBRQualityTable();
        const auto entry = table.find(codec);
        // The percent stored in the preset wins, then the codec's entry in the table, then the
        // general default.
        m_vbrQuality = m_preset.GetVBRQuality() ? *m_preset.GetVBRQuality()
            : entry != table.end()              ? entry->second
                                                : DefaultVBRQuality;
        // The limits must be ready first, because UpdateSizes multiplies them by the duration to
        // get the size range.
        UpdateBitrateLimits();
        UpdateSizes();
        m_vbrAvailable = entry != table.end();
        if (m_vbrAvailable) {
            // A requested type, as passed by Reset, takes precedence over the preset's mode, but
            // not over a codec without a variable rate.
            m_bitrateType = requested ? *requested : presetIsVBR ? BitrateType::VBR : BitrateType::CBR;
        } else {
            m_bitrateType = BitrateType::CBR;
        }
    }
    UpdateEditor();
}

void VideoQualityController::UpdateBitrateLimits()
{
    if (!m_item || !m_hasStreams || !m_bitrateEditable) {
        return;
    }
    const bool video = m_preset.videoStreams.Count() > 0;
    bool found = false;
    // Starting from the opposite extremes lets the first listed value set both ends, so the list
    // need not be sorted.
    std::uint64_t minimum = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t maximum = 0;
    try {
        const auto helper = Conf::CreateDataHelper(
            video ? Conf::IPreset::KEY_FILTER_VIDEO_CODEC : Conf::IPreset::KEY_FILTER_AUDIO_CODEC,
            MainCodecId(m_preset));
        const auto constraints = helper ? helper->GetConstraints() : Conf::IDataHelper::Constraints();
        const auto constraint = constraints.find(Conf::IFormatCodec::TAG_BITRATE);
        if (constraint != constraints.end() && constraint->second) {
            const auto consumer = Conf::FakeConstraintConsumer::Create();
            constraint->second->Export(*consumer);
            const Core::Property& values = consumer->GetResult();
            for (std::size_t i = 0; i < values.Count(); ++i) {
                const std::uint64_t v = std::uint64_t(values.Child(i).GetInt64());
                minimum = std::min(minimum, v);
                maximum = std::max(maximum, v);
            }
            // A list with a single distinct value gives no range to slide over and counts as not
            // found.
            found = values.Count() > 0 && maximum > minimum;
        }
    } catch (const std::invalid_argument&) {
        // A codec this build cannot encode has no list; the general range stands.
    }
    if (!found) {
        minimum = video ? VideoMinimumBitrate : AudioMinimumBitrate;
        maximum = video ? VideoMaximumBitrate : AudioMaximumBitrate;
    }
    m_minimumBitrate = minimum;
    m_maximumBitrate = maximum;
    // Runs after both ends are stored, since it lowers the maximum and compares the reference with
    // each end.
    CapMaximumBitrate(VideoMaximumBitrate);
}

void VideoQualityController::SetBitrate(std::uint64_t bitrate)
{
    if (!m_item) {
        return;
    }
    // The request is held inside the limits: with 100000 to 65000000, a request for 90000000
    // becomes 65000000. The size is then derived from the clamped rate.
    const std::uint64_t v = std::max(m_minimumBitrate, std::min(bitrate, m_maximumBitrate));
    m_bitrate = v;
    m_outputSize = BitrateToSize(v, m_duration) + m_otherStreamsSize;
    m_preset.SetCBR(std::int64_t(v));
    UpdateEditorValues();
}

void VideoQualityController::SetFileSize(std::uint64_t size)
{
    if (!m_item) {
        return;
    }
    // The size is the input here and the rate follows from it. A file of 12000000 bytes with
    // 2000000 for the other streams over 10 seconds leaves 10000000 bytes, which is 8000000 bits
    // per second.
    const std::uint64_t v = std::max(m_minimumSize, std::min(size, m_maximumSize));
    m_outputSize = v;
    // The other streams keep their rate: only what is left is the main stream's.
    m_bitrate = SizeToBitrate(v > m_otherStreamsSize ? v - m_otherStreamsSize : 0, m_duration);
    m_preset.SetCBR(std::int64_t(m_bitrate));
    UpdateEditorValues();
}

void VideoQualityController::SetVBRQuality(int quality)
{
    if (!m_item) {
        return;
    }
    m_vbrQuality = quality;
    // Both forms are stored because the scale is coarser than the percent: 80 becomes 6, which
    // would read back as 81. LoadSettings takes the percent from the preset when it is there.
    m_preset.SetVBR(VBRQualityToScale(quality));
    m_preset.SetVBRQuality(quality);
    UpdateEditorValues();
}

void VideoQualityController::Apply()
{
    // An unmodified preset is not written, so a change of the preview length alone does not touch
    // the item or notify the list.
    if (!m_item || !m_hasStreams || !m_bitrateEditable || !m_preset.modified) {
        return;
    }
    if (!IsItemStillListed()) {
        return;
    }
    m_item->SetTrimmedPreset(m_preset);
    NotifyApplied();
}

void VideoQualityController::SetEditor(QSharedPointer<VideoQualityEditorWidget> editor)
{
    // The old editor is disconnected before m_editor changes, as Frame() would otherwise return
    // the new one. The new editor is filled before it is connected, so its first values do not
    // come back as edits.
    DisconnectEditor();
    m_editor = editor;
    if (!m_editor) {
        return;
    }
    UpdateEditor();
    VideoQualityEditorWidget* e = m_editor.data();
    BitrateEditorConnections::Connect(this, e);
    connect(e, &VideoQualityEditorWidget::FileSizeEdited, this, &VideoQualityController::SetFileSize);
}

void VideoQualityController::UpdateEditor()
{
    if (!m_item || !m_editor) {
        return;
    }
    // Blocks the widget's own signals, not those of its child controls: their slots still run, but
    // the edits these slots emit do not reach this controller.
    const QSignalBlocker blocker(m_editor.data());
    if (m_hasStreams && m_bitrateEditable) {
        m_editor->SetEditable(true, false);
        // A source whose rate lies outside the range (a tiny clip below the lowest rate) would leave
        // most of the slider mapped beyond the range's end, where every position gives the same
        // clamped rate: its middle then stands for the middle of the range. The level still
        // compares with the real reference.
        const bool inside = m_referenceBitrate > m_minimumBitrate && m_referenceBitrate < m_maximumBitrate;
        const std::uint64_t sliderReference
            = inside ? m_referenceBitrate : m_minimumBitrate + (m_maximumBitrate - m_minimumBitrate) / 2;
        // The ranges go in before UpdateEditorValues, because the widget uses them to place the
        // slider and to limit the spin boxes.
        m_editor->SetBitrateRange(m_bitrate, m_minimumBitrate, m_maximumBitrate, sliderReference);
        m_editor->SetFileSizeRange(m_minimumSize, m_maximumSize);
        ShowSharedSettings();
        m_editor->SetBitrateTypeEnabled(m_vbrAvailable);
        UpdateEditorValues();
    } else {
        // The second argument tells an item with streams but no adjustable rate from one with no
        // streams at all.
        m_editor->SetEditable(false, m_hasStreams);
    }
}

void VideoQualityController::UpdateEditorValues()
{
    if (!m_item || !m_editor) {
        return;
    }
    // The slider and the boxes are refreshed together after any edit, so changing the rate also
    // updates the shown size and the other way round.
    m_editor->SetBitrate(m_bitrate);
    m_editor->SetFileSize(m_outputSize);
    ShowSharedValues();
}

} // namespace Ostrel
} // namespace Zelmar

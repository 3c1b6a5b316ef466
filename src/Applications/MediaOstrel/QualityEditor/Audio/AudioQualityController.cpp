/*
 * Drives the audio quality editor: it loads the settings of an item, derives which bitrates,
 * sample rates and channel counts to offer, and turns edits into changes of a working preset.
 * Loading runs first, as the setters rely on the flags and limits it leaves behind. An edit goes
 * into m_preset, then the editor is refreshed and, where a prediction is available and due, the
 * size predictor is started on a clone of the item. m_predictionPending links these steps: changes
 * that affect the size set it, and the predictor's callback clears it. The item itself receives
 * the preset only in Apply.
 */
#include "QualityEditor/Audio/AudioQualityController.h"

#include "QualityEditor/Audio/AudioQualityEditorWidget.h"
#include "QualityEditor/BitrateEditorConnections.h"
#include "QualityEditor/QualityLevel.h"
#include "media/FormatConfig/FakeConstraintConsumer.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IPreset.h"
#include "media/FormatHelpers/CreateDataHelper.h"
#include "media/OstrelCore/DataItem.h"

#include <glog/logging.h>

#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <set>

namespace Zelmar {
namespace Ostrel {

namespace {

using Conf::IFormatCodec;
using Conf::IFormatCodecAudio;

// Rates offered where the encoder takes any.
const std::vector<int>& CommonSampleRates()
{
    // Kept in ascending order, because UpdateFormatLists copies these entries into the offered
    // list without sorting them.
    static const std::vector<int> rates { 8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000 };
    return rates;
}

bool IsVBRMode(const TrimmedPreset& preset)
{
    return preset.GetBitrateMode() == IFormatCodec::TAG_BITRATE_MODE_VBR;
}

// Gives an empty string when the encoder settings name no codec, so callers can compare the result
// with codec ids without a separate test for absence.
std::string StoredCodecId(const TrimmedPreset& preset)
{
    const Core::Property codec = preset.GetMainStreamEncoderSettings();
    return codec.ChildExists(IFormatCodec::TAG_CODEC_ID) ? codec.Child(IFormatCodec::TAG_CODEC_ID).GetString()
                                                         : std::string();
}

// The values a constraint of the helper allows under that key, in its order; empty without one.
std::vector<std::int64_t> AllowedValues(const Conf::IDataHelper& helper, const std::string& key)
{
    std::vector<std::int64_t> values;
    const auto constraints = helper.GetConstraints();
    const auto constraint = constraints.find(key);
    // A key that is present but holds a null constraint counts as no constraint, which keeps the
    // Export call below from dereferencing null.
    if (constraint == constraints.end() || !constraint->second) {
        return values;
    }
    // The constraint is not read directly. It exports itself into a consumer that records the
    // result as a property, and the children of that property are the allowed values.
    const auto consumer = Conf::FakeConstraintConsumer::Create();
    constraint->second->Export(*consumer);
    const Core::Property& result = consumer->GetResult();
    for (std::size_t i = 0; i < result.Count(); ++i) {
        values.push_back(result.Child(i).GetInt64());
    }
    return values;
}

} // namespace

AudioQualityController::AudioQualityController(IDataItemSourceChangeable* source, QObject* parent)
    : RateQualityController(source, parent)
{
}

AudioQualityController::~AudioQualityController()
{
    // The predictor is shared and may outlive this controller. Without the removal it could call
    // OnPredictionFinished on a destroyed object.
    if (m_predictor) {
        m_predictor->RemoveObserver(this);
    }
}

// LoadSettings uses this to switch off bitrate editing, which also makes UpdateBitrateLimits,
// SetBitrate and SetVBRQuality return early.
bool AudioQualityController::IsLosslessCodec(const std::string& codecId)
{
    return codecId == IFormatCodecAudio::CODEC_ID_ALAC || codecId == IFormatCodecAudio::CODEC_ID_PCM_S16LE
        || codecId == IFormatCodecAudio::CODEC_ID_PCM_S16BE || codecId == IFormatCodecAudio::CODEC_ID_FLAC;
}

bool AudioQualityController::IsVBRCodec(const std::string& codecId)
{
    // WMA is left out: libavcodec's WMA encoder has no variable rate, so its quality slider would
    // change nothing in the file.
    return codecId == IFormatCodecAudio::CODEC_ID_MP3 || codecId == IFormatCodecAudio::CODEC_ID_VORBIS;
}

// Resolves the automatic codec to a real one, since the encoder lookups and codec tests need a
// concrete id. m_hasAudio has to be up to date before the call. The automatic id itself comes back
// when there is no item or no audio.
std::string AudioQualityController::GetAudioCodecId() const
{
    const std::string stored = StoredCodecId(m_preset);
    if (stored != IFormatCodec::CODEC_ID_AUTO || !m_item || !m_hasAudio) {
        return stored;
    }
    // The output keeps the source's codec: that of the stream it takes.
    const auto streams = m_item->GetAudioStreamsInfo();
    const int selected = m_item->GetSelectedAudioStream();
    // A negative index or one past the end falls through to the first stream. With two streams, an
    // index of -1 or 2 gives the codec of stream 0.
    if (selected >= 0 && std::size_t(selected) < streams.size()) {
        return streams[std::size_t(selected)].codecId;
    }
    return streams.empty() ? stored : streams.front().codecId;
}

RateQualityEditorFrame* AudioQualityController::Frame() const
{
    return m_editor.data();
}

// Needs m_item to be set, as it is used without a test. The order matters: m_hasAudio feeds
// GetAudioCodecId, the codec decides whether the bitrate is editable, and LoadBitrates runs before
// the block that tests m_bitrate.
void AudioQualityController::LoadSettings(boost::optional<BitrateType> requested)
{
    m_hasAudio = !m_item->GetAudioStreamsInfo().empty() && m_preset.audioStreams.Count() > 0;
    m_duration = m_item->GetDestinationDuration(true);
    // With no duration there is nothing to convert between rate and size, so loading stops here
    // and the lists, limits and editor are not refreshed.
    if (m_duration == 0) {
        return;
    }
    const bool vbrMode = IsVBRMode(m_preset);
    const std::string codec = GetAudioCodecId();
    m_vorbis = codec == IFormatCodecAudio::CODEC_ID_VORBIS;
    if (m_hasAudio) {
        m_bitrateEditable = m_preset.HasBitrateMode() && !IsLosslessCodec(codec);
        // Has to be set before UpdatePrediction is called below, which returns at once when no
        // prediction is pending.
        m_predictionPending = true;
    }
    LoadBitrates();
    UpdateFormatLists();
    if (m_bitrate != 0 && m_hasAudio) {
        m_vbrQuality = m_preset.GetVBRQuality() ? *m_preset.GetVBRQuality() : DefaultVBRQuality;
        UpdateBitrateLimits();
        UpdateSizes();
        m_vbrAvailable = IsVBRCodec(codec);
        // The codec has the last word, then the caller's request, then the preset. A variable-rate
        // request for FLAC still ends as CBR, while MP3 with a VBR preset becomes VBR unless the
        // caller asks for CBR.
        m_bitrateType = !m_vbrAvailable ? BitrateType::CBR
            : requested                 ? *requested
            : vbrMode                   ? BitrateType::VBR
                                        : BitrateType::CBR;
    }
    if (m_hasAudio) {
        UpdatePrediction();
    }
    UpdateEditor();
}

// Rebuilds both lists from scratch and leaves them empty when there is no audio. In either list,
// an entry of 0 stands for keeping the source's value.
void AudioQualityController::UpdateFormatLists()
{
    m_sampleRates.clear();
    m_channelCounts.clear();
    if (!m_hasAudio) {
        return;
    }
    std::vector<std::int64_t> rates;
    try {
        if (const auto helper = Conf::CreateDataHelper(Conf::IPreset::KEY_FILTER_AUDIO_CODEC, GetAudioCodecId())) {
            rates = AllowedValues(*helper, IFormatCodecAudio::TAG_SAMPLE_RATE);
        }
    } catch (const std::invalid_argument&) {
        // No encoder of this codec here: the usual rates are offered, the conversion tells.
    }
    // "Keep the source's" is offered only where the preset itself names no rate: a preset that
    // fixes one may do so because its format takes no other.
    const TrimmedPreset original(m_preset.GetPreset());
    if (original.GetAudioSampleRate() == 0) {
        m_sampleRates.push_back(0);
    }
    if (rates.empty()) {
        // Encoders that publish no list but refuse high rates (WMA stops at 48 kHz).
        const std::string codec = GetAudioCodecId();
        const int highest = codec == IFormatCodecAudio::CODEC_ID_WMAV1 || codec == IFormatCodecAudio::CODEC_ID_WMAV2
            ? 48000
            : 0;
        for (const int rate : CommonSampleRates()) {
            if (highest == 0 || rate <= highest) {
                m_sampleRates.push_back(rate);
            }
        }
    } else {
        // The set sorts the encoder's rates and drops duplicates. If it reports 48000, 44100 and
        // 48000 and the original preset names no rate, the list becomes 0, 44100, 48000.
        std::set<int> sorted(rates.begin(), rates.end());
        m_sampleRates.insert(m_sampleRates.end(), sorted.begin(), sorted.end());
    }
    if (original.GetAudioChannels() == 0) {
        m_channelCounts.push_back(0);
    }
    m_channelCounts.push_back(1);
    m_channelCounts.push_back(2);
}

// Works out the selectable bitrates and the range SetBitrate clamps to, from the current codec,
// sample rate and channels. It must run again whenever one of these changes, as OnFormatChanged
// does.
void AudioQualityController::UpdateBitrateLimits()
{
    if (!m_item || !m_hasAudio || !m_bitrateEditable) {
        return;
    }
    m_bitrates.clear();
    std::set<std::uint64_t> supported;
    bool constrained = false;
    try {
        const auto helper = Conf::CreateDataHelper(Conf::IPreset::KEY_FILTER_AUDIO_CODEC, GetAudioCodecId());
        const std::vector<std::int64_t> candidates
            = helper ? AllowedValues(*helper, IFormatCodec::TAG_BITRATE) : std::vector<std::int64_t>();
        constrained = !candidates.empty();
        // Each candidate as the encoder would take it with the output's rate and channels: a
        // codec that refuses high rates for mono or low sample rates lowers them.
        const auto streams = m_item->GetAudioStreamsInfo();
        // A negative selection is read as the first stream. An index past the end leaves source
        // null, and then the rate is unknown and two channels are assumed, unless the preset names
        // its own values.
        const int selected = std::max(0, m_item->GetSelectedAudioStream());
        const ModelStreamInfo* source
            = std::size_t(selected) < streams.size() ? &streams[std::size_t(selected)] : nullptr;
        const int sampleRate = m_preset.GetAudioSampleRate() > 0 ? m_preset.GetAudioSampleRate()
            : source                                             ? source->sampleRate
                                                                 : 0;
        const int channels = m_preset.GetAudioChannels() > 0 ? m_preset.GetAudioChannels()
            : source                                         ? source->channels
                                                             : 2;
        Core::Property parameters("");
        parameters.SetArrayType(true);
        if (source && !source->sampleFormat.empty()) {
            parameters.AddChild(IFormatCodecAudio::TAG_SAMPLE_FORMAT, source->sampleFormat);
        }
        // An unknown rate is left out rather than corrected to the encoder's lowest.
        if (sampleRate > 0) {
            parameters.AddChild(IFormatCodecAudio::TAG_SAMPLE_RATE, std::int64_t(sampleRate));
        }
        parameters.AddChild(IFormatCodecAudio::TAG_LAYOUT, std::string(channels == 1 ? "mono" : "stereo"));
        // Different candidates may be corrected to the same rate, and the set keeps one of them:
        // if 256000 and 320000 are both lowered to 160000, a single 160000 remains. A null helper
        // is never dereferenced here, because it leaves the candidates empty.
        for (const std::int64_t candidate : candidates) {
            parameters.SetChild(IFormatCodec::TAG_BITRATE, candidate);
            helper->Correct(parameters);
            supported.insert(std::uint64_t(parameters.Child(IFormatCodec::TAG_BITRATE).GetInt64()));
        }
    } catch (const std::invalid_argument&) {
        // No encoder of this codec here: no list, the general range stands.
    }
    m_bitrates.assign(supported.begin(), supported.end());
    // A single distinct rate gives no range to move in, so the general limits apply. m_bitrates
    // still keeps that one entry.
    if (!constrained || m_bitrates.size() < 2) {
        m_minimumBitrate = FallbackMinimumBitrate;
        m_maximumBitrate = FallbackMaximumBitrate;
    } else {
        m_minimumBitrate = m_bitrates.front();
        m_maximumBitrate = m_bitrates.back();
    }
    CapMaximumBitrate(FallbackMaximumBitrate);
}

void AudioQualityController::SetBitrate(std::uint64_t bitrate)
{
    // Without a range (a lossless encoder) there is no rate to set: a zero would be written.
    if (!m_item || !IsBitrateEditable() || m_maximumBitrate == 0) {
        return;
    }
    // The request is clamped, not refused: with limits of 32000 and 320000, a request for 500000
    // is stored as 320000. The comparison below uses the clamped value, so pushing further past a
    // limit does not ask for a new prediction.
    const std::uint64_t value = std::max(m_minimumBitrate, std::min(bitrate, m_maximumBitrate));
    if (value != m_bitrate) {
        m_predictionPending = true;
    }
    m_bitrate = value;
    m_outputSize = BitrateToSize(value, m_duration) + m_otherStreamsSize;
    m_preset.SetCBR(std::int64_t(value));
    UpdateEditorValues();
    UpdatePrediction();
}

void AudioQualityController::SetVBRQuality(int quality)
{
    if (!m_item || !IsBitrateEditable() || !m_vbrAvailable) {
        return;
    }
    const unsigned scale = VBRQualityToScale(quality);
    // This looks at the preset before SetVBR changes it. Qualities that share a scale need no new
    // prediction, but a preset not yet in variable mode does, even at the same scale.
    if (scale != VBRQualityToScale(m_vbrQuality) || !IsVBRMode(m_preset)) {
        m_predictionPending = true;
    }
    m_vbrQuality = quality;
    // For Vorbis the stored number runs the other way: a scale of 2 is written as 29, while MP3
    // gets the 2 itself.
    m_preset.SetVBR(m_vorbis ? 31 - std::int64_t(scale) : std::int64_t(scale));
    m_outputSize
        = BitrateToSize(std::uint64_t(std::max<std::int64_t>(0, m_item->GetOutputBitrate().lower)), m_duration);
    m_preset.SetVBRQuality(quality);
    UpdateEditorValues();
    UpdatePrediction();
}

// Only marks the prediction as due; the run itself starts with the next call of UpdatePrediction.
void AudioQualityController::OnBitrateTypeAccepted()
{
    m_predictionPending = true;
}

void AudioQualityController::SetSampleRate(int sampleRate)
{
    if (!m_item || !m_hasAudio || sampleRate == m_preset.GetAudioSampleRate()) {
        return;
    }
    m_preset.SetAudioSampleRate(sampleRate);
    OnFormatChanged();
}

void AudioQualityController::SetChannels(int channels)
{
    if (!m_item || !m_hasAudio || channels == m_preset.GetAudioChannels()) {
        return;
    }
    m_preset.SetAudioChannels(channels);
    OnFormatChanged();
}

// Shared tail of SetSampleRate and SetChannels, called once the preset holds the new value,
// because the limits are computed from the preset.
void AudioQualityController::OnFormatChanged()
{
    m_predictionPending = true;
    // Encoders take fewer rates for mono or low sample rates: the list and a chosen constant rate
    // follow.
    UpdateBitrateLimits();
    if (m_bitrateEditable && m_preset.GetBitrateMode() == IFormatCodec::TAG_BITRATE_MODE_CBR) {
        // If the new format lowers the maximum from 320000 to 160000, a chosen 320000 becomes
        // 160000 in both the controller and the preset, keeping the two in step.
        m_bitrate = std::max(m_minimumBitrate, std::min(m_bitrate, m_maximumBitrate));
        m_preset.SetCBR(std::int64_t(m_bitrate));
    }
    UpdateSizes();
    if (m_bitrateType == BitrateType::CBR) {
        m_outputSize = BitrateToSize(m_bitrate, m_duration) + m_otherStreamsSize;
    }
    UpdateEditor();
    UpdatePrediction();
}

// The old predictor is detached first so that its late results no longer arrive here. Passing the
// same predictor again leaves it observed once, and null leaves the controller without one.
void AudioQualityController::SetPredictor(std::shared_ptr<IItemSizePredictor> predictor)
{
    if (m_predictor) {
        m_predictor->RemoveObserver(this);
    }
    m_predictor = std::move(predictor);
    if (m_predictor) {
        m_predictor->AddObserver(this);
    }
}

// The pending mark is not cleared here but when the result arrives, so another call before then
// hands over a fresh clone and starts again.
void AudioQualityController::UpdatePrediction()
{
    if (!m_item || !IsSizePredictionAvailable() || !m_predictionPending) {
        return;
    }
    if (m_predictor) {
        // The clone carries the working preset; the item itself hears nothing until Apply.
        const std::shared_ptr<DataItem> clone = m_item->Clone(true);
        clone->SetTrimmedPreset(m_preset);
        m_predictor->SetItem(clone);
        m_predictor->Start();
    }
    UpdatePredictedSize();
}

void AudioQualityController::OnPredictionFinished(bool success, std::uint64_t)
{
    if (!success) {
        LOG(WARNING) << "Failed to predict output size";
    }
    // Cleared after a failure too, so the same settings are not tried over and over; a later
    // change sets the mark again. The size passed in is ignored, as UpdatePredictedSize asks the
    // predictor itself.
    m_predictionPending = false;
    UpdatePredictedSize();
}

void AudioQualityController::UpdatePredictedSize()
{
    if (!IsSizePredictionAvailable() || !m_predictor) {
        return;
    }
    const int status = m_predictor->GetStatus();
    if (status == IItemSizePredictor::StatusReady) {
        m_outputSize = m_predictor->GetPredictedSize();
    }
    if (m_editor) {
        m_editor->SetSizeState(status);
        // While a prediction runs, the editor keeps the size it already shows and only its state
        // changes. After a failure it gets m_outputSize, the last value known.
        if (status != IItemSizePredictor::StatusPredicting) {
            m_editor->SetFileSize(m_outputSize);
        }
    }
}

void AudioQualityController::Apply()
{
    if (!m_item || !m_hasAudio || !m_preset.modified || !IsItemStillListed()) {
        return;
    }
    m_item->SetTrimmedPreset(m_preset);
    // The prediction made for exactly these settings now belongs to the item.
    if (m_predictor && !m_predictionPending && m_predictor->GetStatus() == IItemSizePredictor::StatusReady) {
        m_item->SetOutputSizePredicted(m_predictor->GetPredictedSize());
    }
    NotifyApplied();
}

void AudioQualityController::SetEditor(QSharedPointer<AudioQualityEditorWidget> editor)
{
    // The previous editor is disconnected before it is replaced, so its edits stop reaching this
    // controller. A null editor just detaches.
    DisconnectEditor();
    m_editor = editor;
    if (!m_editor) {
        return;
    }
    // The editor is filled before its signals are connected, so the initial values do not come
    // back as edits.
    UpdateEditor();
    AudioQualityEditorWidget* e = m_editor.data();
    BitrateEditorConnections::Connect(this, e);
    connect(e, &AudioQualityEditorWidget::SampleRateEdited, this, &AudioQualityController::SetSampleRate);
    connect(e, &AudioQualityEditorWidget::ChannelsEdited, this, &AudioQualityController::SetChannels);
}

void AudioQualityController::UpdateEditor()
{
    if (!m_item || !m_editor) {
        return;
    }
    // Filling the widget would otherwise emit its edit signals and change the preset being shown.
    // The block ends when the method returns.
    const QSignalBlocker blocker(m_editor.data());
    if (!m_hasAudio) {
        m_editor->SetEditable(false, false);
        return;
    }
    m_editor->SetEditable(true, true);
    // A bitrate of 0 means none was loaded, so the rate controls stay closed even for a codec that
    // allows editing.
    m_editor->SetBitrateEditable(m_bitrateEditable && m_bitrate != 0);
    m_editor->SetBitrates(m_bitrates);
    m_editor->SetSampleRates(m_sampleRates);
    m_editor->SetChannelCounts(m_channelCounts);
    ShowSharedSettings();
    m_editor->SetVBRAvailable(m_vbrAvailable);
    UpdateEditorValues();
    UpdatePredictedSize();
}

void AudioQualityController::UpdateEditorValues()
{
    if (!m_item || !m_editor) {
        return;
    }
    // A rate the list lacks shows its nearest entry (the first of two as near); the stored rate
    // stays as it is.
    std::uint64_t shown = m_bitrate;
    if (!m_bitrates.empty() && std::find(m_bitrates.begin(), m_bitrates.end(), shown) == m_bitrates.end()) {
        const auto distance = [&](std::uint64_t v) { return v > shown ? v - shown : shown - v; };
        shown = m_bitrates.front();
        for (const std::uint64_t bitrate : m_bitrates) {
            if (distance(bitrate) < distance(shown)) {
                shown = bitrate;
            }
        }
    }
    m_editor->SetBitrate(shown);
    m_editor->SetSampleRate(m_preset.GetAudioSampleRate());
    m_editor->SetChannels(m_preset.GetAudioChannels());
    // With a predictor in use, the size is left to UpdatePredictedSize, which knows whether a
    // result is still awaited.
    if (!IsSizePredictionAvailable() || !m_predictor) {
        m_editor->SetFileSize(m_outputSize);
    }
    ShowSharedValues();
}

} // namespace Ostrel
} // namespace Zelmar

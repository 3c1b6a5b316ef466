/*
 * Keeps the state of one item's quality edit and the steps that do not depend on the kind of
 * stream. SetItem copies the item's preset and clears the figures, then Load hands over to the
 * derived LoadSettings, which fills the shared fields with the help of LoadBitrates,
 * CapMaximumBitrate and UpdateSizes. Edits change m_preset, and the form is refreshed through
 * Frame(), which may be null. Reset writes the item itself and then loads again, so the figures
 * match what was written.
 */
#include "QualityEditor/RateQualityController.h"

#include "QualityEditor/QualityEditorFrame.h"
#include "QualityEditor/QualityLevel.h"
#include "base/Exception/Exception.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/OstrelCore/DataItem.h"

#include <glog/logging.h>

#include <algorithm>
#include <exception>

namespace Zelmar {
namespace Ostrel {

namespace {

// A negative or zero upper bound becomes 0, which the callers treat as no known rate; a plain cast
// would turn a negative one into a huge unsigned number.
std::uint64_t Upper(const ClientAPI::BitrateRange& range)
{
    return range.upper > 0 ? std::uint64_t(range.upper) : 0u;
}

bool IsVBRMode(const TrimmedPreset& preset)
{
    return preset.GetBitrateMode() == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR;
}

} // namespace

RateQualityController::RateQualityController(IDataItemSourceChangeable* source, QObject* parent)
    : QObject(parent)
    , m_source(source)
{
}

RateQualityController::~RateQualityController() = default;

void RateQualityController::SetItem(std::uint32_t itemUid)
{
    // With no source or an unknown uid m_item becomes null, and that is what the setters and Load
    // test before they do anything.
    m_item = m_source ? m_source->GetItem(itemUid) : nullptr;
    if (!m_item) {
        LOG(ERROR) << "Data item with uid " << itemUid << " is ivalid";
        return;
    }
    m_vbrQuality = DefaultVBRQuality;
    m_referenceBitrate = m_bitrate = m_minimumBitrate = m_maximumBitrate = 0;
    m_outputSize = m_minimumSize = m_maximumSize = 0;
    m_applyToAll = false;
    // The copy must be in place before Load, because LoadSettings reads streams, format and codec
    // from m_preset.
    m_preset = m_item->GetTrimmedPreset();
    Load(boost::none);
}

void RateQualityController::Load(boost::optional<BitrateType> requested)
{
    if (!m_item) {
        return;
    }
    try {
        LoadSettings(requested);
    } catch (const std::exception& e) {
        LOG(ERROR) << "An exception has been caught while loading bitrate information. Output file size slider "
                      "will be inaccessible. Details: "
                   << DiagnosticText(e);
    }
}

void RateQualityController::LoadBitrates()
{
    // The automatic setting is tried on a copy, so asking for the reference does not change the
    // edit. The current rate is then read with the item's own preset, not with m_preset.
    TrimmedPreset automatic = m_preset;
    automatic.SetAutoBitrate();
    m_referenceBitrate = Upper(m_item->GetOutputBitrate(automatic, true));
    m_bitrate = Upper(m_item->GetOutputBitrate(m_item->GetTrimmedPreset(), true));
}

void RateQualityController::CapMaximumBitrate(std::uint64_t usualMaximum)
{
    // A reference of 80000000 over a usual maximum of 65000000 gives a cap of 96000000. The cap
    // can lower the maximum but not raise it, so a codec whose list ends lower keeps its own end.
    const std::uint64_t cap = m_referenceBitrate <= usualMaximum ? usualMaximum
                                                                 : std::uint64_t(double(m_referenceBitrate) * 1.2);
    m_maximumBitrate = std::min(m_maximumBitrate, cap);
    // A reference sitting exactly on an end would leave one half of the slider without any span.
    // With a range of 100000 to 65000000 and a reference of 100000 it moves to 32550000.
    if (m_referenceBitrate == m_minimumBitrate || m_referenceBitrate == m_maximumBitrate) {
        m_referenceBitrate = (m_minimumBitrate + m_maximumBitrate) / 2;
    }
}

void RateQualityController::UpdateSizes()
{
    // The flag selects the main stream alone (true) or the whole output (false), and the
    // difference belongs to the other streams. The comparison below keeps the unsigned subtraction
    // from wrapping when the stream's figure is the larger.
    const std::uint64_t whole = Upper(m_item->GetOutputBitrate(m_preset, false));
    const std::uint64_t stream = Upper(m_item->GetOutputBitrate(m_preset, true));
    m_otherStreamsSize = BitrateToSize(whole > stream ? whole - stream : 0, m_duration);
    m_minimumSize = m_otherStreamsSize + BitrateToSize(m_minimumBitrate, m_duration);
    m_maximumSize = m_otherStreamsSize + BitrateToSize(m_maximumBitrate, m_duration);
    m_outputSize = BitrateToSize(whole, m_duration);
}

bool RateQualityController::IsItemStillListed() const
{
    // The pointers are compared, not just the uid, so an item that was replaced by another under
    // the same uid counts as gone.
    return m_item && m_source && m_source->GetItem(m_item->GetUid()) == m_item;
}

void RateQualityController::NotifyApplied()
{
    // Dereferences both m_source and m_item without a test, so IsItemStillListed must have
    // returned true first.
    m_source->NotifyItemChanged(m_item->GetUid());
    if (m_applyToAll) {
        emit ApplyBitrateToAll(m_item->GetUid());
    }
}

void RateQualityController::SetBitrateType(BitrateType type)
{
    if (!m_item || type == m_bitrateType || (type == BitrateType::VBR && !m_vbrAvailable)) {
        return;
    }
    // The type is stored before the hook and the setter run, because the setter refreshes the
    // editor and GetQualityLevel chooses its rule by m_bitrateType. The setter is what puts the
    // new mode into m_preset, using the quality or rate kept from before the switch.
    m_bitrateType = type;
    OnBitrateTypeAccepted();
    if (type == BitrateType::VBR) {
        SetVBRQuality(m_vbrQuality);
    } else {
        SetBitrate(m_bitrate);
    }
    if (RateQualityEditorFrame* frame = Frame()) {
        UpdateEditorValues();
        frame->SetBitrateType(type);
    }
    emit BitrateTypeChanged(int(type));
}

void RateQualityController::SetApplyToAll(bool applyToAll)
{
    m_applyToAll = applyToAll;
}

void RateQualityController::Reset()
{
    if (!m_item) {
        return;
    }
    // The working preset is reset even when the item has gone. For a listed item the write comes
    // before Load, since LoadBitrates takes the current rate from the item's own preset.
    m_preset.ResetBitrateSettings();
    // An item removed while the editor was open is not written any more.
    if (IsItemStillListed()) {
        m_item->SetTrimmedPreset(m_preset);
        m_source->NotifyItemChanged(m_item->GetUid());
    }
    m_previewClipDuration = DefaultPreviewClipDuration;
    m_applyToAll = false;
    // The type is passed explicitly from the reset preset; LoadSettings may still fall back to CBR
    // where the codec offers no variable rate.
    Load(IsVBRMode(m_preset) ? BitrateType::VBR : BitrateType::CBR);
}

void RateQualityController::SetPreviewClipDuration(avTime duration)
{
    m_previewClipDuration = duration;
    UpdateApplyResetEnabled();
}

void RateQualityController::RequestPreviewClip()
{
    if (m_item) {
        emit PreviewClipRequested(m_item->GetUid(), m_previewClipDuration);
    }
}

void RateQualityController::SetPreviewProgress(Progress progress)
{
    if (RateQualityEditorFrame* frame = Frame()) {
        frame->SetPreviewProgress(progress);
    }
}

void RateQualityController::SetPreviewInProgress(bool inProgress)
{
    if (RateQualityEditorFrame* frame = Frame()) {
        frame->SetPreviewInProgress(inProgress);
    }
}

int RateQualityController::GetQualityLevel()
{
    // The zero test comes first and also protects the division in GetCBRQualityLevel. An untouched
    // hyperpass item is then Original whatever its rate, and the first change to the preset moves
    // it to a computed level.
    if (!m_item || m_referenceBitrate == 0) {
        return QualityLevelUndefined;
    }
    if (m_item->GetTranscodingFeatures() == TranscodingFeaturesHyperpass && !m_preset.modified) {
        return QualityLevelOriginal;
    }
    if (m_bitrateType == BitrateType::VBR) {
        return GetVBRQualityLevel(m_vbrQuality);
    }
    return GetCBRQualityLevel(m_bitrate, m_referenceBitrate);
}

void RateQualityController::DisconnectEditor()
{
    // Must run while Frame() still returns the old form, as the connections in both directions are
    // found through that pointer.
    if (RateQualityEditorFrame* frame = Frame()) {
        disconnect(frame, nullptr, this, nullptr);
        disconnect(this, nullptr, frame, nullptr);
    }
}

void RateQualityController::ShowSharedSettings()
{
    // The pointer is used without a test here and in ShowSharedValues, so callers make sure that
    // an editor is set.
    RateQualityEditorFrame* frame = Frame();
    frame->SetBitrateType(m_bitrateType);
    frame->SetApplyToAll(m_applyToAll);
    // The upper end is at least the default length, so a 10 second item gets the range 30 to 30
    // seconds instead of a maximum below the minimum.
    frame->SetPreviewRange(DefaultPreviewClipDuration, std::max(m_duration, DefaultPreviewClipDuration));
    frame->SetPreviewDuration(m_previewClipDuration);
}

void RateQualityController::ShowSharedValues()
{
    RateQualityEditorFrame* frame = Frame();
    frame->SetVBRQuality(m_vbrQuality);
    frame->SetQualityLevel(GetQualityLevel());
    UpdateApplyResetEnabled();
}

void RateQualityController::UpdateApplyResetEnabled()
{
    RateQualityEditorFrame* frame = Frame();
    if (!frame) {
        return;
    }
    // A changed clip length counts as well as a changed preset, because Reset restores both.
    const bool enabled = m_preset.modified || m_previewClipDuration != DefaultPreviewClipDuration;
    frame->SetApplyEnabled(enabled);
    frame->SetResetEnabled(enabled);
}

} // namespace Ostrel
} // namespace Zelmar

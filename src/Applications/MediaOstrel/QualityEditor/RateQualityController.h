#pragma once

#include "QualityEditor/IQualityController.h"
#include "Utils/Progress.h"
#include "media/MediaData/avTime.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "media/OstrelCore/TrimmedPreset.h"

#include <QObject>

#include <boost/optional.hpp>

#include <cstdint>
#include <memory>

namespace Zelmar {

class DataItem;

enum class BitrateType : int { CBR = 0, VBR = 1 };

namespace Ostrel {

class RateQualityEditorFrame;

// What the audio and the video quality controllers keep and do alike: the working copy of the
// item's preset, the reference rate and the range of rates and sizes around it, the rate type and
// the variable quality, the preview clip, and Apply and Reset writing the item only while it is
// still listed. Each controller reckons its own ranges and fills its own form.
class RateQualityController : public QObject, public IQualityController {
    Q_OBJECT

public:
    static constexpr avTime DefaultPreviewClipDuration = 30000000;

    explicit RateQualityController(IDataItemSourceChangeable* source, QObject* parent = nullptr);
    ~RateQualityController() override;

    // Starts a fresh edit of the item: every value of the last one is forgotten.
    void SetItem(std::uint32_t itemUid);
    int GetQualityLevel() override;

    virtual void SetBitrate(std::uint64_t bitrate) = 0;
    virtual void SetVBRQuality(int quality) = 0;
    void SetBitrateType(BitrateType type);
    void SetApplyToAll(bool applyToAll);
    void Reset();
    void SetPreviewClipDuration(avTime duration);
    void RequestPreviewClip();

public slots:
    void SetPreviewProgress(Zelmar::Progress progress);
    void SetPreviewInProgress(bool inProgress);

public:
    bool HasItem() const { return m_item != nullptr; }
    bool IsVBRAvailable() const { return m_vbrAvailable; }
    BitrateType GetBitrateType() const { return m_bitrateType; }
    std::uint64_t GetReferenceBitrate() const { return m_referenceBitrate; }
    std::uint64_t GetMinimumBitrate() const { return m_minimumBitrate; }
    std::uint64_t GetMaximumBitrate() const { return m_maximumBitrate; }
    std::uint64_t GetMinimumSize() const { return m_minimumSize; }
    std::uint64_t GetMaximumSize() const { return m_maximumSize; }
    int GetVBRQuality() const { return m_vbrQuality; }
    const TrimmedPreset& GetWorkingPreset() const { return m_preset; }

signals:
    void PreviewClipRequested(uint32_t itemUid, qint64 clipDuration);
    void PreviewClipAborted();
    void BitrateTypeChanged(int type);
    void ApplyBitrateToAll(uint32_t itemUid);

protected:
    // The form of the controller's editor, or none while no editor is set.
    virtual RateQualityEditorFrame* Frame() const = 0;
    // The item's streams, rates and ranges under the working preset, then the editor; requested
    // is the rate type to take where the encoder offers both. Throws where the item's settings
    // cannot be read.
    virtual void LoadSettings(boost::optional<BitrateType> requested) = 0;
    virtual void UpdateEditorValues() = 0;
    // Called once a change of the rate type is accepted, before the rate follows it.
    virtual void OnBitrateTypeAccepted() {}

    // A failure to read the item leaves the editor without a usable range, and is logged.
    void Load(boost::optional<BitrateType> requested);
    // The rate the preset's automatic setting gives this item, and the one the item now has.
    void LoadBitrates();
    bool IsItemStillListed() const;
    // After the working preset is written into the item: the list hears of it, and the other
    // items take the rate where the user asked for it.
    void NotifyApplied();
    // A rate far above the usual range widens it by a fifth beyond the reference; the slider's
    // middle is the reference, so it must lie inside the range.
    void CapMaximumBitrate(std::uint64_t usualMaximum);
    // The sizes the range of rates gives, the other streams keeping theirs, and the size at the
    // whole output's rate.
    void UpdateSizes();
    // Ends the connections with the editor that is replaced.
    void DisconnectEditor();
    // The type, apply-to-all and preview settings, which both forms show alike.
    void ShowSharedSettings();
    // The quality, its level and whether there is anything to apply or reset.
    void ShowSharedValues();
    void UpdateApplyResetEnabled();

    IDataItemSourceChangeable* m_source;
    std::shared_ptr<DataItem> m_item;
    TrimmedPreset m_preset;
    BitrateType m_bitrateType = BitrateType::CBR;
    std::uint64_t m_referenceBitrate = 0;
    // The main stream's rate now chosen.
    std::uint64_t m_bitrate = 0;
    std::uint64_t m_minimumBitrate = 0;
    std::uint64_t m_maximumBitrate = 0;
    std::uint64_t m_outputSize = 0;
    std::uint64_t m_minimumSize = 0;
    std::uint64_t m_maximumSize = 0;
    std::uint64_t m_otherStreamsSize = 0;
    int m_vbrQuality = 80;
    bool m_vbrAvailable = true;
    bool m_applyToAll = false;
    avTime m_duration = 0;
    avTime m_previewClipDuration = DefaultPreviewClipDuration;
    bool m_bitrateEditable = false;
};

} // namespace Ostrel
} // namespace Zelmar

#pragma once

#include "QualityEditor/IQualityController.h"
#include "Utils/Progress.h"
#include "media/MediaData/avTime.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "media/OstrelCore/TrimmedPreset.h"

#include <QObject>
#include <QSharedPointer>

#include <boost/optional.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Zelmar {

class DataItem;

enum class BitrateType : int { CBR = 0, VBR = 1 };

namespace Ostrel {

class VideoQualityEditorWidget;

// The codecs that offer a variable rate, with the quality percent each starts from.
const std::map<std::string, int>& DefaultVBRQualityTable();

// The logic behind a video item's quality editor: a working copy of the item's output preset, the
// reference rate (what the preset's automatic rate gives this item), the allowed range of rates and
// sizes, and every edit of the user turned into the working preset's rate settings. The item is
// written only by Apply and Reset.
class VideoQualityController : public QObject, public IQualityController {
    Q_OBJECT

public:
    static constexpr avTime DefaultPreviewClipDuration = 30000000;

    VideoQualityController(IDataItemSourceChangeable* source, QObject* parent = nullptr);
    ~VideoQualityController() override;

    void SetItem(std::uint32_t itemUid);
    void SetEditor(QSharedPointer<VideoQualityEditorWidget> editor);

    int GetQualityLevel() override;
    void Apply() override;

    void SetBitrateType(BitrateType type);
    void SetBitrate(std::uint64_t bitrate);
    void SetFileSize(std::uint64_t size);
    void SetVBRQuality(int quality);
    void SetApplyToAll(bool applyToAll);
    void Reset();
    void SetPreviewClipDuration(avTime duration);
    void RequestPreviewClip();

public slots:
    void SetPreviewProgress(Zelmar::Progress progress);
    void SetPreviewInProgress(bool inProgress);

public:

    // What the editor shows; for the window and for checks.
    bool HasItem() const { return m_item != nullptr; }
    bool IsBitrateEditable() const { return m_hasStreams && m_bitrateEditable; }
    bool IsVBRAvailable() const { return m_vbrAvailable; }
    BitrateType GetBitrateType() const { return m_bitrateType; }
    std::uint64_t GetReferenceBitrate() const { return m_referenceBitrate; }
    std::uint64_t GetOutputBitrate() const { return m_outputBitrate; }
    std::uint64_t GetMinimumBitrate() const { return m_minimumBitrate; }
    std::uint64_t GetMaximumBitrate() const { return m_maximumBitrate; }
    std::uint64_t GetFileSize() const { return m_fileSize; }
    std::uint64_t GetMinimumSize() const { return m_minimumSize; }
    std::uint64_t GetMaximumSize() const { return m_maximumSize; }
    int GetVBRQuality() const { return m_vbrQuality; }
    const TrimmedPreset& GetWorkingPreset() const { return m_preset; }

signals:
    void PreviewClipRequested(uint32_t itemUid, qint64 clipDuration);
    void PreviewClipAborted();
    void BitrateTypeChanged(int type);
    void ApplyBitrateToAll(uint32_t itemUid);

private:
    void Load(boost::optional<BitrateType> requested);
    void UpdateBitrateLimits();
    void UpdateEditor();
    void UpdateEditorValues();
    bool ApplyAndResetEnabled() const;

    IDataItemSourceChangeable* m_source;
    std::shared_ptr<DataItem> m_item;
    TrimmedPreset m_preset;
    bool m_hasStreams = true;
    BitrateType m_bitrateType = BitrateType::CBR;
    std::uint64_t m_referenceBitrate = 0;
    std::uint64_t m_outputBitrate = 0;
    std::uint64_t m_minimumBitrate = 0;
    std::uint64_t m_maximumBitrate = 0;
    std::uint64_t m_fileSize = 0;
    std::uint64_t m_minimumSize = 0;
    std::uint64_t m_maximumSize = 0;
    std::uint64_t m_otherStreamsSize = 0;
    int m_vbrQuality = 80;
    bool m_vbrAvailable = true;
    bool m_applyToAll = false;
    avTime m_duration = 0;
    avTime m_previewClipDuration = DefaultPreviewClipDuration;
    bool m_bitrateEditable = false;
    QSharedPointer<VideoQualityEditorWidget> m_editor;
};

} // namespace Ostrel
} // namespace Zelmar

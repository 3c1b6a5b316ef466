#pragma once

#include "QualityEditor/RateQualityController.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "media/OstrelCore/TrimmedPreset.h"

#include <QSharedPointer>

#include <boost/optional.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Zelmar {

namespace Ostrel {

class VideoQualityEditorWidget;

// The codecs that offer a variable rate, with the quality percent each starts from.
const std::map<std::string, int>& DefaultVBRQualityTable();

// The logic behind a video item's quality editor: a working copy of the item's output preset, the
// reference rate (what the preset's automatic rate gives this item), the allowed range of rates and
// sizes, and every edit of the user turned into the working preset's rate settings. The item is
// written only by Apply and Reset.
class VideoQualityController : public RateQualityController {
    Q_OBJECT

public:
    VideoQualityController(IDataItemSourceChangeable* source, QObject* parent = nullptr);
    ~VideoQualityController() override;

    void SetEditor(QSharedPointer<VideoQualityEditorWidget> editor);

    void Apply() override;

    void SetBitrate(std::uint64_t bitrate) override;
    void SetFileSize(std::uint64_t size);
    void SetVBRQuality(int quality) override;

    // What the editor shows; for the window and for checks.
    bool IsBitrateEditable() const { return m_hasStreams && m_bitrateEditable; }
    std::uint64_t GetOutputBitrate() const { return m_bitrate; }
    std::uint64_t GetFileSize() const { return m_outputSize; }

private:
    RateQualityEditorFrame* Frame() const override;
    void LoadSettings(boost::optional<BitrateType> requested) override;
    void UpdateBitrateLimits();
    void UpdateEditor();
    void UpdateEditorValues() override;

    bool m_hasStreams = true;
    QSharedPointer<VideoQualityEditorWidget> m_editor;
};

} // namespace Ostrel
} // namespace Zelmar

#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Where an image watermark came from and whether its proportions are kept when it is resized.
class ImageWatermarkSettings : public SettingsBase<ImageWatermarkSettings> {
public:
    static const std::string CLASS_ID;

    // UTF-8.
    const std::string& GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& path) { m_filePath = path; }
    bool GetKeepAspectRatio() const { return m_keepAspectRatio; }
    void SetKeepAspectRatio(bool keep) { m_keepAspectRatio = keep; }

    auto Values() const { return std::tie(m_filePath, m_keepAspectRatio); }

private:
    std::string m_filePath;
    bool m_keepAspectRatio = true;
};

} // namespace Proc
} // namespace Zelmar

#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Subtitles burnt into the picture: a subtitle file or a source stream, with its text encoding (empty: detect).
class SettingsSubtitleMixer : public SettingsBase<SettingsSubtitleMixer> {
public:
    static const std::string CLASS_ID;

    const std::string& GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& value) { m_filePath = value; }
    int GetStreamIndex() const { return m_streamIndex; }
    void SetStreamIndex(int value) { m_streamIndex = value; }
    const std::string& GetEncoding() const { return m_encoding; }
    void SetEncoding(const std::string& value) { m_encoding = value; }

    auto Values() const { return std::tie(m_filePath, m_streamIndex, m_encoding); }

private:
    std::string m_filePath;
    int m_streamIndex = -1;
    std::string m_encoding;
};

} // namespace Proc
} // namespace Zelmar

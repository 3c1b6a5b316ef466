#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Subtitles burnt into the picture: a subtitle file or a source stream, with its text encoding
// (empty: guessed from the file), how the text looks where the user changed it and when it shows.
class SettingsSubtitleMixer : public SettingsBase<SettingsSubtitleMixer> {
public:
    static const std::string CLASS_ID;

    // Where the text stands, as the subtitle editor offers it.
    enum Position {
        POSITION_FROM_FILE = 0,
        POSITION_UPPER_EDGE = 1,
        POSITION_CENTER = 2,
        POSITION_LOWER_EDGE = 3,
        POSITION_BOTTOM_LEFT = 4,
        POSITION_BOTTOM = 5,
        POSITION_BOTTOM_RIGHT = 6,
    };
    static constexpr int NO_COLOR = -1;

    const std::string& GetFilePath() const { return m_filePath; }
    void SetFilePath(const std::string& value) { m_filePath = value; }
    int GetStreamIndex() const { return m_streamIndex; }
    void SetStreamIndex(int value) { m_streamIndex = value; }
    const std::string& GetEncoding() const { return m_encoding; }
    void SetEncoding(const std::string& value) { m_encoding = value; }
    // A font family name; empty keeps the file's fonts.
    const std::string& GetFontName() const { return m_fontName; }
    void SetFontName(const std::string& value) { m_fontName = value; }
    // 0xRRGGBB, or NO_COLOR to keep the file's colour.
    int GetTextColor() const { return m_textColor; }
    void SetTextColor(int value) { m_textColor = value; }
    int GetOutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(int value) { m_outlineColor = value; }
    // One of Position; anything else is taken as POSITION_FROM_FILE.
    int GetPosition() const { return m_position; }
    void SetPosition(int value) { m_position = value; }
    // The cues show this much later (earlier when negative) than their file or stream says.
    int64_t GetShiftUs() const { return m_shiftUs; }
    void SetShiftUs(int64_t value) { m_shiftUs = value; }

    auto Values() const
    {
        return std::tie(
            m_filePath, m_streamIndex, m_encoding, m_fontName, m_textColor, m_outlineColor, m_position, m_shiftUs);
    }

private:
    std::string m_filePath;
    int m_streamIndex = -1;
    std::string m_encoding;
    std::string m_fontName;
    int m_textColor = NO_COLOR;
    int m_outlineColor = NO_COLOR;
    int m_position = POSITION_FROM_FILE;
    int64_t m_shiftUs = 0;
};

} // namespace Proc
} // namespace Zelmar

#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <QColor>
#include <QFont>

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// What a caption says and how it looks; the mixer that carries it holds the rendered picture.
class CaptionsSettings : public SettingsBase<CaptionsSettings> {
public:
    static const std::string CLASS_ID;

    const QFont& GetFont() const { return m_font; }
    void SetFont(const QFont& font) { m_font = font; }
    const QColor& GetTextColor() const { return m_textColor; }
    void SetTextColor(const QColor& color) { m_textColor = color; }
    const QColor& GetOutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(const QColor& color) { m_outlineColor = color; }
    // UTF-8.
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    // 0 opaque to 255 invisible.
    int GetTransparency() const { return m_transparency; }
    void SetTransparency(int transparency);

    auto Values() const { return std::tie(m_font, m_textColor, m_outlineColor, m_text, m_transparency); }

private:
    QFont m_font;
    QColor m_textColor = Qt::white;
    QColor m_outlineColor = Qt::black;
    std::string m_text;
    int m_transparency = 0;
};

} // namespace Proc
} // namespace Zelmar

#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace Zelmar {
namespace Util {

// Whether the palette paints light on dark: its base colour is in the darker half.
bool IsDarkPalette(const QPalette& palette);

// Brings the theme's colours into the application palette, for what paints with the palette
// rather than the style sheet (selection frames, links in rich text, highlights drawn by hand).
// The style sheet sets them on this hidden widget by its object name "styledPalette", e.g.
//   #styledPalette { qproperty-highlight: #3d8bfd; qproperty-link: #3d8bfd; }
// and again on every theme switch. The palette it found comes back when it goes.
class StyledPalette : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor highlight READ GetHighlight WRITE SetHighlight)
    Q_PROPERTY(QColor highlightedText READ GetHighlightedText WRITE SetHighlightedText)
    Q_PROPERTY(QColor link READ GetLink WRITE SetLink)
public:
    StyledPalette();
    ~StyledPalette() override;

    QColor GetHighlight() const;
    void SetHighlight(const QColor& color);
    QColor GetHighlightedText() const;
    void SetHighlightedText(const QColor& color);
    QColor GetLink() const;
    void SetLink(const QColor& color);

private:
    void Set(QPalette::ColorRole role, const QColor& color);

    const QPalette m_original;
};

} // namespace Util
} // namespace Zelmar

#pragma once

#include <QLabel>
#include <QPixmap>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// A label that paints its pixmap fitted to its own size, vertically centred and against its left
// or right edge; or a black area while it is a placeholder.
class AIUpscalingScaledPixmap : public QLabel {
    Q_OBJECT
public:
    enum Alignment { AlignLeftEdge = 0, AlignRightEdge = 1 };

    explicit AIUpscalingScaledPixmap(QWidget* parent = nullptr);
    ~AIUpscalingScaledPixmap() override;

    void SetPixmap(const QPixmap& pixmap);
    void SetKeepAspectRatio(bool keep);
    // When off, the pixmap only shrinks to the widget and is never enlarged.
    void SetScaleToWidget(bool scale);
    void SetPlaceholder(bool placeholder);
    // Takes effect when the scaled copy is made anew.
    void SetAlignment(const int& alignment);

    bool IsPlaceholder() const { return m_placeholder; }
    QPixmap GetPixmap() const { return m_source; }
    // Where and how large the picture was drawn last.
    QRect DrawnRect() const { return QRect(m_offset, m_scaled.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_keepAspectRatio = true;
    bool m_scaleToWidget = true;
    bool m_placeholder = false;
    QPixmap m_source;
    QPixmap m_scaled;
    QSize m_sourceSize;
    QPoint m_offset;
    int m_alignment = 0;
    bool m_dirty = true;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar

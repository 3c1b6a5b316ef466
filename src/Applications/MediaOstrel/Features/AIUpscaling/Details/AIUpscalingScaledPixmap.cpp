/*
 * Paints a pixmap scaled to the label and keeps the scaled copy with its offset. The setters for
 * the pixmap and the scaling only mark that copy as stale and ask for a repaint; paintEvent makes
 * it anew when needed, so several changes before one paint cost one scaling.
 */
#include "Features/AIUpscaling/Details/AIUpscalingScaledPixmap.h"

#include "ui/QtUtil/WidgetHelpers.h"

#include <QPainter>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

AIUpscalingScaledPixmap::AIUpscalingScaledPixmap(QWidget* parent)
    : QLabel(parent)
{
    setStyle(::Zelmar::Util::SharedFusionStyle());
}

AIUpscalingScaledPixmap::~AIUpscalingScaledPixmap() = default;

void AIUpscalingScaledPixmap::SetPixmap(const QPixmap& pixmap)
{
    m_source = pixmap;
    m_sourceSize = pixmap.size();
    m_dirty = true;
    update();
}

void AIUpscalingScaledPixmap::SetKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
    m_dirty = true;
    update();
}

void AIUpscalingScaledPixmap::SetScaleToWidget(bool scale)
{
    m_scaleToWidget = scale;
    m_dirty = true;
    update();
}

void AIUpscalingScaledPixmap::SetPlaceholder(bool placeholder)
{
    m_placeholder = placeholder;
    update();
}

void AIUpscalingScaledPixmap::SetAlignment(const int& alignment)
{
    m_alignment = alignment;
}

void AIUpscalingScaledPixmap::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    if (m_placeholder) {
        painter.fillRect(QRect(m_offset, size()).intersected(rect()), QBrush(Qt::black, Qt::SolidPattern));
        return;
    }
    if (m_source.isNull()) {
        return;
    }
    if (m_dirty || m_scaled.size() != size()) {
        QSize target = size();
        // A 400x300 source in an 800x600 widget keeps its size here; a 1600x900 one goes on with
        // the widget's size and, with the ratio kept, becomes 800x450.
        if (!m_scaleToWidget && width() >= m_sourceSize.width() && height() >= m_sourceSize.height()) {
            target = m_sourceSize;
        }
        m_scaled = m_source.scaled(
            target, m_keepAspectRatio ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // An 800x450 picture in an 800x600 widget starts at y = 75.
        m_offset = QPoint(
            m_alignment == AlignRightEdge ? width() - m_scaled.width() : 0, (height() - m_scaled.height()) / 2);
        m_dirty = false;
    }
    painter.drawPixmap(m_offset, m_scaled);
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar

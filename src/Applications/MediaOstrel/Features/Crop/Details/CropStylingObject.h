#pragma once

#include "Features/Crop/Details/StylingObject.h"

#include <QColor>
#include <QMap>
#include <QPair>

namespace Zelmar::Ostrel::Details {

// The crop frame's colours and line width, and the pens and brushes made of them: solid handles,
// and lines drawn twice, plain and then dashed over it, so that the frame shows on light and dark
// pictures alike. Pens are cosmetic: lines keep their width on the screen at any scale.
class CropStylingObject : public StylingObject {
    Q_OBJECT
public:
    enum StyleElement { Handle = 0, Line = 2, DashedLine = 3 };

    explicit CropStylingObject(QObject* parent = nullptr);

    // A default brush or pen for an element without an entry.
    QBrush GetBrush(int element, bool alternate) const override;
    QPen GetPen(int element, bool alternate) const override;

    void SetLineWidth(double width) { m_lineWidth = width; }
    void SetHandleFillColors(const QColor& normal, const QColor& alternate);
    void SetHandleOutlineColors(const QColor& normal, const QColor& alternate);
    void SetLineColors(const QColor& normal, const QColor& alternate);
    void SetDashColors(const QColor& normal, const QColor& alternate);
    // Builds the pens and brushes again from the colours and the width.
    void UpdateStyles();

private:
    double m_scale = 1.0;
    double m_lineWidth = 0.0;
    QColor m_handleFill[2];
    QColor m_handleOutline[2];
    QColor m_line[2];
    QColor m_dash[2];
    QMap<int, QPair<QBrush, QBrush>> m_brushes;
    QMap<int, QPair<QPen, QPen>> m_pens;
};

} // namespace Zelmar::Ostrel::Details

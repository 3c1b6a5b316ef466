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

    enum ColorRole { HandleFill, HandleOutline, LineColor, DashColor };

    void SetLineWidth(double width) { m_lineWidth = width; }
    void SetColors(ColorRole role, const QColor& normal, const QColor& alternate);
    // Builds the pens and brushes again from the colours and the width.
    void UpdateStyles();

private:
    double m_scale = 1.0;
    double m_lineWidth = 0.0;
    // Normal and alternate, by role.
    QColor m_colors[4][2];
    QMap<int, QPair<QBrush, QBrush>> m_brushes;
    QMap<int, QPair<QPen, QPen>> m_pens;
};

} // namespace Zelmar::Ostrel::Details

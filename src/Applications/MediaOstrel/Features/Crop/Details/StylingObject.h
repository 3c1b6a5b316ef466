#pragma once

#include <QBrush>
#include <QObject>
#include <QPen>

namespace Zelmar::Ostrel::Details {

// The look of a drawn item kept apart from its drawing: pens and brushes by element, each in a
// normal and an alternate variant.
class StylingObject : public QObject {
public:
    using QObject::QObject;

    virtual QBrush GetBrush(int element, bool alternate) const = 0;
    virtual QPen GetPen(int element, bool alternate) const = 0;
};

} // namespace Zelmar::Ostrel::Details

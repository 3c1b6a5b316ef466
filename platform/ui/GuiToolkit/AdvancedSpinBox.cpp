/*
 * Loosens the checking of QSpinBox while a number is being typed and clamps the number when typing
 * ends. validate turns the refusal of a readable number into Intermediate, and Qt later calls
 * fixup, which rewrites the text with the nearest end of the range. Both read the text through
 * TypedNumber.
 */
#include "ui/GuiToolkit/AdvancedSpinBox.h"

#include <algorithm>

namespace Zelmar::Gui {

AdvancedSpinBox::AdvancedSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
}

bool AdvancedSpinBox::TypedNumber(const QString& text, qlonglong* number) const
{
    QString bare = text;
    if (!prefix().isEmpty() && bare.startsWith(prefix())) {
        bare.remove(0, prefix().size());
    }
    if (!suffix().isEmpty() && bare.endsWith(suffix())) {
        bare.chop(suffix().size());
    }
    bool ok = false;
    *number = locale().toLongLong(bare.trimmed(), &ok);
    return ok;
}

QValidator::State AdvancedSpinBox::validate(QString& text, int& position) const
{
    const QValidator::State state = QSpinBox::validate(text, position);
    qlonglong number = 0;
    // Beyond the range is on the way to a number fixup brings back into it.
    return state == QValidator::Invalid && minimum() < maximum() && TypedNumber(text, &number)
        ? QValidator::Intermediate
        : state;
}

void AdvancedSpinBox::fixup(QString& text) const
{
    qlonglong number = 0;
    if (TypedNumber(text, &number)) {
        // The clamp works in 64 bits before the cast, so a typed 5000000000 becomes the maximum
        // instead of wrapping in an int.
        const int held = int(std::clamp<qlonglong>(number, minimum(), maximum()));
        text = prefix() + textFromValue(held) + suffix();
        return;
    }
    QSpinBox::fixup(text);
}

} // namespace Zelmar::Gui

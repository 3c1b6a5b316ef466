/*
 * Checks a typed file name as a QValidator, character by character first and then as a whole.
 */
#include "ui/QtUtil/FilenameValidator.h"

namespace Zelmar::Util {

namespace {

bool IsForbidden(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c);
}

} // namespace

FilenameValidator::FilenameValidator(QObject* parent)
    : QValidator(parent)
{
}

QValidator::State FilenameValidator::validate(QString& input, int& position) const
{
    Q_UNUSED(position)
    for (const QChar c : qAsConst(input)) {
        if (IsForbidden(c)) {
            return Invalid;
        }
    }
    // Intermediate rather than Invalid, because a name such as ".profile" has to pass through "."
    // while being typed.
    if (input.trimmed().isEmpty() || input == QLatin1String(".") || input == QLatin1String("..")) {
        return Intermediate;
    }
    return Acceptable;
}

} // namespace Zelmar::Util

/*
 * Formats bit rates and file sizes as translated text and strips links without a target from HTML.
 * For sizes, AutoUnit picks the unit, ValueInUnit scales the bytes and PrecisionForValue picks the
 * decimals; the result is then checked for rounding up into the next unit.
 */
#include "ui/QtUtil/Formatting.h"

#include <QRegularExpression>

#include <QCoreApplication>

#include <cmath>

namespace Zelmar::Util {

namespace {

// Indexed by unit - Bytes, so the order must match the unit constants. The context must equal the
// one in Translate, or translations are not found.
const char* const kUnitNames[] = { QT_TRANSLATE_NOOP("Zelmar::Util", "B"), QT_TRANSLATE_NOOP("Zelmar::Util", "KB"),
    QT_TRANSLATE_NOOP("Zelmar::Util", "MB"), QT_TRANSLATE_NOOP("Zelmar::Util", "GB"),
    QT_TRANSLATE_NOOP("Zelmar::Util", "TB") };
constexpr int kLastUnit = TeraBytes;

QString Translate(const char* text)
{
    return QCoreApplication::translate("Zelmar::Util", text);
}

int AutoUnit(std::uint64_t bytes, double kilo)
{
    int unit = Bytes;
    double value = static_cast<double>(bytes);
    // Stops at the last unit, so larger sizes stay in TB with a growing number.
    while (value >= kilo && unit < kLastUnit) {
        value /= kilo;
        ++unit;
    }
    return unit;
}

double ValueInUnit(std::uint64_t bytes, int unit, double kilo)
{
    return static_cast<double>(bytes) / std::pow(kilo, unit - Bytes);
}

// Gives about three digits, such as 1.50, 15.3 and 153; bytes are whole.
int PrecisionForValue(double value, int unit)
{
    if (unit == Bytes) {
        return 0;
    }
    if (value < 10.0) {
        return 2;
    }
    return value < 100.0 ? 1 : 0;
}

// The value rounded as it will be printed, so that 1023.999 KB is not shown as "1024 KB".
double Rounded(double value, int precision)
{
    const double scale = std::pow(10.0, precision);
    return std::round(value * scale) / scale;
}

} // namespace

QString FormatBitrate(std::uint64_t bitsPerSecond)
{
    if (bitsPerSecond < 1000) {
        return Translate(QT_TRANSLATE_NOOP("Zelmar::Util", "%1 bps")).arg(bitsPerSecond);
    }
    if (bitsPerSecond < 1000000) {
        return Translate(QT_TRANSLATE_NOOP("Zelmar::Util", "%1 Kbps")).arg(std::llround(bitsPerSecond / 1000.0));
    }
    const double megabits = bitsPerSecond / 1000000.0;
    // One decimal where it carries information, none for large rates.
    const QString number
        = megabits < 100.0 ? QString::number(Rounded(megabits, 1), 'g', 15) : QString::number(std::llround(megabits));
    return Translate(QT_TRANSLATE_NOOP("Zelmar::Util", "%1 Mbps")).arg(number);
}

QString FormatFileSize(std::uint64_t bytes, int precision, int unit, int kilo)
{
    const double step = kilo > 1 ? kilo : 1024;
    // A unit outside the table means automatic choice, which also keeps the index into kUnitNames
    // in range.
    const bool automatic = unit < Bytes || unit > kLastUnit;
    if (automatic) {
        unit = AutoUnit(bytes, step);
    }
    double value = ValueInUnit(bytes, unit, step);
    int decimals = precision >= 0 ? precision : PrecisionForValue(value, unit);
    // 1048575 bytes are 1023.999 KB, which rounds to 1024, so the size moves up and prints as
    // "1.00 MB". A unit the caller chose is kept.
    if (automatic && unit < kLastUnit && Rounded(value, decimals) >= step) {
        ++unit;
        value = ValueInUnit(bytes, unit, step);
        decimals = precision >= 0 ? precision : PrecisionForValue(value, unit);
    }
    if (unit == Bytes) {
        decimals = 0;
    }
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', decimals), Translate(kUnitNames[unit - Bytes]));
}

// Mirrors the automatic choice in FormatFileSize for a step of 1024, so the rounding rule must
// stay the same in both.
int PrecisionForFileSize(std::uint64_t bytes)
{
    const int unit = AutoUnit(bytes, 1024);
    const double value = ValueInUnit(bytes, unit, 1024);
    const int decimals = PrecisionForValue(value, unit);
    // Past a unit boundary after rounding the number restarts at 1.
    if (unit < kLastUnit && Rounded(value, decimals) >= 1024) {
        return 2;
    }
    return decimals;
}

QString WithoutEmptyLinks(const QString& html)
{
    // An anchor whose href holds nothing but blanks, in either kind of quotes, with whatever
    // other attributes it has; the text between the tags is kept.
    static const QRegularExpression empty(QStringLiteral("<a\\s+[^>]*href\\s*=\\s*(\"\\s*\"|'\\s*')[^>]*>(.*?)</a>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString text = html;
    // Group 1 is the quoted blank target and group 2 the link text, which ends at the first
    // closing tag.
    text.replace(empty, QStringLiteral("\\2"));
    return text;
}

} // namespace Zelmar::Util

/*
 * Converts between durations in seconds or microseconds and QTime, which spans a single day.
 * Values outside that day are clamped, except in the text form, where the hours are written into
 * the format before QTime fills in minutes and seconds.
 */
#include "ui/QtUtil/TimeFormatting.h"

#include <algorithm>

namespace Zelmar::Util {

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
constexpr std::int64_t kLastMillisecondOfDay = kSecondsPerDay * 1000 - 1;

// The format with every hour field (h, hh, H, HH outside quotes) replaced by the total number
// of hours as quoted text; QTime then fills in the rest.
QString WithTotalHours(const QString& format, std::int64_t hours)
{
    QString result;
    bool quoted = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // Quoted text is copied untouched, so an h inside it is not taken for an hour field.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            result += c;
            ++i;
            continue;
        }
        if (!quoted && (c == QLatin1Char('h') || c == QLatin1Char('H'))) {
            int length = 1;
            // A field takes two letters at most; a third h starts another field.
            while (i + length < format.size() && format.at(i + length) == c && length < 2) {
                ++length;
            }
            const QString number = QString::number(hours).rightJustified(length, QLatin1Char('0'));
            result += QLatin1Char('\'') + number + QLatin1Char('\'');
            i += length;
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

} // namespace

QString DurationInSecondsToString(std::int64_t seconds, const QString& format)
{
    seconds = std::max<std::int64_t>(seconds, 0);
    // The remainder keeps the product below 86,400,000, which fits an int. For 90061 seconds it is
    // 3661, or 01:01:01, and the total of 25 hours makes "HH:mm:ss" read 25:01:01.
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>((seconds % kSecondsPerDay) * 1000));
    if (seconds < kSecondsPerDay) {
        return time.toString(format);
    }
    return time.toString(WithTotalHours(format, seconds / 3600));
}

QTime DurationInSecondsToQTime(std::int64_t seconds)
{
    const std::int64_t clamped = std::clamp<std::int64_t>(seconds, 0, kSecondsPerDay - 1);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(clamped * 1000));
}

QTime AvTimeToQTime(std::int64_t microseconds)
{
    // Division drops the part below a millisecond: 1,234,567 gives 1234, or 00:00:01.234.
    const std::int64_t milliseconds = std::clamp<std::int64_t>(microseconds / 1000, 0, kLastMillisecondOfDay);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds));
}

std::int64_t QTimeToAvTime(const QTime& time)
{
    // Widened before multiplying, since the end of a day in microseconds exceeds 32 bits.
    return time.isValid() ? static_cast<std::int64_t>(time.msecsSinceStartOfDay()) * 1000 : 0;
}

} // namespace Zelmar::Util

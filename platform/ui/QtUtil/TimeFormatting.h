#pragma once

#include <QString>
#include <QTime>

#include <cstdint>

namespace Zelmar::Util {

// A duration formatted with a QTime format string ("HH:mm:ss"). Hour fields count every hour
// of a duration of a day or more ("25:00:00") instead of wrapping round; negative durations
// are shown as zero.
QString DurationInSecondsToString(std::int64_t seconds, const QString& format);

// A duration as a time of day; QTime cannot hold a day or more, so longer durations give
// 23:59:59 and negative ones 00:00:00.
QTime DurationInSecondsToQTime(std::int64_t seconds);

// Microseconds to a time of day with millisecond resolution, within the same bounds.
QTime AvTimeToQTime(std::int64_t microseconds);

// A time of day in microseconds; an invalid time gives 0.
std::int64_t QTimeToAvTime(const QTime& time);

} // namespace Zelmar::Util

/*
 * Picks a display unit for a value from a table of thresholds and converts numbers between that
 * unit and the base unit. SetValue has to come first: it moves the selection, and the conversions
 * and GetTag read the unit through Selected, which throws while nothing is selected. The selection
 * is an iterator into the object's own table, so a move has to rebuild it.
 */
#include "Utils/IntervalScaler.h"

#include "base/Exception/Exception.h"

#include <QCoreApplication>

#include <iterator>
#include <stdexcept>

IntervalScaler::IntervalScaler(const std::map<std::uint64_t, QString>& intervals)
    : m_intervals(intervals)
    , m_selected(m_intervals.begin())
{
}

IntervalScaler::IntervalScaler(IntervalScaler&& other) noexcept
{
    *this = std::move(other);
}

IntervalScaler& IntervalScaler::operator=(IntervalScaler&& other) noexcept
{
    if (this == &other) {
        return *this;
    }
    // The selection is an iterator into the other table: find its place again in ours.
    const auto offset = std::distance(other.m_intervals.cbegin(), other.m_selected);
    m_value = other.m_value;
    m_intervals = std::move(other.m_intervals);
    m_selected = std::next(m_intervals.cbegin(), offset);
    other.m_intervals.clear();
    // The moved-from object is left with an empty table and no selection, so asking it for a
    // scaled value or a tag throws.
    other.m_selected = other.m_intervals.cbegin();
    return *this;
}

void IntervalScaler::SetValue(std::uint64_t value)
{
    m_value = value;
    // Walks down from the end past the thresholds above the value. With the bitrate table, 1500000
    // stops one past the 1000000 entry, so Mb/s is selected and the scaled value is 1.5. An empty
    // table, or a value below the lowest threshold, ends at begin() and selects nothing.
    auto position = m_intervals.cend();
    while (position != m_intervals.cbegin() && std::prev(position)->first > value) {
        --position;
    }
    m_selected = position;
}

std::map<std::uint64_t, QString>::const_iterator IntervalScaler::Selected(const char* function) const
{
    if (m_selected == m_intervals.cbegin()) {
        BOOST_THROW_EXCEPTION(
            Zelmar::WithCallStack<std::logic_error>(std::string("Invalid scaler interval (") + function + ")"));
    }
    return std::prev(m_selected);
}

double IntervalScaler::GetScaledValue() const
{
    return GetScaledValue(m_value);
}

double IntervalScaler::GetScaledValue(std::uint64_t value) const
{
    const double threshold = double(Selected("GetScaledValue")->first);
    // A zero threshold cannot divide, so its unit shows the value as it is: 500 stays 500 b/s.
    return threshold != 0.0 ? double(value) / threshold : double(value);
}

std::uint64_t IntervalScaler::GetValue(double scaled) const
{
    const double threshold = double(Selected("GetValue")->first);
    const double value = threshold != 0.0 ? scaled * threshold : scaled;
    // Zero and negative input give 0, since converting a negative double to an unsigned type is
    // undefined. 1.5 in KB gives 1536.
    return value <= 0.0 ? 0u : std::uint64_t(value);
}

QString IntervalScaler::GetTag() const
{
    return Selected("GetTag")->second;
}

std::map<std::uint64_t, QString> IntervalScaler::BitrateIntervals()
{
    return {
        { 0, QCoreApplication::translate("ItemQualityEditor", "b/s") },
        { 1000, QCoreApplication::translate("ItemQualityEditor", "Kb/s") },
        { 1000000, QCoreApplication::translate("ItemQualityEditor", "Mb/s") },
        { 1000000000, QCoreApplication::translate("ItemQualityEditor", "Gb/s") },
    };
}

std::map<std::uint64_t, QString> IntervalScaler::SizeIntervals()
{
    return {
        { 0, QCoreApplication::translate("ItemQualityEditor", "B") },
        { 1024, QCoreApplication::translate("ItemQualityEditor", "KB") },
        { 1048576, QCoreApplication::translate("ItemQualityEditor", "MB") },
        { 1073741824, QCoreApplication::translate("ItemQualityEditor", "GB") },
        { 1099511627776ull, QCoreApplication::translate("ItemQualityEditor", "TB") },
    };
}

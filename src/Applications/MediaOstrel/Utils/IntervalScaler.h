#pragma once

#include <QString>

#include <cstdint>
#include <map>

// Shows a value in the unit that suits it (b/s, Kb/s, Mb/s …; B, KB, MB …) and turns a number
// typed in that unit back into the base unit. The threshold of a unit is also its divisor.
class IntervalScaler {
public:
    explicit IntervalScaler(const std::map<std::uint64_t, QString>& intervals);
    IntervalScaler(IntervalScaler&& other) noexcept;
    IntervalScaler& operator=(IntervalScaler&& other) noexcept;
    IntervalScaler(const IntervalScaler&) = delete;
    IntervalScaler& operator=(const IntervalScaler&) = delete;

    // Stores the value and picks the unit with the greatest threshold not above it.
    void SetValue(std::uint64_t value);
    std::uint64_t GetStoredValue() const { return m_value; }
    // The stored value, or any value, in the picked unit.
    double GetScaledValue() const;
    double GetScaledValue(std::uint64_t value) const;
    // A number in the picked unit back in the base unit, truncated.
    std::uint64_t GetValue(double scaled) const;
    QString GetTag() const;

    // The standard tables, translated now.
    static std::map<std::uint64_t, QString> BitrateIntervals();
    static std::map<std::uint64_t, QString> SizeIntervals();

private:
    // The selected unit; throws when none is.
    std::map<std::uint64_t, QString>::const_iterator Selected(const char* function) const;

    std::uint64_t m_value = 0;
    std::map<std::uint64_t, QString> m_intervals;
    // One past the selected unit; begin() while none is selected.
    std::map<std::uint64_t, QString>::const_iterator m_selected;
};

#pragma once

#include <QMetaType>

#include <cstddef>

namespace Zelmar {

// The subtitle choice of one item: 0 for none, i for the i-th subtitle stream of the source.
class SubtitlesManager {
public:
    explicit SubtitlesManager(std::size_t streamCount = 0) : m_streamCount(streamCount) {}

    std::size_t GetStreamCount() const { return m_streamCount; }
    void SetStreamCount(std::size_t count);
    std::size_t GetCurrentIndexChecked() const { return m_checked; }
    // An index past the last stream is refused (false) and changes nothing.
    bool SetStreamChecked(std::size_t index);

private:
    std::size_t m_streamCount = 0;
    std::size_t m_checked = 0;
};

} // namespace Zelmar

Q_DECLARE_METATYPE(Zelmar::SubtitlesManager*)

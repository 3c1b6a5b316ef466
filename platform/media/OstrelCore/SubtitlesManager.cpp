/*
 * Keeps the checked index between 0 and the stream count: a count that drops below it resets it to
 * 0.
 */
#include "media/OstrelCore/SubtitlesManager.h"

namespace Zelmar {

void SubtitlesManager::SetStreamCount(std::size_t count)
{
    m_streamCount = count;
    if (m_checked > m_streamCount) {
        m_checked = 0;
    }
}

bool SubtitlesManager::SetStreamChecked(std::size_t index)
{
    if (index > m_streamCount) {
        return false;
    }
    m_checked = index;
    return true;
}

} // namespace Zelmar

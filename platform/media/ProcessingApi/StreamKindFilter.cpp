/*
 * Guards one set of excluded kinds with a mutex, so it can be replaced while other threads query
 * it.
 */
#include "media/ProcessingApi/StreamKindFilter.h"

namespace Zelmar {
namespace Proc {

bool StreamKindFilter::IsKindExcluded(int kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return kind != KindNone && m_excluded.count(kind) != 0;
}

void StreamKindFilter::SetExcludedKinds(const std::set<int>& kinds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_excluded = kinds;
    // Keeps 0 out of what GetExcludedKinds returns: {0, 2} is stored as {2}.
    m_excluded.erase(KindNone);
}

std::set<int> StreamKindFilter::GetExcludedKinds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_excluded;
}

} // namespace Proc
} // namespace Zelmar

/*
 * Shares a fixed number of places among processes, choosing by holdings and age which connection
 * gives way. A dropped connection stays in m_connections but is marked in m_leaving, which takes
 * it out of the counts until Release clears both.
 */
#include "base/OsUtil/ConnectionShares.h"

#include <algorithm>

namespace Zelmar::Core {

ConnectionShares::ConnectionShares(int places)
    : m_places(std::max(1, places))
{
}

int ConnectionShares::HeldBy(pid_t peer) const
{
    int count = 0;
    for (const auto& [id, held] : m_connections) {
        if (held.peer == peer && !m_leaving.count(id)) {
            ++count;
        }
    }
    return count;
}

ConnectionShares::Decision ConnectionShares::Admit(std::uint64_t connection, pid_t peer)
{
    Decision decision;
    if (Held() < m_places) {
        m_connections[connection] = { peer, m_next++ };
        decision.admitted = true;
        return decision;
    }
    // Unknown processes each count as one of their own.
    const int newcomer = peer != 0 ? HeldBy(peer) + 1 : 1;
    std::optional<std::uint64_t> victim;
    int most = 0;
    std::uint64_t oldest = 0;
    for (const auto& [id, held] : m_connections) {
        if (m_leaving.count(id)) {
            continue;
        }
        const int count = held.peer != 0 ? HeldBy(held.peer) : 1;
        // Equal counts go to the lower order, the oldest connection. With four places all held by
        // process 7, process 9 gets in twice (1 against 4, 2 against 3) and is refused the third
        // time (3 against 2).
        if (count > most || (count == most && held.order < oldest)) {
            most = count;
            oldest = held.order;
            victim = id;
        }
    }
    // The newcomer's process holding as many as the most already would only take its own place.
    if (!victim || most < newcomer || (peer != 0 && m_connections.at(*victim).peer == peer)) {
        return decision;
    }
    m_leaving[*victim] = true;
    m_connections[connection] = { peer, m_next++ };
    decision.admitted = true;
    decision.dropped = victim;
    return decision;
}

void ConnectionShares::Release(std::uint64_t connection)
{
    m_connections.erase(connection);
    m_leaving.erase(connection);
}

} // namespace Zelmar::Core

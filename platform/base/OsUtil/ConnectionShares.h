#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>

namespace Zelmar::Core {

// The places of a local server among the processes that connect to it. A server that only turns
// newcomers away once its places are taken lets one process that keeps connecting hold every
// place, and a real peer never gets one. Here a newcomer when all are taken is weighed against
// the process that holds the most places: when that one holds more than the newcomer's process
// would, its oldest connection gives way; otherwise the newcomer is refused. A process that floods
// the server thus keeps at most its share, and every other process gets in. Not thread-safe: the
// server's own thread uses it.
class ConnectionShares {
public:
    explicit ConnectionShares(int places);

    struct Decision {
        bool admitted = false;
        // The connection to close for the newcomer, when one must go.
        std::optional<std::uint64_t> dropped;
    };
    // A new connection of process peer (0 when not known, counted as one process of its own).
    // An admitted one holds a place until Release, as does a dropped one until its own Release.
    Decision Admit(std::uint64_t connection, pid_t peer);
    void Release(std::uint64_t connection);

    int Held() const { return int(m_connections.size()) - int(m_leaving.size()); }
    int Places() const { return m_places; }

private:
    struct Entry {
        pid_t peer;
        std::uint64_t order;
    };

    int HeldBy(pid_t peer) const;

    const int m_places;
    std::uint64_t m_next = 0;
    std::map<std::uint64_t, Entry> m_connections;
    // Dropped, no longer counted, and not yet released by the server.
    std::map<std::uint64_t, bool> m_leaving;
};

} // namespace Zelmar::Core

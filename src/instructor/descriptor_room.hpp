#pragma once

#include <cstddef>

namespace vantorel::vli {

// Descriptors the daemon keeps for itself beside its connections: the
// standard streams, the listener, the lock, the wake-up pipe, the stop
// signals, a schema being reloaded, and some to spare.
inline constexpr size_t kOwnDescriptors = 16;

// How many connections the daemon can hold at once, at most `wanted`: the
// process's soft limit of open files is raised first, toward its hard limit,
// as far as `wanted` connections and its own descriptors need. At least one.
size_t RoomForConnections(size_t wanted);

}  // namespace vantorel::vli

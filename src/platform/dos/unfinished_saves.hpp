#pragma once

#include <string_view>

namespace vantorel::vpc::unfinished_saves {

// The temporary files of the saves under way in this process, kept where a
// signal handler can reach them. A signal that cannot wait for the program
// to unwind (a crash, or a request to quit at once) removes them before the
// process ends, so that nothing half-written stays beside the old files.
// It is process-wide because a handler gets no context.

// Keeps the file `name` in the folder open as `folder_fd`; the slot to
// forget it by, or -1 when every slot is taken (the save then goes
// unguarded: an unwound end still drops it).
[[nodiscard]] int Remember(int folder_fd, std::string_view name);
// The save is finished or dropped; call it only once its file is renamed
// or removed, and before the folder's descriptor is closed.
void Forget(int slot);
// Removes every file still kept. Safe in a signal handler.
void RemoveAll();

}  // namespace vantorel::vpc::unfinished_saves

/*
 * Answers a directory search one entry per call, with the result left in the program's own memory.
 * First turns the last component of the path into an 11-character pattern, writes it to the
 * transfer area with the mask, a zero count and a folder id, and then runs Next. Next reads that
 * state back, opens the folder again, gathers its candidates in a fixed order and reports the
 * first match beyond the count. The object itself keeps just the folder list that the ids index,
 * so an area must go through First before Next can continue it.
 */
#include "platform/dos/dos_search.hpp"

#include <sys/stat.h>

#include "platform/dos/dos_entries.hpp"
#include "platform/dos/dos_errors.hpp"
#include "platform/dos/dos_names.hpp"
#include "platform/dos/dos_time.hpp"
#include "platform/pc/memory.hpp"

namespace vantorel::vpc {
namespace {

constexpr uint32_t kDriveAt = 0x00;
constexpr uint32_t kPatternAt = 0x01;
constexpr uint32_t kMaskAt = 0x0C;
constexpr uint32_t kCountAt = 0x0D;
constexpr uint32_t kFolderAt = 0x0F;
constexpr uint32_t kAttributeAt = 0x15;
constexpr uint32_t kTimeAt = 0x16;
constexpr uint32_t kDateAt = 0x18;
constexpr uint32_t kSizeAt = 0x1A;
constexpr uint32_t kNameAt = 0x1E;
// Eight characters, a dot, three of extension and the closing zero.
constexpr uint32_t kNameSize = 13;

// Matching uses `fcb` and the report uses `name`: a label longer than eight characters has a dot
// in the second that the first lacks.
struct Found {
  std::string name;
  FcbName fcb;
  uint8_t attributes;
  DosStamp stamp;
  uint32_t size;
};

// The mask wraps an address past the end of memory to its start, which needs kSize to be a power
// of two.
uint32_t At(uint32_t dta, uint32_t offset) {
  return (dta + offset) & (Memory::kSize - 1);
}

// "." or "..", with the stamp of the folder open at `folder_fd` (none for -1).
Found FolderEntry(const std::string& name, int folder_fd) {
  // Stays zeroed without a descriptor, so the stamp becomes 1 January 1980.
  struct stat st {};
  if (folder_fd >= 0) fstat(folder_fd, &st);
  return Found{name, *FcbNameOf(name), dos_attr::kDirectory, PackDosStamp(st.st_mtime), 0};
}

// Everything the search can find in the folder, before the pattern.
std::vector<Found> Candidates(DriveTable& drives, const ResolvedPath& folder, uint8_t mask) {
  std::vector<Found> found;
  const int drive = folder.drive;
  if (folder.at_root() && (mask & dos_attr::kLabel) && drives.Exists(drive) &&
      !drives.Label(drive).empty()) {
    const std::string& label = drives.Label(drive);
    // Time 0 lies before 1980 and so packs to the first DOS stamp.
    found.push_back(
        Found{LabelSearchName(label), LabelFcbName(label), dos_attr::kLabel, PackDosStamp(0), 0});
  }
  if (mask == dos_attr::kLabel) return found;
  if (!folder.at_root()) {
    found.push_back(FolderEntry(".", folder.dir.get()));
    // ".." is the folder the path came from (which a linked folder's host
    // parent need not be), opened beneath the root as well.
    ResolvedPath parent;
    const std::vector<std::string> above(folder.folders.begin(), folder.folders.end() - 1);
    const bool parent_open = OpenDriveFolder(drives, drive, above, parent) == 0;
    found.push_back(FolderEntry("..", parent_open ? parent.dir.get() : -1));
  }
  for (const VisibleEntry& entry : ListVisible(folder)) {
    const bool is_folder = S_ISDIR(entry.st.st_mode);
    // Clamped to the 32-bit field: a 5 GiB file reports 0xFFFFFFFF, where the cast alone would
    // leave 1 GiB.
    const uint32_t size =
        is_folder ? 0 : static_cast<uint32_t>(std::min<off_t>(entry.st.st_size, 0xFFFFFFFF));
    found.push_back(Found{entry.dos_name, *FcbNameOf(entry.dos_name), DosAttributes(folder, entry),
                          PackDosStamp(entry.st.st_mtime), size});
  }
  return found;
}

// A folder (10h) under mask 02h leaves 10h after the masking and is refused; under mask 12h
// nothing is left and it is found.
bool MaskAdmits(uint8_t mask, uint8_t attributes) {
  if (attributes == dos_attr::kLabel) return (mask & dos_attr::kLabel) != 0;
  const uint8_t special = dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;
  return (attributes & special & ~mask) == 0;
}

}  // namespace

// An id is a position plus one and lives on in transfer areas, so entries must not be removed or
// reordered.
uint16_t DosSearch::FolderId(const ResolvedPath& path) {
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (folders_[i].drive == path.drive && folders_[i].host_dir == path.host_dir) {
      return static_cast<uint16_t>(i + 1);
    }
  }
  folders_.push_back(Folder{path.drive, path.host_dir, path.folders});
  return static_cast<uint16_t>(folders_.size());
}

uint16_t DosSearch::First(DriveTable& drives, const ResolvedPath& path, uint8_t mask,
                          Memory& memory, uint32_t dta) {
  if (path.last.empty()) return dos_error::kPathNotFound;
  const std::optional<FcbName> pattern = FcbPatternOf(path.last);
  if (!pattern) return dos_error::kFileNotFound;
  memory.Write8(At(dta, kDriveAt), static_cast<uint8_t>(path.drive + 1));
  for (uint32_t i = 0; i < pattern->size(); ++i) {
    memory.Write8(At(dta, kPatternAt + i), static_cast<uint8_t>((*pattern)[i]));
  }
  memory.Write8(At(dta, kMaskAt), mask);
  memory.Write16(At(dta, kCountAt), 0);
  memory.Write16(At(dta, kFolderAt), FolderId(path));
  return Next(drives, memory, dta);
}

uint16_t DosSearch::Next(DriveTable& drives, Memory& memory, uint32_t dta) {
  const uint16_t id = memory.Read16(At(dta, kFolderAt));
  // The id comes from memory the program can change, so it is checked before it indexes the list.
  if (id == 0 || id > folders_.size()) return dos_error::kNoMoreFiles;
  const Folder& folder = folders_[id - 1];
  FcbName pattern;
  for (uint32_t i = 0; i < pattern.size(); ++i) {
    pattern[i] = static_cast<char>(memory.Read8(At(dta, kPatternAt + i)));
  }
  const uint8_t mask = memory.Read8(At(dta, kMaskAt));
  const uint16_t count = memory.Read16(At(dta, kCountAt));

  // The folder is opened again at every step, beneath its drive's root.
  ResolvedPath opened;
  if (OpenDriveFolder(drives, folder.drive, folder.folders, opened) != 0) {
    return dos_error::kNoMoreFiles;
  }
  uint16_t seen = 0;
  for (const Found& found : Candidates(drives, opened, mask)) {
    if (!MaskAdmits(mask, found.attributes) || !FcbMatches(pattern, found.fcb)) continue;
    // With a count of 2, the first two matches are passed over and the third is reported.
    if (seen++ < count) continue;
    memory.Write16(At(dta, kCountAt), static_cast<uint16_t>(count + 1));
    memory.Write8(At(dta, kAttributeAt), found.attributes);
    memory.Write16(At(dta, kTimeAt), found.stamp.time);
    memory.Write16(At(dta, kDateAt), found.stamp.date);
    memory.Write32(At(dta, kSizeAt), found.size);
    for (uint32_t i = 0; i < kNameSize; ++i) {
      memory.Write8(At(dta, kNameAt + i),
                    i < found.name.size() ? static_cast<uint8_t>(found.name[i]) : 0);
    }
    return 0;
  }
  return dos_error::kNoMoreFiles;
}

}  // namespace vantorel::vpc

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos_drives.hpp"
#include "platform/dos/dos_paths.hpp"

namespace vantorel::vpc {

class Memory;

// Directory search (functions 4Eh and 4Fh) into the disk transfer area:
//   00h-14h  the search's own state: 00h the drive (1 = A), 01h-0Bh the
//            pattern in its 11-character form, 0Ch the attribute mask,
//            0Dh-0Eh the number of entries already found, 0Fh-10h which
//            folder is searched (kept by this object), as DOS keeps the
//            folder's cluster there
//   15h attribute, 16h time, 18h date, 1Ah size (dword), 1Eh name (13 bytes, ASCIIZ)
// The state lives in the area itself, so a program may run several searches
// with several areas, or copy one away and back.
//
// What a search finds, in this order:
// - the volume label, in the root only, when the mask has 08h: a mask of
//   exactly 08h finds the label and nothing else; with other bits besides,
//   the label comes first and the other entries follow;
// - "." and ".." in a folder other than the root (attribute 10h);
// - the entries of the folder in order of their DOS names.
// An entry that is a folder, hidden or system is found only when its bit
// is in the mask; read-only and archive never keep an entry out.
class DosSearch {
 public:
  static constexpr uint32_t kDtaSize = 43;

  // 0, or a DOS error: 2 for a pattern that is no DOS name, 3 for a path
  // that is not there, 12h when nothing in the folder matches.
  uint16_t First(DriveTable& drives, const ResolvedPath& path, uint8_t mask, Memory& memory,
                 uint32_t dta);
  // 0, or 12h when there is nothing more.
  uint16_t Next(DriveTable& drives, Memory& memory, uint32_t dta);

 private:
  struct Folder {
    int drive;
    std::string host_dir;              // which folder it is
    std::vector<std::string> folders;  // its host names below the drive's root
  };
  uint16_t FolderId(const ResolvedPath& path);

  std::vector<Folder> folders_;
};

}  // namespace vantorel::vpc

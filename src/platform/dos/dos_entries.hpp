#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos/dos_faults.hpp"
#include "platform/dos/dos_paths.hpp"

namespace vantorel::vpc {

namespace dos_attr {
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kLabel = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;
}  // namespace dos_attr

// A host file is read-only to DOS when this user may not write it. For the
// superuser, who may write anything, that is a file without the owner's
// write permission.
bool HostReadOnly(const ResolvedPath& folder, const VisibleEntry& entry);

// The attribute byte of a host entry: 10h for a folder; for a file 20h
// (archive: the host keeps no such bit, and a file DOS has written carries
// it) and 01h when it is read-only. Nothing on the host is hidden or system.
uint8_t DosAttributes(const ResolvedPath& folder, const VisibleEntry& entry);

// Function 43h. Only the read-only bit can be changed: setting it takes
// away every write permission, clearing it gives the owner's back. Hidden,
// system and archive are accepted and not kept; the label and directory
// bits cannot be set (5). Answers 0 or a DOS error.
uint16_t GetAttributes(const ResolvedPath& path, uint16_t& attributes);
uint16_t SetAttributes(const ResolvedPath& path, uint16_t attributes);

// Function 41h: a file (not a folder, not a read-only file: 5), without
// wildcards. A link is removed itself, never what it names.
uint16_t DeleteFile(const ResolvedPath& path, DosFaults& faults);

}  // namespace vantorel::vpc

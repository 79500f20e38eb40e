#pragma once

#include <string>

#include "base/result.hpp"
#include "base/unique_fd.hpp"

namespace vantorel::vpc {

// The root folder of a drive as its names are resolved: a descriptor held
// open by the drive table, and whether it is the host's own root.
//
// A drive's files stay inside its root. A symbolic link in the drive is
// followed only while it stays beneath the root: a relative link into
// another of the drive's folders works as on the host, but a link whose
// target leaves the root (an absolute link, or one that climbs out with
// "..") is not followed, and what it names is not there for DOS. Otherwise
// anyone who can make a link in a drive's folder could have the program
// read or rewrite any file of the user's (a link ETC -> /etc makes
// X:\ETC\PASSWD the host's file).
//
// A drive whose root is the host's root ("/", as C: is by default) has
// nothing outside it: its links are followed exactly as the host follows
// them, absolute ones included, so C: behaves as the host's file system.
struct DriveRoot {
  int fd = -1;
  bool whole_host = false;
};

// Opens `relative` (host names separated by '/', not starting with one)
// beneath the drive's root with the open flags `flags` (no O_CREAT). Answers
// the descriptor, or the errno of the failure: EXDEV (or ELOOP) for a path
// whose links would lead out of the root.
//
// Where the kernel has openat2, it resolves the path itself, with
// RESOLVE_BENEATH, so no link can be swapped in between a check and the use;
// otherwise (ENOSYS) OpenBeneathByWalk does the same one name at a time.
base::Result<base::UniqueFd, int> OpenBeneath(DriveRoot root, const std::string& relative,
                                              int flags);

// The walk OpenBeneath falls back on: each name is opened on its own,
// relative to the descriptor of the folder before it and without following
// it; a link met on the way is read and its target's names are walked in
// turn from the link's folder, where an absolute target, or a ".." above the
// root, answers EXDEV.
base::Result<base::UniqueFd, int> OpenBeneathByWalk(int root, const std::string& relative,
                                                    int flags);

}  // namespace vantorel::vpc

// Host paths for the game's file names: backslashes become slashes, names
// the game gives as "user\..." below the install folder land in the per-user
// folder, and a name whose exact spelling is missing is looked up again
// component by component ignoring letter case, as a Windows user's data would
// be found. Directory listings are cached and read again only when a lookup
// misses and the directory has changed since.
#pragma once

#include <cstddef>

// The install folder, so that its "user\" names can be sent to the per-user
// folder; null or "" leaves only relative "user\" names redirected.
void FSPATH_setinstall(const char *folder);

// Writes the host spelling of name to out: slashes for backslashes and the
// per-user folder for "user\" names, with no look-up on disk. 1, or 0 (errno
// ENAMETOOLONG, out empty) when the result does not fit.
int FSPATH_translate(const char *name, char *out, size_t size);

// Rewrites the host path in place to the spelling found on disk, component by
// component ignoring case. With lastmaymiss the last component may be absent
// (a file about to be made) and keeps its spelling. 1 when a spelling was
// found, else 0 (path unchanged).
int FSPATH_findcase(char *path, size_t size, int lastmaymiss);

// FSPATH_translate, then FSPATH_findcase when the exact spelling is missing.
// 1 when out holds a path to use, 0 when the name does not fit.
int FSPATH_resolve(const char *name, char *out, size_t size, int lastmaymiss);

// Forgets every cached listing (after a folder changed in a way a listing's
// time stamp may not show).
void FSPATH_flush();

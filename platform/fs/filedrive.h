// Paths and drives as the game asks about them. The host has no drive
// letters: every path is on device 0, a drive letter query answers 0, and
// the free space of a path is that of the filesystem holding it.
#pragma once

#include <cstddef>
#include <cstdint>

// Backslash or slash.
int isseparator(int character);

// The absolute host spelling of name (see fspath.h), with "." and ".."
// folded away. 1, or 0 when it does not fit out (out then holds as much of
// the name as fits).
int fullpathname(const char *name, char *out, size_t size);

// The root of a path: "/" for an absolute one, "" for a relative one.
void pathroot(const char *path, char *out, size_t size);

// Always 0 here: no name carries a drive letter.
int driveletter(const char *name);
int drivedevice(const char *name);

// The root of name's full path in out; 0, since no logical drive matches.
int pathdrive(const char *name, char *out, size_t size);

// The bit mask of logical drives: none.
uint32_t logicaldrives();

// Free bytes on the filesystem that holds path (available to this user);
// 0 on failure.
uint64_t diskfree(const char *path);

// The current folder: 1, or 0 when it cannot be changed or does not fit.
int setdirectory(const char *path);
int getdirectory(char *out, size_t size);

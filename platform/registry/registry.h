// The game's registry key "Software\TRIVANE\ZANT 2001 Demo" as a file:
// registry.ini in the per-user folder, one "Name=Value" line per value under
// the key's section line. The install step writes it; the game only reads it.
#pragma once

#include <cstddef>

// The key whose values the file holds.
constexpr const char *REGFILE_KEY = "Software\\TRIVANE\\ZANT 2001 Demo";

// The file's name in the per-user folder.
constexpr const char *REGFILE_NAME = "registry.ini";

// Copies value name (compared ignoring the case of A to Z, as the system's
// registry does) into out, NUL-ended, and returns its length. -1 when there
// is no file, no such value, or value and NUL do not fit size bytes (out is
// then empty when size allows).
int REGFILE_get(const char *name, char *out, size_t size);

// Sets value name to value, keeping every other line. The file is written
// beside itself, synced and renamed over the old one, so a failed write
// leaves the old values. A name holding '=' or a line break, an empty name,
// or a value holding a line break is refused. Returns true when written.
bool REGFILE_set(const char *name, const char *value);

// The file's full path, as REGFILE_get and REGFILE_set use it; false when
// there is no per-user folder or the path does not fit.
bool REGFILE_path(char *out, size_t size);

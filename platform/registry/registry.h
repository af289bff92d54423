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

// One value to set; with keep, only when the file holds none yet.
struct RegfileValue {
    const char *name;
    const char *value;
    bool keep;
};

// Sets every value in one write, keeping every other line. Writers take an
// exclusive lock (the file ".registry.lock" beside it) and read the file
// anew under it, so writers at once lose none of each other's values. The
// file is written beside itself, synced and renamed over the old one, so a
// failed or killed write leaves the old values; temporaries that dead
// writers left are removed. A file that is a symbolic link is written at
// its target. A name holding '=' or a line break, an empty name, or a value
// holding a line break refuses the whole set. Returns true when written.
bool REGFILE_setvalues(const RegfileValue *values, size_t count);

// REGFILE_setvalues with one value.
bool REGFILE_set(const char *name, const char *value);

// The file's full path, as REGFILE_get and REGFILE_set use it; false when
// there is no per-user folder or the path does not fit.
bool REGFILE_path(char *out, size_t size);

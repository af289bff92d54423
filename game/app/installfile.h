// Data files named relative to the install folder: loaded whole with up to
// three attempts, checked against an optional CRC trailer and optionally
// unpacked; saved safely; kept open as persistent handles.
//
// Trailer (a checked file's last 8 bytes): a 0 byte, the letters "cRC", then
// CRC_calc16 of every byte before the trailer as a little-endian u32. A file
// of 8 bytes or less, or one whose last 8 bytes do not start so, is used
// unchecked.
#pragma once

#include <cstdint>

constexpr int32_t INSTALL_ATTEMPTS = 3;
constexpr int32_t INSTALL_FILEPRIORITY = 100;

// Loads the named file (see INSTALL_makepath) after the install layer has
// started; null before it or after its shutdown. A file that cannot be read,
// is empty, or whose trailer's CRC does not match is tried three times.
// Then, with unpack, packed data is unpacked: into destination (capacity
// bytes) when one is given, else into a new block; data that is not packed
// is taken as it is. Without unpack the data is copied into destination when
// one is given. New blocks are named after the full name and taken with the
// allocation flags; they belong to the caller. The result is the destination
// or the new block, null on failure; size (when given) receives the data's
// size, trailer excluded. With fatal, a failure shows front-end text 1064 and
// ends the program.
void *INSTALL_loadfile(const char *name, void *destination, int32_t capacity, int32_t flags, int32_t fatal,
                       int32_t unpack, int32_t *size = nullptr);

// 1 when a directory search finds the full name (any kind of entry).
int32_t INSTALL_fileexists(const char *name);
// The full name's size, 0 when it cannot be read.
uint32_t INSTALL_filesize(const char *name);

// Writes size bytes as the file's new contents under the install folder,
// safely: the old file stays whole until the new one is written and synced.
// The size written, or 0 (the old file unchanged).
int32_t INSTALL_savefile(const char *name, const void *data, int32_t size);

// Opens the full name as a persistent BIG archive (its number, 0 when it
// cannot be opened; the mode is not read); while it is open, INSTALL_loadfile
// of "!entry" finds the entry inside it. INSTALL_closefile closes it.
int32_t INSTALL_openfile(const char *name, uint32_t mode);
void INSTALL_closefile(int32_t handle);

// The language's whole text file "data\cmn\fe\<file>", relative to the
// current folder, in a new block (size, when given, gets the text's size);
// null when it cannot be read. Needs the file system, not the install layer.
void *INSTALL_loadlangtext(int32_t language, int32_t *size = nullptr);

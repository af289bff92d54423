// BIG archives: a big-endian header with a directory of named entries, then
// the entries' data. These functions read a header and directory held in
// memory (loaded, or a whole archive, or a mapping) and find entries by name,
// ignoring letter case, or by position. Entry offsets count from the
// archive's first byte.
//
// Kind 1: 0xC0FB, u16 header-and-directory length less 4, u16 entry count,
// entries of u24 offset, u24 size and a NUL-ended name.
// Kind 2: "BIGF", 4 bytes not read here, u32 entry count, u32 header-and-
// directory length, entries of u32 offset, u32 size and a NUL-ended name.
//
// Every function is told how many bytes are held at the header (held) and how
// large the whole archive is (archivesize; for a whole archive in memory the
// same number): a directory that does not fit what is held or the archive, an
// entry that runs past the directory's end or lacks its NUL there, and an
// entry whose data lies outside the archive are never used.
#pragma once

#include <cstddef>
#include <cstdint>

// BIG_check results.
constexpr int32_t BIG_ENOTBIG = -1;     // no header of a known kind
constexpr int32_t BIG_ETRUNCATED = -2;  // header and directory larger than what is held or the archive
constexpr int32_t BIG_EDIRECTORY = -3;  // a header length too short, or an entry running past the directory
constexpr int32_t BIG_EENTRY = -4;      // an entry's data outside the archive

// 1 for 0xC0FB, 2 for "BIGF", 0 otherwise (or when the fixed header is not held).
int32_t BIG_kind(const void *header, size_t held);

// The length of header and directory (kind 1: the field + 4), 0 for no known kind.
uint32_t BIG_headersize(const void *header, size_t held);

// The entry count field, 0 for no known kind.
uint32_t BIG_entrycount(const void *header, size_t held);

// 0 when header, directory and every entry are sound, else a BIG_E... code.
int32_t BIG_check(const void *header, size_t held, uint64_t archivesize);

// With a name, the first entry whose name equals it ignoring case; with a null
// name, the entry at the 0-based index. Returns the address of its name in the
// directory and stores its offset and size through the pointers given; null
// (and 0 stored) when there is none or it is damaged.
const char *BIG_findentry(const void *header, size_t held, uint64_t archivesize, const char *name, int32_t index,
                          uint32_t *offset, uint32_t *size);
const char *BIG_locateentry(const void *header, size_t held, uint64_t archivesize, const char *name,
                            int32_t index, uint32_t *offset, uint32_t *size);

// Walks the directory in order, one entry per call: *at is 0 before the first
// call and is moved on by each. Returns 1 with the entry's offset, size and
// name (its address in the directory) stored, 0 after the last entry, or a
// BIG_E... code for a directory that cannot be walked or an entry whose data
// lies outside the archive (nothing stored).
int32_t BIG_nextentry(const void *header, size_t held, uint64_t archivesize, size_t *at, uint32_t *offset,
                      uint32_t *size, const char **name);

// True when two entry names are equal ignoring the case of the letters A to Z:
// the rule every lookup by name follows.
bool BIG_samename(const char *a, const char *b);

// The named entry's offset; 0 when it is missing or the name is null.
uint32_t BIG_entryoffset(const void *header, size_t held, uint64_t archivesize, const char *name);

// For a whole archive of size bytes in memory: the address of an entry's data,
// by name or by position; null when missing.
const void *BIG_entrydata(const void *archive, size_t size, const char *name);
const void *BIG_entrybyindex(const void *archive, size_t size, int32_t index);

// For each comma-separated name of the list in turn, the next element of out
// receives BIG_entrydata (null when missing). The list is split in place while
// each name is looked up and left as it was; returns the number of names.
int32_t BIG_locatemany(const void *archive, size_t size, char *list, const void **out);

// Copies the name of entry index into out (outsize bytes) and returns out;
// when there is no such entry or its name and NUL do not fit, out receives an
// empty text (when outsize allows) and the result is null.
char *BIG_entryname(const void *header, size_t held, int32_t index, char *out, size_t outsize);

// Reads a BIG archive's header and directory from a file, checked against
// the archive's size, for callers that walk a directory outside the file
// system's persistent archives (tools among them).
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the header and directory of the archive at path into a new block
// (named after the path, taken with the allocation flags) and checks them with
// BIG_check against the file's size. Stores the bytes held in the block and
// the archive's size; null when the file cannot be read, is not an archive, or
// its directory is damaged. Sets up the file system when nothing has yet.
void *BIG_readheader(const char *path, int32_t flags, size_t *held, uint64_t *archivesize);

// Whole-file jobs: each runs as one atomic step on the file's device at
// FILE_defaultpriority, so it overtakes background loading there. Each comes
// as a reporting call, which sends a failure to the abort handler, and a
// quiet one (try after the prefix) that only returns 0. Loaded blocks belong
// to the caller, who frees them with MEM_free; they are named after the file.
#pragma once

#include <cstdint>

// Size in bytes, 0 on failure.
uint32_t FILE_size(const char *name);
uint32_t FILE_trysize(const char *name);

// A new block holding the whole file (taken with the allocation flags), null
// on failure. A short read is no failure: the block holds what was read.
void *FILE_load(const char *name, int32_t flags);
void *FILE_tryload(const char *name, int32_t flags);

// Reads the file from its start into buffer, at most most bytes (0 or less:
// no limit); bytes read, 0 on failure.
uint32_t FILE_loadat(const char *name, void *buffer, int32_t most);
uint32_t FILE_tryloadat(const char *name, void *buffer, int32_t most);

// Loads count files into blocks[]; a file that fails leaves null there. 1
// when every file loaded; 0 when count < 1 or any failed.
int32_t FILE_scatterload(int32_t count, const char *const *names, void **blocks, int32_t flags);
int32_t FILE_tryscatterload(int32_t count, const char *const *names, void **blocks, int32_t flags);

// A new block holding a BIG archive's header and directory (or, for an
// archive of at most 2704 bytes, the whole of it; MEM_blocksize tells how
// many bytes it holds). Null when the file cannot be read, is no archive,
// is shorter than its header says or its header length cannot be right.
void *FILE_loadbigheader(const char *name, int32_t flags);
void *FILE_tryloadbigheader(const char *name, int32_t flags);

// Writes length bytes as the file's new contents: 1 when every byte was
// written and the file replaced. The bytes go to a new file beside the old
// one, which takes the old one's place only once it is whole and synced; on
// any failure the old file stays as it was and the new one is removed.
int32_t FILE_save(const char *name, const void *buffer, uint32_t length);
int32_t FILE_trysave(const char *name, const void *buffer, uint32_t length);

// Loading files that may be packed: a packed file comes back unpacked, any
// other as it was stored. Blocks belong to the caller (MEM_free).
#pragma once

#include <cstdint>

// The whole file, unpacked when its header says it is packed; null on any
// failure (the reporting version reports a file that does not unpack).
void *FILE_loadpack(const char *name, int32_t flags);
void *FILE_tryloadpack(const char *name, int32_t flags);

// Unpacks (when packed) into buffer: at most most bytes (0 or less: the
// whole size). The bytes copied, 0 on failure.
int32_t FILE_loadpackat(const char *name, void *buffer, int32_t most);
int32_t FILE_tryloadpackat(const char *name, void *buffer, int32_t most);

// The unpacked size from the file's header; 0 for a file that is not packed.
// A file that cannot be read is reported.
int32_t FILE_unpacksize(const char *name);

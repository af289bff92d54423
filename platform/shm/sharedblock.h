// A named block of memory shared with another process: POSIX shared memory
// under "/NAME". A file under /dev/shm outlives a crashed run, so the opener
// holds an exclusive lock on it: a block left by a dead game is taken over,
// one held by a live game is refused.
#pragma once

#include <cstddef>
#include <cstdint>

struct SharedBlock {
    int fd;
    void *view;
    size_t size;
    char name[64];
};

// Opens or creates the block, sized to size bytes and zeroed: 1, or 0 when
// another process holds it or it cannot be made or mapped (block untouched).
int32_t SHBLOCK_open(const char *name, size_t size, SharedBlock *block);
// Unmaps the block, drops the lock and removes the name.
void SHBLOCK_close(SharedBlock *block);
// Milliseconds of the monotonic clock, wrapping at 2^32.
uint32_t SHBLOCK_milliseconds();

// The shared block over shm_open, mmap and flock.
#include "platform/shm/sharedblock.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

int32_t SHBLOCK_open(const char *name, size_t size, SharedBlock *block)
{
    char path[sizeof block->name];
    if (!name || !block || size == 0 || std::snprintf(path, sizeof path, "/%s", name) >= (int)sizeof path)
        return 0;
    int fd = shm_open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    // Held by another game: that one keeps the link.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return 0;
    }
    // New or left over by a game that died: sized and cleared afresh.
    if (ftruncate(fd, 0) != 0 || ftruncate(fd, (off_t)size) != 0) {
        close(fd);
        return 0;
    }
    void *view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        close(fd);
        return 0;
    }
    block->fd = fd;
    block->view = view;
    block->size = size;
    std::memcpy(block->name, path, sizeof path);
    return 1;
}

void SHBLOCK_close(SharedBlock *block)
{
    if (!block || !block->view)
        return;
    munmap(block->view, block->size);
    shm_unlink(block->name);
    close(block->fd);
    block->view = nullptr;
    block->fd = -1;
}

uint32_t SHBLOCK_milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)((uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u);
}

// Host word waits: lets a loop sleep until a counter that another thread
// advances has moved, instead of spinning on it.
#pragma once

#include <atomic>
#include <cstdint>

// Returns when word no longer holds seen, after at most ms milliseconds, or
// spuriously; callers look at the word again.
void SYS_wordwait(const std::atomic<int32_t> &word, int32_t seen, int ms);

// Wakes every thread waiting on the word; call after changing it.
void SYS_wordwake(const std::atomic<int32_t> &word);

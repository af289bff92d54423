// Host word waits: lets a loop sleep until a counter that another thread
// advances has moved, instead of spinning on it.
#pragma once

#include <atomic>
#include <cstdint>

// Returns when word no longer holds seen, after at most ms milliseconds, or
// spuriously; callers look at the word again.
void SYS_wordwait(const std::atomic<int32_t> &word, int32_t seen, int ms);

// As SYS_wordwait, with no time limit.
void SYS_wordsleep(const std::atomic<int32_t> &word, int32_t seen);

// Wakes every thread waiting on the word; call after changing it.
void SYS_wordwake(const std::atomic<int32_t> &word);
// Wakes one of them.
void SYS_wordwakeone(const std::atomic<int32_t> &word);

/*
 * Exercises the pooled lock calls from one thread and from several: reuse of deleted records,
 * nested entry, exclusion under contention, and distinct records as the pool grows. Tests that
 * start threads pass a local struct by pointer to a captureless lambda, and wait for the threads
 * before reading results or letting the struct go.
 */
#include "engine/thread/lock.h"

#include "engine/thread/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

TEST(Lock, DeletedRecordIsHandedBackNext)
{
    LockHandle first = LOCK_create();
    ASSERT_NE(first, nullptr);
    LOCK_delete(first);
    // The record is read after its deletion, so this relies on the delete marking it within the
    // pool and not giving its memory back.
    EXPECT_EQ(first->tag, LOCK_FREETAG);
    LockHandle again = LOCK_create();
    EXPECT_EQ(again, first);
    EXPECT_NE(again->tag, LOCK_FREETAG);
    LOCK_delete(again);
    LOCK_delete(nullptr);
}

TEST(Lock, OwnerMayEnterAgain)
{
    LockHandle lock = LOCK_create();
    LOCK_enter(lock);
    LOCK_enter(lock);
    // Leaves must match enters: after only one, the probe thread would block in LOCK_enter and the
    // wait for it, which has no time limit, would hang.
    LOCK_leave(lock);
    LOCK_leave(lock);
    // Fully left: another thread can take it.
    struct Probe {
        LockHandle lock;
        std::atomic<bool> took{false};
    } probe{lock};
    ThreadRecord record{};
    THREAD_createarg(
        [](void *argument) {
            Probe *p = static_cast<Probe *>(argument);
            LOCK_enter(p->lock);
            p->took.store(true);
            LOCK_leave(p->lock);
        },
        &probe, 0, 0, 0, &record);
    THREAD_waitend(&record, 0);
    EXPECT_TRUE(probe.took.load());
    LOCK_delete(lock);
}

// Threads that fight over one lock, entering it twice each time, are never
// inside together and lose no update (the sleeping path is taken too).
TEST(Lock, ExcludesUnderContention)
{
    constexpr int THREADS = 4;
    constexpr int EACH = 20000;
    struct Shared {
        LockHandle lock;
        std::atomic<int> inside{0};
        std::atomic<int> overlaps{0};
        int counter = 0;
    } shared{LOCK_create()};
    ThreadRecord records[THREADS] = {};
    for (ThreadRecord &record : records) {
        THREAD_createarg(
            [](void *argument) {
                Shared *s = static_cast<Shared *>(argument);
                for (int i = 0; i < EACH; i++) {
                    LockHold outer(s->lock);
                    LockHold inner(s->lock);
                    // fetch_add returns the count before the addition, so anything but 0 means
                    // another thread is already between the two counter updates.
                    if (s->inside.fetch_add(1) != 0)
                        s->overlaps++;
                    // Read and write-back are separate steps on a plain int: if two threads both
                    // read 10, both store 11 and the total falls short of 4 * 20000 = 80000.
                    int seen = s->counter;
                    if (i % 64 == 0)
                        THREAD_sleep(0); // let the others queue up behind the lock
                    s->counter = seen + 1;
                    s->inside.fetch_sub(1);
                }
            },
            &shared, 0, 0, 0, &record);
    }
    for (ThreadRecord &record : records)
        THREAD_waitend(&record, 0);
    EXPECT_EQ(shared.overlaps.load(), 0);
    EXPECT_EQ(shared.counter, THREADS * EACH);
    LOCK_delete(shared.lock);
}

TEST(Lock, PoolGrowsPastItsFirstPage)
{
    std::vector<LockHandle> locks;
    for (int i = 0; i < 300; i++) {
        locks.push_back(LOCK_create());
        ASSERT_NE(locks.back(), nullptr);
    }
    std::vector<LockHandle> sorted = locks;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal handles side by side, so no equal neighbours means all 300 differ.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (LockHandle lock : locks)
        LOCK_delete(lock);
    EXPECT_EQ(LOCK_growpool(), 1);
}

// Threads that create and delete locks at once never get the same record.
TEST(Lock, ConcurrentCreationHandsOutDistinctRecords)
{
    constexpr int THREADS = 4;
    constexpr int EACH = 200;
    struct Worker {
        std::vector<LockHandle> made;
    } workers[THREADS];
    ThreadRecord records[THREADS] = {};
    for (int t = 0; t < THREADS; t++) {
        THREAD_createarg(
            [](void *argument) {
                Worker *w = static_cast<Worker *>(argument);
                for (int i = 0; i < EACH; i++) {
                    LockHandle lock = LOCK_create();
                    w->made.push_back(lock);
                    // Deletes at i = 0, 3, ..., 198 return 67 records while other threads create;
                    // each worker keeps 133, so 532 handles are compared.
                    if (i % 3 == 0) {
                        LOCK_delete(w->made.back());
                        w->made.pop_back();
                    }
                }
            },
            &workers[t], 0, 0, 0, &records[t]);
    }
    std::vector<LockHandle> all;
    for (int t = 0; t < THREADS; t++) {
        // A worker's vector has no lock, so it is read only once its thread has ended.
        THREAD_waitend(&records[t], 0);
        all.insert(all.end(), workers[t].made.begin(), workers[t].made.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::count(all.begin(), all.end(), nullptr), 0);
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (LockHandle lock : all)
        LOCK_delete(lock);
}

} // namespace

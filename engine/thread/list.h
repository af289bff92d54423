// Thread-safe singly linked lists: the engine's one container. A node is any
// record whose first member is its link (a ListNode); a list is guarded by a
// lock of its own or by another list's, and may keep its nodes sorted by key.
#pragma once

#include "engine/thread/lock.h"

#include <cstdint>

// The link every node begins with; null at the tail.
struct ListNode {
    ListNode *next;
};

// A node's sort key; the default key is the node's own address.
using ListKeyFn = uint32_t (*)(void *node, void *keyarg);
// Non-zero selects a node.
using ListPredicate = int (*)(void *node, void *arg);
// Negative when a sorts before b.
using ListCompare = int (*)(void *a, void *b);
// Called per node by the walks; 0 ends the walk after this node.
using ListVisit = int (*)(void *node, void *arg);

enum : uint32_t {
    LIST_CHANGED = 1u << 0,  // set by every insertion and removal
    LIST_OWNSLOCK = 1u << 1, // the lock is the list's own
};

struct List {
    uint32_t count;
    uint32_t flags;
    ListNode *head;
    ListNode *tail;
    ListKeyFn keyfn;
    void *keyarg;
    LockHandle lock;
    // Counts insertions and removals, so a walk notices a change even when
    // another walk has already cleared the changed bit.
    uint32_t changes;
};

// An empty list with its own lock (null key function: the default). 1, or
// 0 when no lock could be made.
int LIST_init(List *list, ListKeyFn keyfn, void *keyarg);

// An empty list guarded by another list's lock, so both change together
// under LIST_lock.
void LIST_initshared(List *list, ListKeyFn keyfn, void *keyarg, List *other);

// Deletes the list's lock when it owns it; the lock becomes null.
void LIST_free(List *list);

// Every operation below takes the list's lock unless it says otherwise; a
// null node does nothing.
void LIST_addhead(List *list, void *node);
void LIST_addtail(List *list, void *node);
void *LIST_removehead(List *list);
void *LIST_removetail(List *list);

// Inserts before the first node whose key is not lower (unsigned), so a new
// node goes before nodes of equal key; at the tail when none is.
void LIST_insertsorted(List *list, void *node);

// Unlinks the node when it is in the list: 1, else 0.
int LIST_remove(List *list, void *node);
// The same without the lock, for a caller that holds it.
int LIST_unlink(List *list, void *node);

// The count, read without the lock.
uint32_t LIST_count(List *list);

// The node's 0-based position, -1 when absent.
int LIST_indexof(List *list, void *node);

// The key of the head or tail node; 0xFFFFFFFF (-1) when empty.
uint32_t LIST_headkey(List *list);
uint32_t LIST_tailkey(List *list);

// The first node the predicate selects; with no predicate the head.
void *LIST_find(List *list, ListPredicate predicate, void *arg);

// The node at 0-based position n; null beyond the end.
void *LIST_getat(List *list, int n);

// The node n steps further along the links; null when the list ends first.
// Takes no lock.
void *LIST_advance(void *node, int n);

// In a list kept by LIST_insertsorted: the node with that key, else null.
void *LIST_findkey(List *list, uint32_t key);

// Finders that also unlink and return what they found.
void *LIST_extract(List *list, ListPredicate predicate, void *arg);
void *LIST_removeat(List *list, int n);
void *LIST_removefrom(List *list, void *node, int n);
void *LIST_extractkey(List *list, uint32_t key);

// Calls visit on each node from the head until it returns 0 or the list
// changes (by the visit itself or by another thread between two nodes);
// returns how many nodes were visited then, -1 when the walk went through.
// Each visit runs under the list's lock, which is re-entrant, so the visit
// may change this list; other threads get the lock between two nodes. A
// visit must not wait for a thread that needs this list.
int LIST_foreach(List *list, ListVisit visit, void *arg);
// The same with the lock held for the whole walk.
int LIST_foreachlocked(List *list, ListVisit visit, void *arg);

// Enter (returns 0) and leave the list's lock.
int LIST_lock(List *list);
void LIST_unlock(List *list);

// Sorts ascending by compare; nodes that compare equal keep their order.
void LIST_sort(List *list, ListCompare compare);

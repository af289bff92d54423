// Thread-safe singly linked lists: links, keys, walks and the stable sort.
#include "engine/thread/list.h"

#include <atomic>

namespace {

// Valid because every node record begins with its ListNode link, so both share one address.
ListNode *asnode(void *node)
{
    return static_cast<ListNode *>(node);
}

uint32_t addresskey(void *node, void *)
{
    // Only the order matters; the low half of the address serves.
    return (uint32_t)(uintptr_t)node;
}

uint32_t keyof(const List *list, ListNode *node)
{
    return list->keyfn(node, list->keyarg);
}

// The count is read without the lock, so every access goes through one
// atomic view of the word.
void setcount(List *list, uint32_t count)
{
    std::atomic_ref<uint32_t>(list->count).store(count, std::memory_order_relaxed);
}

void markchanged(List *list)
{
    list->flags |= LIST_CHANGED;
    list->changes++;
}

// The caller holds the lock, and node must not be in a list already, since its link is
// overwritten. A null prev means the head, which also makes LIST_addtail work on an empty list,
// where tail is null.
void linkafter(List *list, ListNode *prev, ListNode *node)
{
    if (prev) {
        node->next = prev->next;
        prev->next = node;
    } else {
        node->next = list->head;
        list->head = node;
    }
    if (!node->next)
        list->tail = node;
    setcount(list, list->count + 1);
    markchanged(list);
}

void unlinkafter(List *list, ListNode *prev, ListNode *node)
{
    if (prev)
        prev->next = node->next;
    else
        list->head = node->next;
    // Removing the only node comes with a null prev, so head and tail both become null.
    if (list->tail == node)
        list->tail = prev;
    node->next = nullptr;
    setcount(list, list->count - 1);
    markchanged(list);
}

// Unlinks the first node the predicate selects (no predicate: the head).
template <typename Select> ListNode *unlinkfirst(List *list, Select select)
{
    ListNode *prev = nullptr;
    for (ListNode *node = list->head; node; prev = node, node = node->next) {
        if (select(node)) {
            unlinkafter(list, prev, node);
            return node;
        }
    }
    return nullptr;
}

// Walks past the nodes whose key is lower: the first node that is not (null
// at the end), and in prevout the node before it (null at the head).
ListNode *skiplower(List *list, uint32_t key, ListNode **prevout)
{
    ListNode *prev = nullptr;
    ListNode *node = list->head;
    // Stops at the first key that is not lower, so it relies on ascending order. With keys 2, 5, 5
    // and key 5 it returns the first 5, and prevout is the 2.
    while (node && keyof(list, node) < key) {
        prev = node;
        node = node->next;
    }
    *prevout = prev;
    return node;
}

ListNode *findkeylocked(List *list, uint32_t key, ListNode **prevout)
{
    ListNode *node = skiplower(list, key, prevout);
    return node && keyof(list, node) == key ? node : nullptr;
}

ListNode *nodeat(List *list, int n)
{
    return n < 0 ? nullptr : asnode(LIST_advance(list->head, n));
}

} // namespace

int LIST_init(List *list, ListKeyFn keyfn, void *keyarg)
{
    LIST_initshared(list, keyfn, keyarg, nullptr);
    list->lock = LOCK_create();
    list->flags = LIST_OWNSLOCK;
    return list->lock != nullptr;
}

void LIST_initshared(List *list, ListKeyFn keyfn, void *keyarg, List *other)
{
    setcount(list, 0);
    list->flags = 0;
    list->head = list->tail = nullptr;
    list->keyfn = keyfn ? keyfn : addresskey;
    list->keyarg = keyarg;
    list->lock = other ? other->lock : nullptr;
    list->changes = 0;
}

// A list made by LIST_initshared leaves the lock to its owner. The nodes are neither unlinked nor
// freed.
void LIST_free(List *list)
{
    if (list->flags & LIST_OWNSLOCK)
        LOCK_delete(list->lock);
    list->lock = nullptr;
}

void LIST_addhead(List *list, void *node)
{
    if (!node)
        return;
    LockHold hold(list->lock);
    linkafter(list, nullptr, asnode(node));
}

void LIST_addtail(List *list, void *node)
{
    if (!node)
        return;
    LockHold hold(list->lock);
    linkafter(list, list->tail, asnode(node));
}

void *LIST_removehead(List *list)
{
    LockHold hold(list->lock);
    return unlinkfirst(list, [](ListNode *) { return true; });
}

void *LIST_removetail(List *list)
{
    LockHold hold(list->lock);
    ListNode *tail = list->tail;
    // Walks the whole list, because only the walk can tell the node before the tail. On an empty
    // list the loop never starts, so the null tail matches nothing.
    return unlinkfirst(list, [tail](ListNode *node) { return node == tail; });
}

void LIST_insertsorted(List *list, void *node)
{
    if (!node)
        return;
    LockHold hold(list->lock);
    ListNode *prev;
    skiplower(list, keyof(list, asnode(node)), &prev);
    linkafter(list, prev, asnode(node));
}

int LIST_remove(List *list, void *node)
{
    if (!node)
        return 0;
    LockHold hold(list->lock);
    return LIST_unlink(list, node);
}

int LIST_unlink(List *list, void *node)
{
    if (!node)
        return 0;
    // The node is searched for from the head, so one that is not in this list is left alone and
    // gives 0.
    return unlinkfirst(list, [node](ListNode *at) { return at == node; }) != nullptr;
}

uint32_t LIST_count(List *list)
{
    // Relaxed order gives a whole value but no ordering with the links; by the time the caller
    // uses the count, another thread may have changed it.
    return std::atomic_ref<uint32_t>(list->count).load(std::memory_order_relaxed);
}

int LIST_indexof(List *list, void *node)
{
    LockHold hold(list->lock);
    int index = 0;
    for (ListNode *at = list->head; at; at = at->next, index++)
        if (at == node)
            return index;
    return -1;
}

uint32_t LIST_headkey(List *list)
{
    LockHold hold(list->lock);
    return list->head ? keyof(list, list->head) : 0xFFFFFFFFu;
}

uint32_t LIST_tailkey(List *list)
{
    LockHold hold(list->lock);
    return list->tail ? keyof(list, list->tail) : 0xFFFFFFFFu;
}

void *LIST_find(List *list, ListPredicate predicate, void *arg)
{
    LockHold hold(list->lock);
    if (!predicate)
        return list->head;
    for (ListNode *node = list->head; node; node = node->next)
        if (predicate(node, arg))
            return node;
    return nullptr;
}

void *LIST_getat(List *list, int n)
{
    LockHold hold(list->lock);
    return nodeat(list, n);
}

void *LIST_advance(void *node, int n)
{
    if (n < 0)
        return nullptr;
    ListNode *at = asnode(node);
    while (at && n-- > 0)
        at = at->next;
    return at;
}

void *LIST_findkey(List *list, uint32_t key)
{
    LockHold hold(list->lock);
    ListNode *prev;
    return findkeylocked(list, key, &prev);
}

void *LIST_extract(List *list, ListPredicate predicate, void *arg)
{
    LockHold hold(list->lock);
    if (!predicate)
        return unlinkfirst(list, [](ListNode *) { return true; });
    return unlinkfirst(list, [predicate, arg](ListNode *node) { return predicate(node, arg) != 0; });
}

void *LIST_removeat(List *list, int n)
{
    LockHold hold(list->lock);
    ListNode *node = nodeat(list, n);
    LIST_unlink(list, node);
    return node;
}

void *LIST_removefrom(List *list, void *node, int n)
{
    LockHold hold(list->lock);
    ListNode *target = asnode(LIST_advance(node, n));
    // LIST_advance only follows links and does not know the list. LIST_unlink confirms that the
    // target belongs to this one; otherwise null is returned.
    return LIST_unlink(list, target) ? target : nullptr;
}

void *LIST_extractkey(List *list, uint32_t key)
{
    LockHold hold(list->lock);
    ListNode *prev;
    ListNode *node = findkeylocked(list, key, &prev);
    if (node)
        unlinkafter(list, prev, node);
    return node;
}

int LIST_foreach(List *list, ListVisit visit, void *arg)
{
    LockHold hold(list->lock);
    // An earlier mark is put aside so that it does not end this walk at once, and is put back at
    // the end.
    uint32_t remembered = list->flags & LIST_CHANGED;
    list->flags &= ~LIST_CHANGED;
    uint32_t start = list->changes;
    auto changed = [list, start] { return (list->flags & LIST_CHANGED) || list->changes != start; };

    int visited = 0;
    bool stopped = false;
    ListNode *node = list->head;
    while (node) {
        if (changed()) {
            stopped = true;
            break;
        }
        // A visit that returns 0 ends the walk through the same mark as a change, so the mark
        // stays set afterwards. Stopping at the second of three nodes returns 2; stopping at the
        // last returns 3, not -1.
        if (visit(node, arg) == 0)
            list->flags |= LIST_CHANGED;
        visited++;
        if (changed()) {
            // The visit may have unlinked (and freed) this node: its link is
            // not read again.
            stopped = true;
            break;
        }
        node = node->next;
        // Between two nodes other threads may have the list; a change they
        // make is seen above before the next node is touched.
        LOCK_leave(list->lock);
        LOCK_enter(list->lock);
    }
    list->flags |= remembered;
    return stopped ? visited : -1;
}

int LIST_foreachlocked(List *list, ListVisit visit, void *arg)
{
    LockHold hold(list->lock);
    // The lock is re-entrant, so the leave between two nodes only undoes the inner entry, and the
    // hold taken here keeps other threads out.
    return LIST_foreach(list, visit, arg);
}

int LIST_lock(List *list)
{
    // Operations that take the lock themselves may be called while it is held; each LIST_lock
    // needs its own LIST_unlock.
    LOCK_enter(list->lock);
    return 0;
}

void LIST_unlock(List *list)
{
    LOCK_leave(list->lock);
}

void LIST_sort(List *list, ListCompare compare)
{
    LockHold hold(list->lock);
    // Selection sort in place: each round takes the smallest of the first n nodes and moves it to
    // the tail, behind those already placed. 3, 1, 2 becomes 3, 2, 1, then 3, 1, 2, then 1, 2, 3.
    // An empty list runs no round, so its null head is not followed.
    for (uint32_t n = list->count; n >= 1; n--) {
        ListNode *best = list->head;
        ListNode *bestprev = nullptr;
        ListNode *prev = list->head;
        ListNode *candidate = list->head->next;
        for (uint32_t i = 1; i < n; i++, prev = candidate, candidate = candidate->next) {
            // Strictly lower only: of equal nodes the first stays best and is moved first, which
            // keeps their order.
            if (compare(candidate, best) < 0) {
                best = candidate;
                bestprev = prev;
            }
        }
        unlinkafter(list, bestprev, best);
        // The tail is read after the unlinking, which changes it when best was the last node. With
        // a single node it is null by then, and best becomes the head again.
        linkafter(list, list->tail, best);
    }
}

/*
 * Exercises an intrusive list, whose links live inside the caller's nodes, through insertion,
 * removal, search, sorting and walks, including walks during which the list changes. The fixture
 * owns the nodes and the list only links them; most checks put a tag on each node and compare the
 * resulting order of tags. One test removes nodes from a second thread, and the last two cover
 * lists that share a lock and lists without a key function.
 */
#include "engine/thread/list.h"

#include "engine/thread/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// The link must stay the first member: the list takes and returns node addresses, and the tests
// cast these directly to Node.
struct Node {
    ListNode link;
    uint32_t key;
    int tag;
    std::atomic<bool> gone{false};
};

// Supplies the key for sorted inserts and key searches; the second argument is not used.
uint32_t keyof(void *node, void *)
{
    return static_cast<Node *>(node)->key;
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(LIST_init(&list, keyof, nullptr), 1); }
    void TearDown() override { LIST_free(&list); }

    // Creates a node without linking it. Each node has its own allocation, so its address holds
    // while the vector grows, and it lives until the fixture is destroyed, after TearDown has
    // freed the list.
    Node *make(uint32_t key, int tag = 0)
    {
        nodes.push_back(std::make_unique<Node>());
        nodes.back()->key = key;
        nodes.back()->tag = tag;
        return nodes.back().get();
    }

    // Steps one node at a time from position 0 until LIST_advance returns null; an empty list
    // gives an empty vector.
    std::vector<int> tags()
    {
        std::vector<int> out;
        for (void *at = LIST_getat(&list, 0); at; at = LIST_advance(at, 1))
            out.push_back(static_cast<Node *>(at)->tag);
        return out;
    }

    List list;
    std::vector<std::unique_ptr<Node>> nodes;
};

TEST_F(ListTest, RemovingTheOnlyNodeEmptiesTheList)
{
    Node *node = make(1);
    LIST_addtail(&list, node);
    EXPECT_EQ(LIST_remove(&list, node), 1);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(LIST_count(&list), 0u);
    // Removing a node that is no longer linked is reported with 0 and does no harm to the empty
    // list.
    EXPECT_EQ(LIST_remove(&list, node), 0);
    EXPECT_EQ(LIST_removehead(&list), nullptr);
    EXPECT_EQ(LIST_removetail(&list), nullptr);
}

TEST_F(ListTest, SortedInsertGoesBeforeEqualKeys)
{
    // Tags run 1, then 2 1, then 2 3 1: the second node with key 5 goes ahead of the first, so the
    // tail stays the same.
    LIST_insertsorted(&list, make(5, 1));
    LIST_insertsorted(&list, make(3, 2));
    LIST_insertsorted(&list, make(5, 3));
    EXPECT_EQ(tags(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(LIST_headkey(&list), 3u);
    EXPECT_EQ(LIST_tailkey(&list), 5u);
    EXPECT_EQ(reinterpret_cast<Node *>(list.tail)->tag, 1);
}

TEST_F(ListTest, FindKeyBetweenKeysIsNull)
{
    for (uint32_t key : {2u, 4u, 8u})
        LIST_insertsorted(&list, make(key, (int)key));
    // 3 falls between two keys and 9 lies past the last one; neither search settles for a
    // neighbour.
    EXPECT_EQ(LIST_findkey(&list, 3), nullptr);
    EXPECT_EQ(LIST_findkey(&list, 9), nullptr);
    ASSERT_NE(LIST_findkey(&list, 4), nullptr);
    EXPECT_EQ(static_cast<Node *>(LIST_extractkey(&list, 4))->tag, 4);
    EXPECT_EQ(tags(), (std::vector<int>{2, 8}));
    EXPECT_EQ(LIST_extractkey(&list, 4), nullptr);
}

TEST_F(ListTest, PositionsAndRemovalsByPosition)
{
    for (int i = 0; i < 5; i++)
        LIST_addtail(&list, make(0, i));
    EXPECT_EQ(LIST_getat(&list, 5), nullptr);
    EXPECT_EQ(LIST_getat(&list, -1), nullptr);
    EXPECT_EQ(LIST_indexof(&list, nodes[3].get()), 3);
    EXPECT_EQ(LIST_indexof(&list, make(0)), -1);
    // Two steps on from tag 1 is tag 3, which leaves 0, 1, 2, 4. Taking the head and then the tail
    // leaves 1, 2.
    EXPECT_EQ(static_cast<Node *>(LIST_removefrom(&list, nodes[1].get(), 2))->tag, 3);
    EXPECT_EQ(static_cast<Node *>(LIST_removeat(&list, 0))->tag, 0);
    EXPECT_EQ(static_cast<Node *>(LIST_removetail(&list))->tag, 4);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(reinterpret_cast<Node *>(list.tail)->tag, 2);
    EXPECT_EQ(LIST_removeat(&list, 2), nullptr);
    EXPECT_EQ(LIST_count(&list), 2u);
}

TEST_F(ListTest, FindAndExtractByPredicate)
{
    // Adding at the head reverses the order, so the list holds 3, 2, 1, 0.
    for (int i = 0; i < 4; i++)
        LIST_addhead(&list, make(0, i));
    auto istwo = [](void *node, void *) { return static_cast<Node *>(node)->tag == 2 ? 1 : 0; };
    // A null predicate matches the first node.
    EXPECT_EQ(LIST_find(&list, nullptr, nullptr), list.head);
    EXPECT_EQ(static_cast<Node *>(LIST_find(&list, istwo, nullptr))->tag, 2);
    EXPECT_EQ(static_cast<Node *>(LIST_extract(&list, istwo, nullptr))->tag, 2);
    EXPECT_EQ(LIST_find(&list, istwo, nullptr), nullptr);
    EXPECT_EQ(tags(), (std::vector<int>{3, 1, 0}));
}

TEST_F(ListTest, EmptyListKeysAreMinusOne)
{
    // This is -1 as an unsigned key, so a real node with key 0xFFFFFFFF would look the same as an
    // empty list.
    EXPECT_EQ(LIST_headkey(&list), 0xFFFFFFFFu);
    EXPECT_EQ(LIST_tailkey(&list), 0xFFFFFFFFu);
}

TEST_F(ListTest, SortIsAscendingAndStable)
{
    const uint32_t keys[] = {4, 1, 3, 1, 4, 0, 3};
    for (int i = 0; i < 7; i++)
        LIST_addtail(&list, make(keys[i], i));
    // The keys are small, so the subtraction cannot overflow and its sign gives the order. Tags
    // are the original positions: key 1 stood at 1 and 3, and they must come out in that order.
    LIST_sort(&list, [](void *a, void *b) {
        return (int)static_cast<Node *>(a)->key - (int)static_cast<Node *>(b)->key;
    });
    EXPECT_EQ(tags(), (std::vector<int>{5, 1, 3, 2, 6, 0, 4}));
    EXPECT_EQ(reinterpret_cast<Node *>(list.tail)->tag, 4);
    EXPECT_EQ(LIST_count(&list), 7u);
}

// Tells visit when to stop or to add a node. Visits count from 1, so the default -1 in zeroat and
// addat matches no visit.
struct Walk {
    int visits = 0;
    int zeroat = -1;
    List *list = nullptr;
    Node *add = nullptr;
    int addat = -1;
};

int visit(void *, void *argument)
{
    Walk *walk = static_cast<Walk *>(argument);
    walk->visits++;
    if (walk->visits == walk->addat)
        LIST_addtail(walk->list, walk->add);
    return walk->visits == walk->zeroat ? 0 : 1;
}

TEST_F(ListTest, ForeachStopsOnZeroOrChange)
{
    for (int i = 0; i < 5; i++)
        LIST_addtail(&list, make(0, i));

    Walk all;
    // -1 means the walk reached the end; a walk cut short returns the number of visits made,
    // including the one that stopped it.
    EXPECT_EQ(LIST_foreach(&list, visit, &all), -1);
    EXPECT_EQ(all.visits, 5);

    Walk stop;
    stop.zeroat = 3;
    EXPECT_EQ(LIST_foreach(&list, visit, &stop), 3);

    Walk adding;
    adding.list = &list;
    adding.add = make(0, 9);
    adding.addat = 2;
    // The node added during the second visit ends the walk there, although visit returned 1. The
    // node itself stays in the list, hence the count of 6.
    EXPECT_EQ(LIST_foreachlocked(&list, visit, &adding), 2);
    EXPECT_EQ(LIST_count(&list), 6u);
}

TEST_F(ListTest, ForeachStopsWhenTheVisitRemovesItsNode)
{
    for (int i = 0; i < 3; i++)
        LIST_addtail(&list, make(0, i));
    struct Remover {
        List *list;
        int visits;
    } remover = {&list, 0};
    int visited = LIST_foreach(
        &list,
        [](void *node, void *argument) {
            Remover *r = static_cast<Remover *>(argument);
            r->visits++;
            // Unlink and poison the link: the walk must not follow it.
            LIST_remove(r->list, node);
            static_cast<ListNode *>(node)->next = reinterpret_cast<ListNode *>(1);
            return 1;
        },
        &remover);
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(remover.visits, 1);
}

// Another thread removes nodes while walks run: a walk may stop early, but
// it never reaches a node after its removal.
TEST_F(ListTest, ForeachNeverVisitsANodeRemovedByAnotherThread)
{
    constexpr int COUNT = 2000;
    for (int i = 0; i < COUNT; i++)
        LIST_addtail(&list, make(0, i));

    struct Shared {
        List *list;
        std::atomic<bool> done{false};
    } shared{&list};
    ThreadRecord record{};
    ASSERT_NE(THREAD_createarg(
                  [](void *argument) {
                      Shared *s = static_cast<Shared *>(argument);
                      // The flag is set only after the node has been unlinked. A walk that meets a
                      // set flag has therefore reached a node after its removal; setting it
                      // earlier would also count proper visits.
                      while (Node *node = static_cast<Node *>(LIST_removehead(s->list)))
                          node->gone.store(true);
                      s->done.store(true);
                  },
                  &shared, 0, 0, 0, &record),
              nullptr);

    std::atomic<int> stale{0};
    // Walks repeat until the other thread has emptied the list, so removals can fall at any point
    // of a walk.
    while (!shared.done.load()) {
        LIST_foreach(
            &list,
            [](void *node, void *argument) {
                if (static_cast<Node *>(node)->gone.load())
                    static_cast<std::atomic<int> *>(argument)->fetch_add(1);
                return 1;
            },
            &stale);
    }
    // The thread uses shared, record and the list, which belong to this test, so it must have
    // ended before they go out of scope.
    THREAD_waitend(&record, 0);
    EXPECT_EQ(stale.load(), 0);
    EXPECT_EQ(LIST_count(&list), 0u);
}

TEST(ListShared, ListsSharingALockChangeTogether)
{
    List a, b;
    ASSERT_EQ(LIST_init(&a, nullptr, nullptr), 1);
    // List b borrows the lock of a and does not own it, so b is freed first and a, the owner,
    // last.
    LIST_initshared(&b, nullptr, nullptr, &a);
    EXPECT_EQ(a.lock, b.lock);
    EXPECT_EQ(b.flags & LIST_OWNSLOCK, 0u);
    ListNode node{};
    // The lock is taken through a, and this same thread then changes b while holding it.
    EXPECT_EQ(LIST_lock(&a), 0);
    LIST_addtail(&b, &node);
    EXPECT_EQ(LIST_unlink(&b, &node), 1);
    LIST_unlock(&a);
    LIST_free(&b);
    EXPECT_EQ(b.lock, nullptr);
    LIST_free(&a);
    EXPECT_EQ(a.lock, nullptr);
}

TEST(ListDefaultKey, KeysByAddress)
{
    List list;
    ASSERT_EQ(LIST_init(&list, nullptr, nullptr), 1);
    ListNode nodes[3] = {};
    // Without a key function the key is the low 32 bits of the node's address. Array elements lie
    // at rising addresses, so inserting 2, 0, 1 yields 0, 1, 2.
    LIST_insertsorted(&list, &nodes[2]);
    LIST_insertsorted(&list, &nodes[0]);
    LIST_insertsorted(&list, &nodes[1]);
    EXPECT_EQ(LIST_getat(&list, 0), &nodes[0]);
    EXPECT_EQ(LIST_findkey(&list, (uint32_t)(uintptr_t)&nodes[1]), &nodes[1]);
    LIST_free(&list);
}

} // namespace

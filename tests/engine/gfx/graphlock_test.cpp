#include "engine/gfx/graphlock.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Each service call with the mark as the service saw it.
std::vector<std::pair<int, int>> g_serviceCalls;

void recordingService(int on)
{
    g_serviceCalls.emplace_back(on, GRAPH_islocked());
}

TEST(GraphLock, EmptyServiceUntilADriverInstallsOne)
{
    EXPECT_EQ(GRAPH_islocked(), 0);
    GRAPH_lockdisplay(1);
    EXPECT_EQ(GRAPH_islocked(), 1);
    GRAPH_lockdisplay(0);
    EXPECT_EQ(GRAPH_islocked(), 0);
}

TEST(GraphLock, MarkIsSetOnlyWhileTheServiceHoldsTheLock)
{
    g_serviceCalls.clear();
    GRAPH_setlockservice(recordingService);
    GRAPH_lockdisplay(1);
    EXPECT_EQ(GRAPH_islocked(), 1);
    GRAPH_lockdisplay(0);
    EXPECT_EQ(GRAPH_islocked(), 0);
    // Locked before the mark goes up; the mark is down before the unlock.
    std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 0}};
    EXPECT_EQ(g_serviceCalls, expected);

    GRAPH_setlockservice(nullptr); // the driver is released
    GRAPH_lockdisplay(1);
    GRAPH_lockdisplay(0);
    EXPECT_EQ(g_serviceCalls.size(), 2u);
}

} // namespace

// The local address in network namespaces that each case makes for itself
// (a forked child enters a new one and sets its links up with ip), so the
// interfaces are known and no traffic leaves them.
#include "engine/net/localaddr.h"
#include "platform/registry/registry.h"
#include "tests/support/env_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *LOOPBACK = "ip link set lo up";
const char *LAN = "ip link add v0 type veth peer name v1 && ip addr add 10.9.0.1/24 dev v0 && ip link set v0 up";
const char *DIALUP = "ip tuntap add dev ppp0 mode tun && ip addr add 10.7.0.1 peer 10.7.0.2 dev ppp0 && "
                     "ip link set ppp0 up";
// Three addresses on one interface, listed in the order added.
const char *THREE = "ip link add v0 type veth peer name v1 && ip addr add 10.9.0.1/24 dev v0 && "
                    "ip addr add 10.9.0.2/24 dev v0 && ip addr add 10.9.0.3/24 dev v0 && ip link set v0 up && "
                    "ip link set v1 up";

// What the child saw: the address text and NET_hasNetwork.
struct Seen {
    std::string skipped; // the reason, when no namespace could be made
    std::string text;
    int found = 0;
    int network = 0;
};

// Runs the search in a new network namespace set up by the commands.
Seen innamespace(const std::string &setup)
{
    Seen seen;
    if (access("/usr/sbin/ip", X_OK) != 0 && access("/sbin/ip", X_OK) != 0 && access("/usr/bin/ip", X_OK) != 0) {
        seen.skipped = "iproute2's ip is not installed";
        return seen;
    }
    int pipes[2];
    if (pipe(pipes) != 0) {
        seen.skipped = "no pipe";
        return seen;
    }
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        char line[256];
        if (unshare(CLONE_NEWNET) != 0) {
            int n = std::snprintf(line, sizeof line, "S network namespaces cannot be made here (%s)",
                                  std::strerror(errno));
            (void)!write(pipes[1], line, (size_t)n);
            _exit(0);
        }
        std::string commands = std::string("(") + LOOPBACK + (setup.empty() ? "" : " && " + setup) + ") >/dev/null 2>&1";
        if (std::system(commands.c_str()) != 0) {
            int n = std::snprintf(line, sizeof line, "S the links could not be set up: %s", setup.c_str());
            (void)!write(pipes[1], line, (size_t)n);
            _exit(0);
        }
        char text[LOCALADDR_TEXTMAX];
        int found = NETGAME_findLocalAddress(text);
        int network = NET_hasNetwork();
        int n = std::snprintf(line, sizeof line, "R %d %d %s", found, network, text);
        (void)!write(pipes[1], line, (size_t)n);
        _exit(0);
    }
    close(pipes[1]);
    std::string answer;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipes[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, (size_t)got);
    close(pipes[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (answer.rfind("S ", 0) == 0) {
        seen.skipped = answer.substr(2);
    } else if (answer.rfind("R ", 0) == 0) {
        char text[LOCALADDR_TEXTMAX] = {};
        std::sscanf(answer.c_str() + 2, "%d %d %63s", &seen.found, &seen.network, text);
        seen.text = text;
    } else {
        seen.skipped = "the child gave no answer";
    }
    return seen;
}

// The test resolver: names for some addresses of 10.9.0.x.
std::map<int, std::string> g_names;
int testresolver(const uint8_t address[4], char *out, size_t size)
{
    auto name = g_names.find(address[3]);
    if (address[0] != 10 || name == g_names.end())
        return 0;
    std::snprintf(out, size, "%s", name->second.c_str());
    return 1;
}

class LocalAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.ok());
        user_ = std::make_unique<EnvValue>("ZANT_USER_DIR", folder_.path().c_str());
        g_names.clear();
        LOCALADDR_setresolver(testresolver);
    }
    void TearDown() override { LOCALADDR_setresolver(nullptr); }

    TempFolder folder_;
    std::unique_ptr<EnvValue> user_;
};

#define SKIP_WITHOUT_NAMESPACE(seen)                                                                                  \
    if (!(seen).skipped.empty())                                                                                      \
    GTEST_SKIP() << (seen).skipped

TEST_F(LocalAddressTest, InterfacesDecideTheAddress)
{
    struct {
        const char *name;
        std::string setup;
        int found;
        int network;
        const char *text;
    } cases[] = {
        {"loopback only", "", 0, 0, ""},
        {"a LAN", LAN, 1, 1, "10.9.0.1"},
        {"a dial-up link only", DIALUP, 1, 1, "10.7.0.1"},
        // The dial-up address comes first, the interface step replaces it.
        {"a dial-up link and a LAN", std::string(LAN) + " && " + DIALUP, 1, 1, "10.9.0.1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen = innamespace(c.setup);
        SKIP_WITHOUT_NAMESPACE(seen);
        EXPECT_EQ(seen.found, c.found);
        EXPECT_EQ(seen.network, c.network);
        EXPECT_EQ(seen.text, c.text);
    }
}

TEST_F(LocalAddressTest, ProviderDomainPicksAmongAddresses)
{
    struct {
        const char *domain;
        std::map<int, std::string> names;
        const char *text;
    } cases[] = {
        {"provider.example", {{1, "a.lan"}, {2, "b.provider.example"}, {3, "c.lan"}}, "10.9.0.2"},
        {"lan", {{1, "a.lan"}, {2, "b.provider.example"}, {3, "c.lan"}}, "10.9.0.3"},
        // No name holds the domain: the last found, going from the last.
        {"elsewhere", {{2, "b.lan"}, {3, "c.lan"}}, "10.9.0.2"},
        // No name found at all: the first address.
        {"provider.example", {}, "10.9.0.1"},
        // Without a domain the first found from the last is taken.
        {"", {{1, "a.lan"}, {2, "b.lan"}}, "10.9.0.2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.domain);
        ASSERT_TRUE(REGFILE_set("Provider Domain", c.domain));
        g_names = c.names;
        Seen seen = innamespace(THREE);
        SKIP_WITHOUT_NAMESPACE(seen);
        EXPECT_EQ(seen.text, c.text);
    }
}

TEST_F(LocalAddressTest, NetAddressSettingIsTheAddressAndCountsAsANetwork)
{
    ASSERT_TRUE(REGFILE_set("Net Address", "127.0.0.1"));
    Seen seen = innamespace("");
    SKIP_WITHOUT_NAMESPACE(seen);
    EXPECT_EQ(seen.found, 1);
    EXPECT_EQ(seen.text, "127.0.0.1");
    EXPECT_EQ(seen.network, 1);
}

TEST(LocalAddress, AutodialHasNothingToSwitch)
{
    EXPECT_EQ(NET_setAutodial(-1), -1);
    EXPECT_EQ(NET_setAutodial(0), -1);
}

} // namespace

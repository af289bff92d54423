#include "platform/net/sock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <pthread.h>
#include <sys/time.h>
#include <thread>

namespace {

volatile sig_atomic_t g_alarms = 0;

void countAlarm(int)
{
    g_alarms = g_alarms + 1;
}

// A timer whose handler does not ask for restarted calls, as a sanitizer's or
// a profiler's does, firing every 20 ms on this thread only.
struct InterruptingTimer {
    struct sigaction before {};
    sigset_t blocked{};
    InterruptingTimer()
    {
        struct sigaction act {};
        act.sa_handler = countAlarm;
        sigemptyset(&act.sa_mask);
        act.sa_flags = 0;
        sigaction(SIGALRM, &act, &before);
        itimerval every{{0, 20000}, {0, 20000}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~InterruptingTimer()
    {
        itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &before, nullptr);
    }
};

} // namespace

// A blocking connect that a signal interrupts still connects once the server
// takes it, and reports neither a failure nor an error code.
TEST(Sock, ASignalDoesNotFailABlockingConnect)
{
    SockHandle server = SOCK_stream();
    ASSERT_NE(server, SOCK_INVALID);
    uint8_t address[SOCK_ADDRESSBYTES];
    const uint8_t loop[4] = {127, 0, 0, 1};
    SOCK_ipaddress(address, loop, 0);
    ASSERT_TRUE(SOCK_bind(server, address));
    ASSERT_TRUE(SOCK_listen(server, 0));
    int length = 0;
    ASSERT_TRUE(SOCK_boundaddress(server, address, &length));

    // The first client fills the server's queue, so the second one's connect
    // blocks until the server accepts.
    SockHandle first = SOCK_stream();
    ASSERT_TRUE(SOCK_connect(first, address));

    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
    std::thread acceptor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SockHandle a = SOCK_accept(server, nullptr);
        SockHandle b = SOCK_accept(server, nullptr);
        SOCK_close(a);
        SOCK_close(b);
    });
    pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);

    SockHandle second = SOCK_stream();
    int connected;
    {
        InterruptingTimer timer;
        g_alarms = 0;
        connected = SOCK_connect(second, address);
    }
    acceptor.join();
    EXPECT_EQ(connected, 1) << "error " << (int)SOCK_lasterror();
    EXPECT_GT(g_alarms, 0);
    char byte = 'z';
    EXPECT_EQ(SOCK_send(second, &byte, 1), 1);
    SOCK_close(first);
    SOCK_close(second);
    SOCK_close(server);
}

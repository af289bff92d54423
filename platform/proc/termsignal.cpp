// Termination signals: a word the handler sets and the main thread takes.
#include "platform/proc/termsignal.h"

#include <atomic>
#include <csignal>

namespace {

struct TermSignals {
    std::atomic<bool> installed{false};
    std::atomic<int> requests{0}; // signals received, never cleared
    std::atomic<int> taken{0};
};
TermSignals g_term;
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free words");

void onsignal(int number)
{
    if (g_term.requests.fetch_add(1) == 0)
        return;
    // A second request: the game did not end in time, or the user insists.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

} // namespace

void TERMSIG_install()
{
    if (g_term.installed.exchange(true))
        return;
    struct sigaction action = {};
    action.sa_handler = onsignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int TERMSIG_take()
{
    int requests = g_term.requests.load();
    if (requests == g_term.taken.load())
        return 0;
    g_term.taken.store(requests);
    return 1;
}

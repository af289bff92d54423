// The relay reads what one master has and writes it to the other; a byte the
// other side cannot take yet waits in the relay, so nothing is lost.
#include "tools/netlab/nullmodem.h"

#include "tools/netlab/ptypair.h"

#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

struct NullModem {
    PtyLine ends[2];
    std::string pending[2]; // bytes for end i's master
    double percent = 0;
    uint64_t random = 0;
    int stop = -1;
    std::thread thread;
    std::atomic<int64_t> carried{0};
    std::atomic<int64_t> corrupted{0};
};

namespace {

uint64_t nextrandom(uint64_t *state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void carry(NullModem *modem, int from)
{
    uint8_t bytes[512];
    ssize_t got = read(modem->ends[from].master, bytes, sizeof bytes);
    if (got <= 0)
        return;
    double draw = (double)(nextrandom(&modem->random) >> 11) / 9007199254740992.0 * 100.0;
    if (draw < modem->percent) {
        size_t at = (size_t)(nextrandom(&modem->random) % (uint64_t)got);
        bytes[at] ^= (uint8_t)(1 + nextrandom(&modem->random) % 255);
        modem->corrupted++;
    }
    modem->pending[1 - from].append(reinterpret_cast<const char *>(bytes), (size_t)got);
    modem->carried += got;
}

void flush(NullModem *modem, int to)
{
    std::string &pending = modem->pending[to];
    ssize_t sent = write(modem->ends[to].master, pending.data(), pending.size());
    if (sent > 0)
        pending.erase(0, (size_t)sent);
}

void relay(NullModem *modem)
{
    for (;;) {
        pollfd fds[3] = {{modem->stop, POLLIN, 0}};
        for (int end = 0; end < 2; end++) {
            // Reading waits while the other side still has bytes to take.
            short events = modem->pending[1 - end].size() < 4096 ? POLLIN : 0;
            if (!modem->pending[end].empty())
                events |= POLLOUT;
            fds[1 + end] = {modem->ends[end].master, events, 0};
        }
        if (poll(fds, 3, -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        for (int end = 0; end < 2; end++) {
            if (fds[1 + end].revents & POLLIN)
                carry(modem, end);
            if (fds[1 + end].revents & POLLOUT)
                flush(modem, end);
        }
    }
}

} // namespace

NullModem *NULLMODEM_start(double percent, uint64_t seed)
{
    auto *modem = new NullModem;
    if (!PTY_make(&modem->ends[0]) || !PTY_make(&modem->ends[1])) {
        PTY_free(&modem->ends[0]);
        delete modem;
        return nullptr;
    }
    modem->percent = percent;
    modem->random = seed;
    modem->stop = eventfd(0, EFD_CLOEXEC);
    modem->thread = std::thread(relay, modem);
    return modem;
}

const std::string &NULLMODEM_name(const NullModem *modem, int end)
{
    return modem->ends[end].name;
}

int64_t NULLMODEM_carried(const NullModem *modem)
{
    return modem->carried.load();
}

int64_t NULLMODEM_corrupted(const NullModem *modem)
{
    return modem->corrupted.load();
}

void NULLMODEM_stop(NullModem *modem)
{
    if (!modem)
        return;
    uint64_t one = 1;
    (void)!write(modem->stop, &one, sizeof one);
    modem->thread.join();
    close(modem->stop);
    PTY_free(&modem->ends[0]);
    PTY_free(&modem->ends[1]);
    delete modem;
}

// The COM port driver's latency: a byte written on one side of a
// pseudo-terminal until the receive hook of the port on the other side has
// run. The wait is a condition variable, so the I/O thread's poll() is what
// is measured, not a spinning reader. Goal: median under 1 ms on one core.
#include "platform/serial/comport.h"
#include "tools/netlab/ptypair.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <unistd.h>

namespace {

struct Arrival {
    std::mutex lock;
    std::condition_variable came;
    bool seen = false;
};

void arrived(void *context)
{
    auto *arrival = static_cast<Arrival *>(context);
    std::lock_guard<std::mutex> hold(arrival->lock);
    arrival->seen = true;
    arrival->came.notify_one();
}

void BM_ComPortByteToReceiveHook(benchmark::State &state)
{
    PtyLine line;
    if (!PTY_make(&line)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    if (COM_openpath(0, line.name.c_str()) != COMDEV_OK ||
        COM_setline(0, ComLine{13, 0, 0, 3}) != COMDEV_OK) {
        state.SkipWithError("the port did not open");
        PTY_free(&line);
        return;
    }
    Arrival arrival;
    COM_sethook(0, arrived, &arrival);
    uint8_t byte = 0x55;
    uint8_t sink[COM_RINGSIZE];
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> hold(arrival.lock);
            arrival.seen = false;
        }
        if (write(line.master, &byte, 1) != 1) {
            state.SkipWithError("write failed");
            break;
        }
        std::unique_lock<std::mutex> hold(arrival.lock);
        arrival.came.wait(hold, [&] { return arrival.seen; });
        hold.unlock();
        COM_read(0, sink, sizeof sink);
    }
    COM_close(0);
    PTY_free(&line);
}
BENCHMARK(BM_ComPortByteToReceiveHook)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

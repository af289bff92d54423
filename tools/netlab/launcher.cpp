/*
 * Plays one side of a shared-memory exchange with a running game. NLLAUNCH_parse checks the
 * options; NETLAB_launcher then copies the launch file, waits for the block, posts one command and
 * polls the state word for the result. A single deadline covers both waits, so time spent on the
 * block is lost to the command. The state word hands the other words over, which is why it is
 * stored last and read first.
 */
#include "tools/netlab/launcher.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t BLOCK_BYTES = 1056;
// Byte offsets of 32-bit words. The game in its own process uses the same block, so they cannot be
// changed on this side alone.
enum : size_t { PRESENT = 0, LAUNCHERCOUNTER = 8, WATCH = 12, STATE = 16, COMMAND = 20, RESULT = 24, LENGTH = 28 };
constexpr uint32_t POSTED = 1, READY = 3;

std::atomic_ref<uint32_t> at(uint8_t *block, size_t offset)
{
    // An atomic_ref needs an aligned word: mmap returns a page boundary, so an offset that is a
    // multiple of 4 meets that.
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t *>(block + offset));
}

bool copyLaunchFile(const LauncherOptions &o)
{
    std::ifstream in(o.file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "netlab launcher: cannot read %s\n", o.file.c_str());
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(o.userDir + "/ZANT2001.XML", std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "netlab launcher: cannot write %s/ZANT2001.XML\n", o.userDir.c_str());
        return false;
    }
    return true;
}

// The game makes the block; the launcher waits for it to be there.
uint8_t *openBlock(Clock::time_point until)
{
    while (Clock::now() < until) {
        int fd = shm_open("/ZANT2001", O_RDWR, 0);
        if (fd >= 0) {
            void *view = mmap(nullptr, BLOCK_BYTES, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            // The mapping stays valid after its descriptor is closed.
            close(fd);
            if (view != MAP_FAILED) {
                uint8_t *block = static_cast<uint8_t *>(view);
                // A block whose first word is not 1 yet is unmapped and opened afresh 100 ms
                // later. A returned block stays mapped, and the caller has to unmap it.
                if (at(block, PRESENT).load() == 1)
                    return block;
                munmap(view, BLOCK_BYTES);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

} // namespace

bool NLLAUNCH_parse(int argc, char **argv, LauncherOptions *options)
{
    for (int i = 2; i < argc; i++) {
        std::string word = argv[i];
        bool value = i + 1 < argc;
        if (word == "--user-dir" && value)
            options->userDir = argv[++i];
        else if (word == "--file" && value)
            options->file = argv[++i];
        else if (word == "--command" && value)
            options->command = (int)std::strtol(argv[++i], nullptr, 10);
        else if (word == "--timeout" && value)
            options->timeout = std::strtod(argv[++i], nullptr);
        else
            return false;
    }
    // Text that is not a number converts to 0, which both the command and the timeout test refuse.
    return !options->userDir.empty() && !options->file.empty() && (options->command == 1 || options->command == 2) &&
           options->timeout > 0;
}

int NETLAB_launcher(const LauncherOptions &o)
{
    if (!copyLaunchFile(o))
        return 1;
    Clock::time_point until = Clock::now() + std::chrono::milliseconds((int64_t)(o.timeout * 1000));
    uint8_t *block = openBlock(until);
    if (!block) {
        std::fprintf(stderr, "netlab launcher: no game opened the block \"ZANT2001\"\n");
        return 2;
    }
    std::printf("launcher posting command %d\n", o.command);
    std::fflush(stdout);
    // The words before the state: the game reads them once the state says 1.
    at(block, COMMAND).store((uint32_t)o.command);
    at(block, LENGTH).store(0);
    at(block, WATCH).store(1);
    at(block, STATE).store(POSTED, std::memory_order_release);
    Clock::time_point beat = Clock::now();
    while (Clock::now() < until) {
        // Acquire keeps the read of RESULT below from moving ahead of this one.
        if (at(block, STATE).load(std::memory_order_acquire) == READY) {
            std::printf("result %u\n", at(block, RESULT).load());
            std::fflush(stdout);
            munmap(block, BLOCK_BYTES);
            return 0;
        }
        // Checked on each 50 ms round and restarted from the present time, so a late beat is not
        // made up by two quick ones.
        if (Clock::now() - beat >= std::chrono::seconds(1)) {
            beat = Clock::now();
            at(block, LAUNCHERCOUNTER).fetch_add(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::printf("launcher: no result; the block's state is %u\n", at(block, STATE).load());
    munmap(block, BLOCK_BYTES);
    // Running out of time gives 2 here, as it does above when no block turned up.
    return 2;
}

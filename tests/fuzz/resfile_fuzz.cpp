// Fuzz entry for the indexed resource file reader: any bytes, written to a
// file and loaded entry by entry. What is loaded must be whole and inside the
// file, and a refused load must keep the slot as it was.
#include "engine/file/resfile.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::string scratchfile()
{
    static std::string name;
    if (name.empty()) {
        char pattern[] = "/tmp/zant-resfile-fuzz-XXXXXX";
        int fd = mkstemp(pattern);
        require(fd >= 0);
        close(fd);
        name = pattern;
        std::atexit([] { std::remove(name.c_str()); });
    }
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool heap = MEM_init(16 << 20) > 0;
    require(heap);
    std::string name = scratchfile();
    std::FILE *file = std::fopen(name.c_str(), "wb");
    require(file != nullptr);
    require(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    require(RES_fileinit() == 1);
    for (int32_t n = -1; n < 6; n++) {
        const uint8_t *before = RES_entry();
        int32_t beforesize = RES_entrysize();
        if (RES_fileload(name.c_str(), n)) {
            int32_t entrysize = RES_entrysize();
            require(n >= 0 && entrysize >= 8 && (size_t)entrysize <= size);
            uint32_t offset = MEM_getle(data + 16 + 4 * n, 4);
            require(std::memcmp(RES_entry(), data + offset, (size_t)entrysize) == 0);
            require(RES_tablesize() == 0 || (RES_tablesize() >= 8 && (size_t)RES_tablesize() <= size));
            RES_entryword2();
            RES_entryword3();
        } else {
            require(RES_entry() == before && RES_entrysize() == beforesize);
        }
        RES_select((n + 8) % RES_SLOTS);
    }
    RES_fileshutdown();
    return 0;
}

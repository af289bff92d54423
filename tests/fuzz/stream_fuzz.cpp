// Fuzz entry for the stream chunk reader: any bytes, queued as one memory
// request (and as two halves) on a stream with the smallest ring, consumed
// chunk by chunk. Every chunk handed out must lie inside the ring, whole, and
// the stream must come to its end.
#include "engine/debug/abort.h"
#include "engine/file/stream.h"
#include "engine/mem/byteorder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Damaged chunks are reported: the report is expected, not an end.
void quietabort(const char *, ...) {}

void consume(StreamHandle handle, const uint8_t *ring, int32_t ringsize)
{
    for (int32_t round = 0; round < 100000 && !STREAM_isendofstream(handle); round++) {
        bool any = false;
        for (int32_t tap = 1; tap <= 2; tap++) {
            StreamHandle t = STREAM_taphandle(handle, tap);
            while (void *chunk = STREAM_get(t)) {
                const uint8_t *c = static_cast<const uint8_t *>(chunk);
                uint32_t size = MEM_getle(c + 4, 4);
                require(size >= 8 && c >= ring && c + size <= ring + ringsize);
                STREAM_release(handle, chunk);
                any = true;
            }
        }
        require(any || STREAM_isendofstream(handle));
    }
    require(STREAM_isendofstream(handle));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    DbgAbortHandler previous = DBG_setabort(quietabort);
    std::vector<uint8_t> buffer((size_t)(STREAM_overhead(4, 3, 2) + STREAM_MINRING));
    StreamHandle handle = STREAM_create(4, 3, 2, buffer.data(), (int32_t)buffer.size());
    require(handle != nullptr);
    STREAM_setfilter(handle, 0, 0xFF000000, 0x41000000, 1); // tags ending in 'A'
    STREAM_setfilter(handle, 1, 0x000000FF, 0x00000042, 2); // tags starting with 'B'
    STREAM_setfilter(handle, 2, 0, 0, STREAM_DISCARDTAP);
    int32_t ringsize = STREAM_buffersize(handle);
    const uint8_t *ring = buffer.data() + buffer.size() - ringsize;
    if (size) {
        STREAM_queuemem(handle, data, (uint32_t)size, 0x21444E45);
        consume(handle, ring, ringsize);
        // Length 0 asks for the data to be measured, which only sound data
        // allows: every request here has a length.
        if (size >= 2) {
            STREAM_queuemem(handle, data, (uint32_t)(size / 2), 0xFFFFFFF0);
            STREAM_queuemem(handle, data + size / 2, (uint32_t)(size - size / 2), 0xFFFFFFF0);
            consume(handle, ring, ringsize);
        }
    }
    STREAM_destroy(handle);
    DBG_setabort(previous);
    return 0;
}

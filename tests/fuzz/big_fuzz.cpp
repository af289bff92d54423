// Fuzz entry for the BIG directory reader: any bytes, read as a whole archive
// and as a header held without the rest of its archive. Every name, offset
// and address handed back must lie inside what was given.
#include "engine/file/big.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Walks the directory by index as the engine would, checking every answer.
void walk(const uint8_t *data, size_t held, uint64_t archivesize)
{
    int32_t check = BIG_check(data, held, archivesize);
    require(check <= 0 && check >= BIG_EENTRY);
    uint32_t end = BIG_headersize(data, held);
    std::string list;
    for (int32_t index = 0; index < 4096; index++) {
        uint32_t offset = 1, size = 1;
        const char *name = BIG_findentry(data, held, archivesize, nullptr, index, &offset, &size);
        if (!name) {
            require(offset == 0 && size == 0);
            break;
        }
        const uint8_t *at = reinterpret_cast<const uint8_t *>(name);
        require(at > data && at < data + end && end <= held);
        require(std::memchr(name, 0, (size_t)(data + end - at)) != nullptr);
        require((uint64_t)offset + size <= archivesize);
        uint32_t again = 0;
        if (BIG_findentry(data, held, archivesize, name, 0, &again, nullptr))
            require(BIG_entryoffset(data, held, archivesize, name) == again);
        char small[8];
        char *copied = BIG_entryname(data, held, index, small, sizeof small);
        require(copied ? std::strlen(small) < sizeof small : small[0] == '\0');
        if (list.size() < 256 && !std::strchr(name, ','))
            list += std::string(list.empty() ? "" : ",") + name;
    }
    if (held == archivesize && !list.empty()) {
        std::string kept = list;
        const void *found[300];
        int32_t count = BIG_locatemany(data, held, list.data(), found);
        require(count > 0 && count <= 300 && list == kept);
        for (int32_t i = 0; i < count; i++) {
            const uint8_t *at = static_cast<const uint8_t *>(found[i]);
            require(!at || (at >= data && at <= data + held));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    walk(data, size, size);
    walk(data, size, size / 2);
    walk(data, size / 2, size);
    return 0;
}

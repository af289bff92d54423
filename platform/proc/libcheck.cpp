// The ELF layout read by hand from its published format: the fields the
// loader maps are bounds-checked against the file's size, nothing more.
#include "platform/proc/libcheck.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr size_t kHeaderSize = 64;
constexpr size_t kProgramEntrySize = 56;
constexpr uint32_t kLoadSegment = 1;
constexpr uint16_t kMaxEntries = 4096;

// Starts at the last byte, the highest in little-endian order: 0x34, 0x12 gives 0x12, then 0x1234.
uint64_t le(const uint8_t *p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

int refuse(char *why, size_t whysize, const char *reason)
{
    // The reason is optional, and is cut to fit a short buffer.
    if (why && whysize)
        std::snprintf(why, whysize, "%s", reason);
    return 0;
}

// A table of count entries of size bytes at offset lies within the file.
bool within(uint64_t offset, uint64_t count, uint64_t size, uint64_t filesize)
{
    // Subtracting after the first test avoids a sum that could wrap. In a file of 100 bytes, a
    // 20-byte table at 90 fails, as 20 exceeds the 10 left.
    return offset <= filesize && count * size <= filesize - offset;
}

} // namespace

int SYS_checklibraryfile(const char *path, char *why, size_t whysize)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return refuse(why, whysize, "cannot be read");
    if (!S_ISREG(st.st_mode))
        return refuse(why, whysize, "is not a regular file");
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return refuse(why, whysize, "cannot be read");
    uint64_t filesize = (uint64_t)st.st_size;
    uint8_t h[kHeaderSize];
    bool whole = std::fread(h, 1, sizeof h, f) == sizeof h;
    // Byte 4 is the class, 2 for 64-bit; byte 5 the byte order, 1 for little-endian, which le
    // relies on.
    if (!whole || std::memcmp(h, "\x7f" "ELF", 4) != 0 || h[4] != 2 || h[5] != 1) {
        std::fclose(f);
        return refuse(why, whysize, "is not a 64-bit library");
    }
    uint64_t phoff = le(h + 32, 8), shoff = le(h + 40, 8);
    uint64_t phentsize = le(h + 54, 2), phnum = le(h + 56, 2);
    uint64_t shentsize = le(h + 58, 2), shnum = le(h + 60, 2);
    // The entry size must match exactly because the loop below reads entries back to back in that
    // size. A file without section headers is accepted; one without program headers is not.
    if (phentsize != kProgramEntrySize || phnum == 0 || phnum > kMaxEntries ||
        !within(phoff, phnum, phentsize, filesize) || (shnum && !within(shoff, shnum, shentsize, filesize))) {
        std::fclose(f);
        return refuse(why, whysize, "is cut short (its headers lie past its end)");
    }
    bool ok = std::fseek(f, (long)phoff, SEEK_SET) == 0;
    for (uint64_t i = 0; ok && i < phnum; i++) {
        uint8_t e[kProgramEntrySize];
        if (std::fread(e, 1, sizeof e, f) != sizeof e) {
            ok = false;
            break;
        }
        uint64_t type = le(e, 4), offset = le(e + 8, 8), filesz = le(e + 32, 8);
        // Only loaded segments are tested, and by their size in the file: the size in memory may
        // be larger, since zero-filled data takes no file bytes.
        if (type == kLoadSegment && !within(offset, 1, filesz, filesize))
            ok = false;
    }
    std::fclose(f);
    if (!ok)
        return refuse(why, whysize, "is cut short (a segment lies past its end)");
    return 1;
}

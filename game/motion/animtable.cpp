// Reading "aiseqs.tbi" field by field: everything an entry or the directory
// points at is checked to lie inside the file before anything uses it.
#include "game/motion/animtable.h"

#include "engine/mem/byteorder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Checks a raw sequence table and unpacks its fixed entries into native records, stopping at the
// first fault. ANIMTBL_read proves the size first, then the directory, then walks the entries, so
// later reads rest on earlier checks. Refusals go through refuse, whose 0 becomes the reader's own
// result.
int32_t refuse(char *error, size_t errorSize, const char *format, ...) __attribute__((format(printf, 3, 4)));

int32_t refuse(char *error, size_t errorSize, const char *format, ...)
{
    if (error && errorSize) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(error, errorSize, format, args);
        va_end(args);
    }
    return 0;
}

// The offset test must come first: with offset at or past size, size - offset would wrap and
// memchr would run off the file.
bool nameInside(const uint8_t *file, size_t size, uint32_t offset)
{
    return offset < size && std::memchr(file + offset, 0, size - offset) != nullptr;
}

// The directory's entries up to its terminator all lie inside the file.
bool directoryInside(const uint8_t *file, size_t size, uint32_t offset)
{
    // A whole 24-byte entry must fit even for the terminator, although only its first byte is
    // tested.
    for (size_t at = offset; at + ANIM_DIR_ENTRY <= size; at += ANIM_DIR_ENTRY) {
        if (file[at] == 0)
            return true;
    }
    return false;
}

} // namespace

int32_t ANIMTBL_read(const uint8_t *file, size_t size, AnimTableEntry *entries, uint32_t *directoryOffset,
                     char *error, size_t errorSize)
{
    // 8 + 525 * 20 = 10508 bytes, so a directory offset below that would overlap the entries and
    // is refused too.
    const size_t tableEnd = ANIM_TABLE_HEADER + (size_t)ANIM_TABLE_IDS * ANIM_TABLE_ENTRY;
    if (!file || size < tableEnd)
        return refuse(error, errorSize, "table of %zu bytes, %zu needed", file ? size : 0, tableEnd);
    uint32_t directory = MEM_getle(file + 4, 4);
    if (directory < tableEnd || !directoryInside(file, size, directory))
        return refuse(error, errorSize, "directory at %u is not inside the file", directory);
    // A refusal here leaves earlier entries already filled, but *directoryOffset is written only
    // after the last one passes.
    for (int32_t i = 0; i < ANIM_TABLE_IDS; i++) {
        const uint8_t *at = file + ANIM_TABLE_HEADER + (size_t)i * ANIM_TABLE_ENTRY;
        AnimTableEntry &e = entries[i];
        e.id = (uint16_t)MEM_getle(at, 2);
        e.followUp = (uint16_t)MEM_getle(at + 2, 2);
        e.fallback = (uint16_t)MEM_getle(at + 4, 2);
        e.headingOffset = (int16_t)MEM_getle(at + 6, 2);
        uint32_t name = MEM_getle(at + 8, 4);
        e.blendIn = (uint16_t)MEM_getle(at + 12, 2);
        e.lead = (uint16_t)MEM_getle(at + 14, 2);
        e.flags = MEM_getle(at + 16, 4);
        e.motion = nullptr;
        if (e.id >= ANIM_TABLE_IDS || e.followUp >= ANIM_TABLE_IDS || e.fallback >= ANIM_TABLE_IDS)
            return refuse(error, errorSize, "entry %d names id %u, follow-up %u, fallback %u (ids end at %d)", i,
                          e.id, e.followUp, e.fallback, ANIM_TABLE_IDS - 1);
        if (!nameInside(file, size, name))
            return refuse(error, errorSize, "entry %d: its motion name at %u is not inside the file", i, name);
        // The name is not copied, so the file's bytes must outlive the entries.
        e.name = reinterpret_cast<const char *>(file + name);
    }
    *directoryOffset = directory;
    return 1;
}

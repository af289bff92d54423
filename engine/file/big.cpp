// BIG archive directories: recognising the two header kinds and walking the
// entries with every read kept inside the directory and the archive.
#include "engine/file/big.h"

#include "engine/mem/byteorder.h"

#include <cstring>

namespace {

// Recognises a BIG header, steps through the packed entries behind it and looks them up by name or
// position. openDirectory turns the raw bytes into a Directory, and nextEntry moves a byte
// position through it, decoding one Entry per call. find runs that loop for the lookups, while
// BIG_check and BIG_nextentry drive nextEntry themselves. No state is kept between calls, and the
// names and data addresses handed out point into the caller's memory, so they last no longer than
// it does.
struct Directory {
    int32_t kind;
    const uint8_t *bytes; // the header's first byte
    size_t first;         // where the entries begin
    size_t end;           // where the directory ends
    uint32_t fixed;       // offset and size bytes of one entry
};

struct Entry {
    uint32_t offset;
    uint32_t size;
    const char *name;
    size_t nameLength;
};

// The length is tested before the bytes, so a kind other than 0 also promises that the whole fixed
// header (6 or 16 bytes) is held and its fields can be read.
int32_t kindOf(const uint8_t *bytes, size_t held)
{
    if (!bytes)
        return 0;
    if (held >= 6 && bytes[0] == 0xC0 && bytes[1] == 0xFB)
        return 1;
    if (held >= 16 && std::memcmp(bytes, "BIGF", 4) == 0)
        return 2;
    return 0;
}

// The directory of a header, or a BIG_E... code when it cannot be walked.
int32_t openDirectory(const void *header, size_t held, uint64_t archivesize, Directory *directory)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(header);
    directory->kind = kindOf(bytes, held);
    if (!directory->kind)
        return BIG_ENOTBIG;
    directory->bytes = bytes;
    directory->first = directory->kind == 1 ? 6 : 16;
    directory->fixed = directory->kind == 1 ? 6 : 8;
    directory->end = BIG_headersize(header, held);
    // A kind 1 length field of 1 gives an end of 5, before the entries' start at 6. An end equal
    // to first passes: a directory with no entries.
    if (directory->end < directory->first)
        return BIG_EDIRECTORY;
    if (directory->end > held || directory->end > archivesize)
        return BIG_ETRUNCATED;
    return 0;
}

// Reads the entry at *at and moves past it: 1, 0 at the directory's end, or
// BIG_EDIRECTORY when the entry or its name's NUL lies beyond the end.
int32_t nextEntry(const Directory &directory, size_t *at, Entry *entry)
{
    if (*at >= directory.end)
        return 0;
    size_t left = directory.end - *at;
    // Equality fails too, because a name needs at least its NUL: a kind 1 entry takes 7 bytes or
    // more.
    if (left <= directory.fixed)
        return BIG_EDIRECTORY;
    const uint8_t *bytes = directory.bytes + *at;
    int width = directory.kind == 1 ? 3 : 4;
    entry->offset = MEM_getbe(bytes, width);
    entry->size = MEM_getbe(bytes + width, width);
    entry->name = reinterpret_cast<const char *>(bytes + directory.fixed);
    const void *nul = std::memchr(entry->name, 0, left - directory.fixed);
    if (!nul)
        return BIG_EDIRECTORY;
    entry->nameLength = (size_t)(static_cast<const char *>(nul) - entry->name);
    *at += directory.fixed + entry->nameLength + 1;
    return 1;
}

bool fitsArchive(const Entry &entry, uint64_t archivesize)
{
    // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 gives 0x100000010, where 32
    // bits would wrap to 0x10 and pass.
    return (uint64_t)entry.offset + entry.size <= archivesize;
}

// The entry named (or at index with a null name), or false.
bool find(const void *header, size_t held, uint64_t archivesize, const char *name, int32_t index, Entry *entry)
{
    Directory directory;
    if (openDirectory(header, held, archivesize, &directory) < 0 || (!name && index < 0))
        return false;
    size_t at = directory.first;
    // The directory's end and a damaged entry both stop the loop, so entries in front of the
    // damage can still be found. The directory's length decides where the walk ends; the entry
    // count field plays no part.
    for (int32_t position = 0; nextEntry(directory, &at, entry) == 1; position++) {
        if (name ? BIG_samename(entry->name, name) : position == index)
            return true;
    }
    return false;
}

const void *dataOf(const void *archive, size_t size, const char *name, int32_t index)
{
    Entry entry;
    if (!find(archive, size, size, name, index, &entry) || !fitsArchive(entry, size))
        return nullptr;
    return static_cast<const uint8_t *>(archive) + entry.offset;
}

} // namespace

int32_t BIG_kind(const void *header, size_t held)
{
    return kindOf(static_cast<const uint8_t *>(header), held);
}

uint32_t BIG_headersize(const void *header, size_t held)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(header);
    switch (kindOf(bytes, held)) {
    case 1:
        return MEM_getbe(bytes + 2, 2) + 4;
    case 2:
        return MEM_getbe(bytes + 12, 4);
    default:
        return 0;
    }
}

// The field as stored, not a count of the entries walked; BIG_check does not compare the two.
uint32_t BIG_entrycount(const void *header, size_t held)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(header);
    switch (kindOf(bytes, held)) {
    case 1:
        return MEM_getbe(bytes + 4, 2);
    case 2:
        return MEM_getbe(bytes + 8, 4);
    default:
        return 0;
    }
}

int32_t BIG_check(const void *header, size_t held, uint64_t archivesize)
{
    Directory directory;
    int32_t result = openDirectory(header, held, archivesize, &directory);
    if (result < 0)
        return result;
    size_t at = directory.first;
    Entry entry;
    while ((result = nextEntry(directory, &at, &entry)) == 1) {
        if (!fitsArchive(entry, archivesize))
            return BIG_EENTRY;
    }
    return result;
}

const char *BIG_findentry(const void *header, size_t held, uint64_t archivesize, const char *name, int32_t index,
                          uint32_t *offset, uint32_t *size)
{
    Entry entry;
    bool found = find(header, held, archivesize, name, index, &entry) && fitsArchive(entry, archivesize);
    if (offset)
        *offset = found ? entry.offset : 0;
    if (size)
        *size = found ? entry.size : 0;
    return found ? entry.name : nullptr;
}

const char *BIG_locateentry(const void *header, size_t held, uint64_t archivesize, const char *name,
                            int32_t index, uint32_t *offset, uint32_t *size)
{
    return BIG_findentry(header, held, archivesize, name, index, offset, size);
}

int32_t BIG_nextentry(const void *header, size_t held, uint64_t archivesize, size_t *at, uint32_t *offset,
                      uint32_t *size, const char **name)
{
    Directory directory;
    int32_t result = openDirectory(header, held, archivesize, &directory);
    if (result < 0)
        return result;
    // A position of 0 is raised to the first entry, at 6 or 16. The step is made on a copy, so at
    // the end or after an error *at is unchanged and the same call gives the same result.
    size_t position = *at < directory.first ? directory.first : *at;
    Entry entry;
    result = nextEntry(directory, &position, &entry);
    if (result != 1)
        return result;
    if (!fitsArchive(entry, archivesize))
        return BIG_EENTRY;
    *at = position;
    *offset = entry.offset;
    *size = entry.size;
    *name = entry.name;
    return 1;
}

bool BIG_samename(const char *a, const char *b)
{
    for (;; a++, b++) {
        // Bytes outside A to Z must match exactly. A shorter name meets its NUL against another
        // byte and returns false there, so neither string is read past its end.
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y - 'A' + 'a');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

uint32_t BIG_entryoffset(const void *header, size_t held, uint64_t archivesize, const char *name)
{
    uint32_t offset = 0;
    // A null name would make BIG_findentry choose by index and report entry 0, hence the test here
    // and in BIG_entrydata.
    if (name)
        BIG_findentry(header, held, archivesize, name, 0, &offset, nullptr);
    return offset;
}

const void *BIG_entrydata(const void *archive, size_t size, const char *name)
{
    return name ? dataOf(archive, size, name, 0) : nullptr;
}

const void *BIG_entrybyindex(const void *archive, size_t size, int32_t index)
{
    return dataOf(archive, size, nullptr, index);
}

// out needs one element more than the list has commas: "a,,b" fills three, the middle one looked
// up under an empty name.
int32_t BIG_locatemany(const void *archive, size_t size, char *list, const void **out)
{
    if (!list)
        return 0;
    int32_t count = 0;
    for (char *name = list;; count++) {
        char *comma = std::strchr(name, ',');
        // The comma becomes a NUL just for the lookup, so the list must be in writable memory.
        if (comma)
            *comma = '\0';
        out[count] = BIG_entrydata(archive, size, name);
        if (!comma)
            return count + 1;
        *comma = ',';
        name = comma + 1;
    }
}

char *BIG_entryname(const void *header, size_t held, int32_t index, char *out, size_t outsize)
{
    Entry entry;
    // held is passed as the archive's size too, and the entry's data is not checked against it, so
    // header and directory alone are enough. A name of 7 characters needs an outsize of at least 8
    // for its NUL.
    bool found = find(header, held, held, nullptr, index, &entry) && entry.nameLength < outsize;
    if (found)
        std::memcpy(out, entry.name, entry.nameLength + 1);
    else if (outsize > 0)
        out[0] = '\0';
    return found ? out : nullptr;
}

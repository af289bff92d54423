// Lays out header, directory and data, then writes the big-endian fields.
#include "tools/zantdata/big_writer.h"

#include "engine/file/big.h"
#include "tools/zantdata/byte_writer.h"

namespace {

// Builds an archive in two passes over the members. BIGW_write first checks names and adds up the
// directory and data sizes in 64 bits, refusing through fail whatever the chosen kind's fields
// cannot hold; only then does it clear and fill the output, so a refused call leaves the archive
// as it was. The directory is written before the data, with offsets predicted from the sizes, so
// both loops must walk the members in the same order.
bool fail(std::string *error, const std::string &reason)
{
    *error = reason;
    return false;
}

} // namespace

bool BIGW_write(int kind, const std::vector<BigMember> &members, std::vector<uint8_t> *archive, std::string *error)
{
    if (kind != 1 && kind != 2)
        return fail(error, "kind must be 1 or 2");
    int width = kind == 1 ? 3 : 4;
    uint64_t limit = kind == 1 ? 0xFFFFFF : 0xFFFFFFFF;
    uint64_t directory = kind == 1 ? 6 : 16;
    for (size_t i = 0; i < members.size(); i++) {
        const std::string &name = members[i].name;
        if (name.empty() || name.find('\0') != std::string::npos)
            return fail(error, "entry " + std::to_string(i) + " has no usable name");
        for (size_t j = 0; j < i; j++) {
            if (BIG_samename(name.c_str(), members[j].name.c_str()))
                return fail(error, "two entries named \"" + name + "\"");
        }
        // Each entry is an offset, a size, the name and its NUL. In kind 1 a lone "a.txt" takes 3
        // + 3 + 5 + 1 = 12 bytes, which makes the directory 18 with its 6-byte header.
        directory += 2 * (uint64_t)width + name.size() + 1;
    }
    // Kind 1 stores the directory size without its first four bytes, 14 in that example, in a
    // 16-bit field; the count has 16 bits as well.
    if (kind == 1 && (directory - 4 > 0xFFFF || members.size() > 0xFFFF))
        return fail(error, "the directory is too large for kind 1");
    uint64_t total = directory;
    for (const BigMember &member : members) {
        // Here total is where this member's data will start. Offset and size are limited
        // separately, so a last member may end past the 24-bit limit.
        if (total > limit || member.data.size() > limit)
            return fail(error, "entry \"" + member.name + "\" lies beyond the reach of kind " + std::to_string(kind));
        total += member.data.size();
    }
    if (total > 0xFFFFFFFF)
        return fail(error, "the archive is larger than 4 GB");

    archive->clear();
    if (kind == 1) {
        BYTEW_appendbe(archive, 0xC0FB, 2);
        BYTEW_appendbe(archive, (uint32_t)(directory - 4), 2);
        BYTEW_appendbe(archive, (uint32_t)members.size(), 2);
    } else {
        archive->insert(archive->end(), {'B', 'I', 'G', 'F'});
        BYTEW_appendbe(archive, (uint32_t)total, 4); // not read by the game: the archive's size, for tools
        BYTEW_appendbe(archive, (uint32_t)members.size(), 4);
        BYTEW_appendbe(archive, (uint32_t)directory, 4);
    }
    uint64_t offset = directory;
    for (const BigMember &member : members) {
        BYTEW_appendbe(archive, (uint32_t)offset, width);
        BYTEW_appendbe(archive, (uint32_t)member.data.size(), width);
        archive->insert(archive->end(), member.name.begin(), member.name.end());
        archive->push_back(0);
        offset += member.data.size();
    }
    for (const BigMember &member : members)
        archive->insert(archive->end(), member.data.begin(), member.data.end());
    return true;
}

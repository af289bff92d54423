// A front end with its pools over a fresh heap 0 and file hooks that serve
// files from memory by their full name, counting each load.
#pragma once

#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"

#include "engine/mem/heap.h"
#include "game/fe/core/fe.h"
#include "engine/shape/shapetype.h"
#include "tests/support/heap_zero.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/fsh_writer.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Both maps are keyed by the folded name, so a file put in one case is found and counted in
// another.
struct MemoryFiles {
    std::map<std::string, Bytes> files;
    std::map<std::string, int> loads;
};
// Global because the file hooks are plain functions that get nothing but a name and flags.
inline MemoryFiles g_memfiles;

// The file layer finds names whatever their case, as the install's are found.
inline std::string folded(const char *name)
{
    std::string out = name;
    // The cast is needed because tolower is undefined for a negative char.
    for (char &c : out)
        c = (char)std::tolower((unsigned char)c);
    return out;
}

// Counts the attempt before looking, so a load of an absent file counts too. The flags go on to
// MEM_alloc and choose the heap; the caller gets a copy of its own to free, or null if there is no
// file or no room.
inline void *memoryLoad(const char *name, int32_t flags)
{
    g_memfiles.loads[folded(name)]++;
    auto found = g_memfiles.files.find(folded(name));
    if (found == g_memfiles.files.end())
        return nullptr;
    void *block = MEM_alloc(name, (int32_t)found->second.size(), flags);
    if (block)
        std::memcpy(block, found->second.data(), found->second.size());
    return block;
}

inline int32_t memoryExists(const char *name)
{
    return g_memfiles.files.count(folded(name)) ? 1 : 0;
}

// An absent file and an empty one both give 0.
inline int32_t memorySize(const char *name)
{
    auto found = g_memfiles.files.find(folded(name));
    return found == g_memfiles.files.end() ? 0 : (int32_t)found->second.size();
}

// A shape file of 2x2 565 shapes, one per name.
inline Bytes shapeFile(const std::vector<std::string> &names)
{
    std::vector<FshShape> shapes;
    for (const std::string &name : names) {
        FshShape shape;
        shape.name = name;
        shape.type = SHAPE_TYPE_565;
        shape.width = 2;
        shape.height = 2;
        shape.centrex = 1;
        shape.centrey = 1;
        // The four colours are given as 32-bit values, row by row, and converted to the shape's
        // 16-bit format.
        shape.pixels = FSHW_pixels(SHAPE_TYPE_565, 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
        shapes.push_back(shape);
    }
    Bytes file;
    std::string error;
    FSHW_write("SHPI", "G264", shapes, &file, &error);
    return file;
}

// The members keep the order given. The writer's error text is not looked at, so a failed write
// shows only in the test that uses the archive.
inline Bytes bigArchive(const std::vector<BigMember> &members)
{
    Bytes archive;
    std::string error;
    BIGW_write(2, members, &archive, &error);
    return archive;
}

// The hooks go in before FERES_init, which fills the slots it finds empty with the engine's file
// functions. They outlive a test, so TearDown empties them once the pools are gone.
class FeresTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        g_memfiles = {};
        FERES_setLoadHook(0, memoryLoad);
        FERES_setLoadHook(1, memoryLoad);
        FERES_setExistsHook(memoryExists);
        FERES_setSizeHook(memorySize);
        FERES_init(0x100000, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
        FERES_createTempPool(0x200000);
        TEX_init(500);
    }

    void TearDown() override
    {
        // A test that started the in-match front end stops it while its
        // blocks' pool is still there.
        FE_shutdown();
        TEX_shutdown();
        FERES_shutdown();
        for (int n = 0; n < 2; n++) {
            FERES_setLoadHook(n, nullptr);
            FERES_setLoadIntoHook(n, nullptr);
        }
        FERES_setExistsHook(nullptr);
        FERES_setSizeHook(nullptr);
        for (int n = 0; n < FERES_GENERALHOOKS; n++)
            FERES_setHook(n, nullptr);
        HeapZeroTest::TearDown();
    }

    // Replaces a file of that name if there is one.
    static void put(const std::string &name, const Bytes &bytes) { g_memfiles.files[folded(name.c_str())] = bytes; }
    static int loads(const std::string &name) { return g_memfiles.loads[folded(name.c_str())]; }
};

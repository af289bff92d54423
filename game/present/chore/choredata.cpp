// "camrep.dat": the replay scripts of groups 0 and 1 behind their directory,
// then five scene groups behind their table. Every count, size and length
// comes from the file, so each one is checked against the block before the
// director reaches anything by it; the pointer fields are never read or
// written, scripts and scenes are kept as offsets.
#include "game/present/chore/chorestate.h"

#include "engine/mem/byteorder.h"

namespace {

constexpr uint32_t kSceneRecordHead = 4; // u16 length, u16 spare
constexpr uint32_t kSceneHeader = 64;

bool word(const uint8_t *b, uint32_t size, uint64_t at, uint32_t *out)
{
    if (at + 4 > size)
        return false;
    *out = MEM_getle(b + at, 4);
    return true;
}

} // namespace

int32_t CHORE_readData(const uint8_t *block, uint32_t size, ChoreData *out, const char **reason)
{
    *out = {};
    auto fail = [&](const char *why) {
        *out = {};
        *reason = why;
        return 0;
    };
    if (!block)
        return fail("no block");
    uint32_t c0 = 0, c1 = 0;
    if (!word(block, size, 0, &c0) || !word(block, size, 4, &c1) || size < 12)
        return fail("the script header is cut short");
    if ((uint64_t)c0 + c1 > (uint64_t)CHORE_MAXSCRIPTS)
        return fail("too many scripts");
    uint64_t at = 12;
    uint64_t data = at + 8ull * (c0 + c1);
    if (data > size)
        return fail("the script directory is cut short");
    for (uint32_t i = 0; i < c0 + c1; i++) {
        uint32_t n = MEM_getle(block + at + 8ull * i, 4);
        if (data + n > size)
            return fail("a script lies outside its section");
        out->scriptAt[i] = (uint32_t)data;
        out->scriptSize[i] = n;
        data += n;
    }
    out->scriptCount[0] = c0;
    out->scriptCount[1] = c1;
    at = data;
    uint64_t total = 0;
    for (int32_t g = 0; g < CHORE_SCENEGROUPS; g++) {
        uint32_t n = 0;
        if (!word(block, size, at + 4ull * (uint32_t)g, &n))
            return fail("the scene header is cut short");
        out->sceneCount[g] = n;
        total += n;
    }
    if (total > (uint64_t)CHORE_MAXSCENES)
        return fail("too many scenes");
    at += 4ull * CHORE_SCENEGROUPS + 4;
    uint64_t scene = at + 4 * total;
    if (scene > size)
        return fail("the scene table is cut short");
    for (uint32_t i = 0; i < total; i++) {
        if (scene + 2 > size)
            return fail("a scene lies outside its section");
        uint32_t length = MEM_getle(block + scene, 2);
        if (length < kSceneRecordHead + kSceneHeader)
            return fail("a scene is shorter than its header");
        if (scene + length > size)
            return fail("a scene lies outside its section");
        out->sceneAt[i] = (uint32_t)scene;
        out->sceneSize[i] = length;
        scene += length;
    }
    out->base = block;
    out->size = size;
    *reason = nullptr;
    return 1;
}

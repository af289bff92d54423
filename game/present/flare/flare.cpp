// The flare module's tables: definitions (parsed from text or made at
// random), one light per lamp, and the list of texture slots the flare
// shapes were given. The texts come from the data folder, so every line is
// bounded and checked before it is used.
#include "game/present/flare/flare.h"

#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "engine/shape/shpdir.h"
#include "engine/sys/rand.h"
#include "game/app/resmanifest.h"
#include "game/present/tpage/tpage.h"
#include "game/present/tpage/tpagestate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Keeps three heap tables in one static state: definitions, lights and the texture slots flares
// may use. FLARE_init has to come first, as it sizes the tables and adds the built-in shapes.
// Definitions are then parsed or made at random, and lights are attached to them by index. Lights
// point into the definition table, which never moves until FLARE_free releases everything
// together.
constexpr int32_t kLayout = 54, kShapes = 55;

// Owns its three blocks. A table that could not be allocated has capacity 0, so the range checks
// also cover its null pointer.
struct FlareState {
    FlareDefinition *definitions;
    FlareLight *lights;
    uint16_t *slots;
    int32_t slotCapacity, slotCount;
    int32_t definitionCount, definitionCapacity, lightCapacity;
    bool fullReported;
};
FlareState g_flare;

// The next line of the text into line (without its line feed): false at the
// end, when the line is longer than the buffer or has no line feed.
bool nextLine(const char *&at, const char *end, char (&line)[FLARE_LINESIZE])
{
    const char *feed = static_cast<const char *>(std::memchr(at, '\n', (size_t)(end - at)));
    // The longest accepted line has 254 characters before the feed; 255 are refused. At the end of
    // the text memchr searches zero bytes and finds nothing.
    if (!feed || (size_t)(feed - at) >= FLARE_LINESIZE - 1)
        return false;
    std::memcpy(line, at, (size_t)(feed - at));
    line[feed - at] = 0;
    at = feed + 1;
    return true;
}

bool parseText(const char *text, size_t size, FlareDefinition &d)
{
    const char *at = text, *end = text + size;
    char line[FLARE_LINESIZE];
    int32_t n = 0;
    // The upper bound protects the fixed elements array. Zero is accepted and needs no element
    // lines.
    if (!nextLine(at, end, line) || std::sscanf(line, "%d", &n) != 1 || n < 0 || n > FLARE_ELEMENTS)
        return false;
    if (!nextLine(at, end, line) || std::sscanf(line, "%f %f %d", &d.baseSize, &d.maxSize, &d.spinRate) != 3)
        return false;
    for (int32_t k = 0; k < n; k++) {
        char name[FLARE_LINESIZE];
        double position, scale;
        int a, r, g, b;
        // The width 255 leaves room for the terminator in name. Only the seven values are counted,
        // so a missing closing bracket goes unnoticed.
        if (!nextLine(at, end, line) ||
            std::sscanf(line, "%255s %lf %lf ( %d %d %d %d )", name, &position, &scale, &a, &r, &g, &b) != 7)
            return false;
        uint16_t slot = std::strlen(name) < TPAGE_NAMESIZE ? TPAGE_findSlot(name) : TPAGE_NOSLOT;
        if (slot == TPAGE_NOSLOT)
            return false;
        FlareElement &e = d.elements[k];
        e.slot = slot;
        e.position = (float)position;
        e.scale = (float)scale;
        // Packs alpha, red, green and blue from the top byte down: 255 128 64 0 becomes
        // 0xFF804000. The masks keep a value above 255 from spilling into its neighbour.
        e.colour = (uint32_t)(a & 255) << 24 | (uint32_t)(r & 255) << 16 | (uint32_t)(g & 255) << 8 | (uint32_t)(b & 255);
        d.elementCount = k + 1;
    }
    d.elementCount = n;
    return true;
}

void randomDefinition(FlareDefinition &d)
{
    // Gives 8 to 15 elements, which fits the array and keeps the divisor n - 1 below at 7 or more.
    int32_t n = 8 + (int32_t)(RAND_next() & 7);
    d.elementCount = n;
    d.baseSize = d.maxSize = 0.3f;
    d.spinRate = 720;
    for (int32_t k = 0; k < n; k++) {
        FlareElement &e = d.elements[k];
        float u = (float)(RAND_next() & 0xFFFFFF) / 16777216.0f;
        // Spreads the elements along the line with a random offset each. The last may pass the
        // mirror point: with n 8, k 7 and u 0.5 it lies at about 1.07.
        e.position = ((float)k + u) / (float)(n - 1);
        float u2 = (float)(RAND_next() & 0xFFFFFF) / 16777216.0f;
        float away = 1.0f - 2.0f * e.position;
        // Sprites shrink towards the screen centre: position 0.25 with u2 0.5 gives 0.8 * 0.5 =
        // 0.4, and position 0.5 gives 0.
        e.scale = (0.6f + 0.4f * u2) * (away < 0 ? -away : away);
        uint32_t c = RAND_next() % 38401u + 12800u;
        // Each draw covers one channel's range, here red from 100 to 255. The draws are not
        // masked, so their low bits also brighten the channels below.
        c |= RAND_next() % 10158081u + 6553600u;
        c |= RAND_next() % 191u + 60u;
        c |= (uint32_t)(RAND_next() % 2600468481u + 1677721600u);
        e.colour = c;
        // The test also keeps the modulo from dividing by zero while no slot is known.
        e.slot = g_flare.slotCount ? g_flare.slots[RAND_next() % (uint32_t)g_flare.slotCount] : TPAGE_NOSLOT;
    }
}

// Gives a zeroed block, or null for a count of 0 or less or a failed allocation. The zeros matter
// for lights, where a null definition marks a free one.
template <class T> T *table(const char *name, int32_t count)
{
    if (count <= 0)
        return nullptr;
    void *block = MEM_alloc(name, count * (int32_t)sizeof(T), 0);
    if (block)
        std::memset(block, 0, (size_t)count * sizeof(T));
    return static_cast<T *>(block);
}

} // namespace

void FLARE_init(int32_t definitions, int32_t lights)
{
    FLARE_free();
    g_flare.definitions = table<FlareDefinition>("flares", definitions);
    g_flare.lights = table<FlareLight>("flarelit", lights);
    g_flare.definitionCapacity = g_flare.definitions ? definitions : 0;
    g_flare.lightCapacity = g_flare.lights ? lights : 0;
    const ResRecord *r = RES_record(kLayout);
    // The layout goes in before the shapes, because FLARE_addTextures looks up its slots by name.
    if (const char *text = static_cast<const char *>(RES_data(kLayout)); text && r)
        TPAGE_load(text, r->size, 0);
    if (void *shapes = RES_data(kShapes))
        FLARE_addTextures(shapes);
}

int32_t FLARE_addTextures(void *shapeFile)
{
    int32_t count = shapeFile ? SHPDIR_count(shapeFile) : 0;
    if (count <= 0)
        return 1;
    int32_t capacity = g_flare.slotCount + count;
    uint16_t *grown = table<uint16_t>("flaretex", capacity);
    // The old list is still untouched at this point, so a failed allocation loses nothing.
    if (!grown)
        return 0;
    if (g_flare.slots) {
        std::memcpy(grown, g_flare.slots, (size_t)g_flare.slotCount * sizeof(uint16_t));
        MEM_free(g_flare.slots);
    }
    g_flare.slots = grown;
    g_flare.slotCapacity = capacity;
    for (int32_t n = 0; n < count; n++) {
        char name[5];
        TPAGE_entryName(shapeFile, n, name);
        uint16_t slot = TPAGE_claimSlot(name);
        if (slot != TPAGE_NOSLOT) {
            // Only a newly claimed slot is given the shape. A slot that was already taken is just
            // listed, and only if it is not in the list yet.
            TPAGE_setSlotShape(slot, 0, static_cast<ShapeHeader *>(SHPDIR_data(shapeFile, n)), nullptr, 0, 0, 0, 0);
        } else if ((slot = TPAGE_findSlot(name)) == TPAGE_NOSLOT) {
            return 0;
        } else if (std::find(g_flare.slots, g_flare.slots + g_flare.slotCount, slot) != g_flare.slots + g_flare.slotCount) {
            continue;
        }
        g_flare.slots[g_flare.slotCount++] = slot;
    }
    return 1;
}

int32_t FLARE_parseDefinition(const char *text, size_t size)
{
    if (g_flare.definitionCount >= g_flare.definitionCapacity)
        return -1;
    FlareDefinition &d = g_flare.definitions[g_flare.definitionCount];
    // Wipes what a failed parse may have left, since a failure does not raise the count and the
    // same entry is used again.
    d = FlareDefinition{};
    if (!text)
        randomDefinition(d);
    else if (!parseText(text, size, d))
        return -1;
    return g_flare.definitionCount++;
}

int32_t FLARE_addLight(int32_t definition, float x, float y, float z, int32_t sampleWidth, int32_t sampleHeight)
{
    if (definition < 0 || definition >= g_flare.definitionCount)
        return -1;
    for (int32_t i = 0; i < g_flare.lightCapacity; i++) {
        FlareLight &l = g_flare.lights[i];
        // The first free light is taken, so the returned index is also its place in the table.
        if (l.definition)
            continue;
        l = FlareLight{{x, y, z}, &g_flare.definitions[definition], sampleWidth, sampleHeight};
        return i;
    }
    if (!g_flare.fullReported)
        PRINT_printf(PRINT_3D, "FLARE_addLight - all %d lights are taken: the lamp has no flare\n",
                     (int)g_flare.lightCapacity);
    // Holds the message back until FLARE_free resets the state.
    g_flare.fullReported = true;
    return -1;
}

// May be called repeatedly, as the pointers are null afterwards. Definition and light pointers
// handed out earlier are invalid from here on.
void FLARE_free()
{
    for (void *block : {(void *)g_flare.definitions, (void *)g_flare.lights, (void *)g_flare.slots})
        if (block)
            MEM_free(block);
    g_flare = FlareState{};
}

int32_t FLARE_definitionCount()
{
    return g_flare.definitionCount;
}

const FlareDefinition *FLARE_definition(int32_t index)
{
    return index >= 0 && index < g_flare.definitionCount ? &g_flare.definitions[index] : nullptr;
}

// Free lights are returned too, so a caller walking up to FLARE_lightCapacity has to check
// definition for null.
const FlareLight *FLARE_light(int32_t index)
{
    return index >= 0 && index < g_flare.lightCapacity ? &g_flare.lights[index] : nullptr;
}

int32_t FLARE_lightCapacity()
{
    return g_flare.lightCapacity;
}

int32_t FLARE_slotCount()
{
    return g_flare.slotCount;
}

// An index out of range gives TPAGE_NOSLOT, so an empty list needs no separate check.
uint16_t FLARE_slot(int32_t index)
{
    return index >= 0 && index < g_flare.slotCount ? g_flare.slots[index] : TPAGE_NOSLOT;
}

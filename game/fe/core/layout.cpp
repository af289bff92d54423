// Layout instantiation. The whole file is checked before anything is built:
// every record, action block, animator and relocation must lie inside the
// object area, so a damaged file refuses the layout with its reason and
// leaves nothing half linked. Then the native records are built in one
// block owned by the screen and linked in file order.
#include "game/fe/core/layout.h"

#include "engine/debug/dbgcon.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

// Turns a layout file's bytes into linked native objects in two stages. Planning walks the
// records, the relocations and the animator chains by file offset, gathering sizes and the pointer
// slots it accepts. Building allocates one block from those totals, maps file offsets to native
// addresses and fills the records, with the kinds' readers resolving their pointers through the
// shared maps. The screen's fields are replaced only after every record has been read. Bytes that
// a relocation names directly stay in the file's memory, which has to outlive the objects.
struct LayoutBlock {
    uint32_t bytes;
};

// Serves the kinds' readers: the maps stay the same for the whole layout, while record moves to
// the object being read. Map keys count from the start of the object area. It is a local of
// LAYOUT_instantiate, so a reader must not keep its address.
struct LayoutReader {
    const uint8_t *area;
    uint32_t record;
    const std::map<uint32_t, uint32_t> *relocations;
    const std::map<uint32_t, FrontEndObject *> *objects;
    const std::map<uint32_t, PropertyAnimator *> *animators;
};

namespace {

// Offsets within a file record, independent of the native structure, whose pointers may be wider
// than the file's 32-bit slots.
constexpr uint32_t OFF_SIZE = 0;
constexpr uint32_t OFF_NEXT = 4;
constexpr uint32_t OFF_KIND = 16;
constexpr uint32_t OFF_ID = 20;
constexpr uint32_t OFF_FLAGS = 28;
constexpr uint32_t OFF_POSITION = 32;
constexpr uint32_t OFF_SIZEWH = 44;
constexpr uint32_t OFF_BASE = 56;
constexpr uint32_t OFF_LAST = 68;
constexpr uint32_t OFF_OPACITY = 80;
constexpr uint32_t OFF_CLIP = 84;
constexpr uint32_t OFF_SHAPEFLAGS = 104;
constexpr uint32_t OFF_STATE = 108;
constexpr uint32_t OFF_ACTIONCOUNT = 109;
constexpr uint32_t OFF_ACTIONS = 112;
constexpr uint32_t OFF_HELP = 116;
constexpr uint32_t OFF_HELPCOUNT = 148;
constexpr uint32_t OFF_HELPINDEX = 149;
constexpr uint32_t OFF_NAVGROUP = 152;
constexpr uint32_t OFF_LINK = 156;
constexpr uint32_t OFF_SOUND = 160;
constexpr uint32_t OFF_MUTE = 161;
constexpr uint32_t OFF_NAVWORD = 164;
constexpr uint32_t OFF_ANIMATORS = 180;
constexpr uint32_t ANIM_NEXT = 44;

char g_error[160] = {};

// Assembling the value byte by byte works at any alignment and on either byte order.
uint32_t u32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint16_t u16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

float f32(const uint8_t *p)
{
    uint32_t bits = u32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The result is always false, so a check can record its reason and leave in one statement;
// LAYOUT_instantiate passes it on as 0.
bool refuse(const char *format, ...) __attribute__((format(printf, 1, 2)));
bool refuse(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_error, sizeof g_error, format, args);
    va_end(args);
    DBG_printf("LAYOUT: refused: %s\n", g_error);
    return false;
}

// Every part of the native block starts on a boundary any record may need.
constexpr uint64_t ALIGN = alignof(std::max_align_t);

// The mask works because an alignment is a power of two: with ALIGN at 16, 20 becomes 35 and is
// masked to 32, while 32 stays 32.
uint64_t aligned(uint64_t n)
{
    return (n + ALIGN - 1) & ~(ALIGN - 1);
}

// The 64-bit parameters keep the sum from wrapping: offset 4294967292 with length 4 gives
// 4294967296, which exceeds any 32-bit area.
bool inside(uint64_t offset, uint64_t length, uint32_t area)
{
    return offset + length <= area;
}

struct Plan {
    std::vector<uint32_t> records;
    std::vector<const ObjectKindRow *> kinds;
    std::map<uint32_t, uint32_t> relocations;
    std::vector<uint32_t> animators;
    std::map<uint32_t, bool> slots;
    uint32_t actions = 0;
    uint64_t kindBytes = 0;
};

bool planRecords(const uint8_t *area, uint32_t areaSize, int32_t count, Plan &plan)
{
    uint32_t at = 0;
    for (int32_t i = 0; i < count; i++) {
        // The common part must fit before the size field inside it can be read.
        if (!inside(at, FEOBJ_COMMONSIZE, areaSize))
            return refuse("record %d at %u lies past the object area", (int)i, at);
        const uint8_t *r = area + at;
        uint16_t size = u16(r + OFF_SIZE);
        if (size < FEOBJ_COMMONSIZE || !inside(at, size, areaSize))
            return refuse("record %d at %u has size %u", (int)i, at, size);
        const ObjectKindRow *kind = FEOBJ_findKind(r[OFF_KIND]);
        if (!kind)
            return refuse("record %d has kind %u, which has no row", (int)i, r[OFF_KIND]);
        // Offset 0 means no action rows, whatever the count byte says. The building loop applies
        // the same test, so both stages agree on the number of rows.
        uint32_t actions = u32(r + OFF_ACTIONS);
        if (actions && !inside(actions, (uint64_t)r[OFF_ACTIONCOUNT] * FEOBJ_ACTIONSIZE, areaSize))
            return refuse("record %d's action rows lie past the object area", (int)i);
        if (actions)
            plan.actions += r[OFF_ACTIONCOUNT];
        plan.kindBytes += aligned(kind->layout ? kind->layout->nativeSize : size - FEOBJ_COMMONSIZE);
        plan.records.push_back(at);
        plan.kinds.push_back(kind);
        plan.slots[at + OFF_ANIMATORS] = true;
        for (uint8_t s = 0; kind->layout && s < kind->layout->slotCount; s++) {
            uint16_t slot = kind->layout->pointerSlots[s];
            if (slot + 4u <= size)
                plan.slots[at + slot] = true;
        }
        // The count ends the chain, so the last record's link is not read. Gaps are allowed: after
        // a record at 0 of size 200, a link of 240 passes and one of 180 is refused.
        if (i + 1 < count) {
            uint32_t next = u32(r + OFF_NEXT);
            // Records follow each other: no record is read twice.
            if (next < at + size)
                return refuse("record %d's next link %u goes back or into itself", (int)i, next);
            at = next;
        }
    }
    return true;
}

bool planRelocations(const uint8_t *file, uint32_t areaSize, Plan &plan)
{
    // Read as signed, so a huge count turns negative and is refused. 100 pairs of 8 bytes from
    // offset 40 end at 840, exactly where this count sits.
    int32_t used = (int32_t)u32(file + LAYOUT_RELOCCOUNT);
    if (used < 0 || used > LAYOUT_MAXRELOCS)
        return refuse("%d relocations (at most %d)", (int)used, (int)LAYOUT_MAXRELOCS);
    for (int32_t i = 0; i < used; i++) {
        uint32_t offset = u32(file + LAYOUT_RELOCS + 8 * i);
        uint32_t target = u32(file + LAYOUT_RELOCS + 8 * i + 4);
        if (!inside(offset, 4, areaSize) || target >= areaSize)
            return refuse("relocation %d (%u -> %u) lies past the object area", (int)i, offset, target);
        plan.relocations[offset] = target;
    }
    // Animators hang from their object's slot and from each other.
    std::map<uint32_t, bool> seen;
    for (uint32_t record : plan.records) {
        auto link = plan.relocations.find(record + OFF_ANIMATORS);
        // For a record at 0, a relocation from 180 to 400 starts the chain at 400, and the next
        // link is looked up at 444. The seen map stops a looped chain and keeps two objects from
        // sharing an animator.
        while (link != plan.relocations.end()) {
            uint32_t animator = link->second;
            if (!inside(animator, FEOBJ_ANIMATORSIZE, areaSize))
                return refuse("animator at %u lies past the object area", animator);
            if (seen[animator])
                return refuse("animator at %u is linked twice", animator);
            seen[animator] = true;
            plan.animators.push_back(animator);
            plan.slots[animator + ANIM_NEXT] = true;
            link = plan.relocations.find(animator + ANIM_NEXT);
        }
    }
    // Runs after the animator walk because that walk adds the animators' own link slots.
    for (const auto &[offset, target] : plan.relocations) {
        if (!plan.slots.count(offset))
            return refuse("relocation at %u names no pointer slot", offset);
    }
    return true;
}

void readCommon(FrontEndObject *o, const uint8_t *r)
{
    o->size = u16(r + OFF_SIZE);
    o->kind = r[OFF_KIND];
    o->id = u32(r + OFF_ID);
    o->flags = u32(r + OFF_FLAGS);
    float *positions[] = {&o->x, &o->y, &o->z};
    float *bases[] = {&o->baseX, &o->baseY, &o->baseZ};
    float *lasts[] = {&o->lastX, &o->lastY, &o->lastZ};
    for (int i = 0; i < 3; i++) {
        *positions[i] = f32(r + OFF_POSITION + 4 * i);
        *bases[i] = f32(r + OFF_BASE + 4 * i);
        *lasts[i] = f32(r + OFF_LAST + 4 * i);
    }
    o->width = f32(r + OFF_SIZEWH);
    o->height = f32(r + OFF_SIZEWH + 4);
    o->opacity = f32(r + OFF_OPACITY);
    for (int i = 0; i < 4; i++)
        o->clip[i] = f32(r + OFF_CLIP + 4 * i);
    o->shapeFlags = u32(r + OFF_SHAPEFLAGS);
    o->state = (int8_t)r[OFF_STATE];
    for (int i = 0; i < FEOBJ_HELPIDS; i++)
        o->help[i] = u16(r + OFF_HELP + 2 * i);
    // Held to the number of help ids the object has room for, whatever the file says.
    o->helpCount = r[OFF_HELPCOUNT] > FEOBJ_HELPIDS ? FEOBJ_HELPIDS : r[OFF_HELPCOUNT];
    o->helpIndex = (int8_t)r[OFF_HELPINDEX];
    o->navGroup = u32(r + OFF_NAVGROUP);
    o->link = u32(r + OFF_LINK);
    o->sound = (int8_t)r[OFF_SOUND];
    o->muteMask = r[OFF_MUTE];
    o->navWord = u32(r + OFF_NAVWORD);
    o->fromLayout = 1;
}

// Bytes 2, 3, 6 to 11, 22 and 23 of the file row are skipped.
void readAction(ActionRow *row, const uint8_t *p)
{
    row->stateFilter = (int8_t)p[0];
    row->sound = (int8_t)p[1];
    row->trigger = u16(p + 4);
    row->triggerValue = u32(p + 12);
    row->target = u32(p + 16);
    row->message = u16(p + 20);
    row->argument = u32(p + 24);
    row->value = u32(p + 28);
}

void readAnimator(PropertyAnimator *a, const uint8_t *p)
{
    a->id = u32(p);
    a->flags = u32(p + 4);
    a->startTick = u32(p + 8);
    a->duration = f32(p + 12);
    a->delay = f32(p + 16);
    for (int i = 0; i < 4; i++)
        a->p[i] = f32(p + 20 + 4 * i);
    a->value = f32(p + 40);
    a->next = nullptr;
}

} // namespace

// Empty when the last layout was accepted or no screen was given; the next instantiation
// overwrites the text.
const char *LAYOUT_lastError()
{
    return g_error;
}

// The offset counts from the record's start, so a reader must add FEOBJ_COMMONSIZE to an offset
// within its own part. Only the exact start of an object or a planned animator gives a native
// pointer; other targets give an address in the file's memory.
void *LAYOUT_pointer(const LayoutReader *layout, uint32_t recordOffset)
{
    if (!layout)
        return nullptr;
    auto reloc = layout->relocations->find(layout->record + recordOffset);
    if (reloc == layout->relocations->end())
        return nullptr;
    uint32_t target = reloc->second;
    if (auto o = layout->objects->find(target); o != layout->objects->end())
        return o->second;
    if (auto a = layout->animators->find(target); a != layout->animators->end())
        return a->second;
    return const_cast<uint8_t *>(layout->area + target);
}

int32_t LAYOUT_instantiate(Screen *screen, const uint8_t *file, uint32_t size)
{
    g_error[0] = 0;
    if (!screen)
        return 0;
    if (!file || size < LAYOUT_HEADERSIZE)
        return refuse("%u bytes, shorter than the %u-byte header", size, LAYOUT_HEADERSIZE);
    const uint8_t *area = file + LAYOUT_HEADERSIZE;
    uint32_t areaSize = size - LAYOUT_HEADERSIZE;
    int32_t count = (int32_t)u32(file);
    // The upper limit is that of the screen's 16-bit count; the product rejects an impossible
    // count before the records are walked.
    if (count < 0 || count > INT16_MAX || (uint64_t)count * FEOBJ_COMMONSIZE > areaSize)
        return refuse("%d records do not fit the object area", (int)count);
    Plan plan;
    if (!planRecords(area, areaSize, count, plan) || !planRelocations(file, areaSize, plan))
        return 0;

    // The block holds its header, the objects, the animators, the action rows and the kind parts,
    // in that order, each section at an aligned offset.
    const uint64_t objectsAt = aligned(sizeof(LayoutBlock));
    const uint64_t animatorsAt = objectsAt + aligned((uint64_t)count * sizeof(FrontEndObject));
    const uint64_t actionsAt = animatorsAt + aligned(plan.animators.size() * sizeof(PropertyAnimator));
    const uint64_t kindsAt = actionsAt + aligned((uint64_t)plan.actions * sizeof(ActionRow));
    const uint64_t bytes = kindsAt + plan.kindBytes;
    if (bytes > INT32_MAX)
        return refuse("%d records need more room than a block holds", (int)count);
    auto *block = static_cast<LayoutBlock *>(FERES_alloc("FELAYOUT", (int32_t)bytes, 0));
    if (!block)
        return refuse("no room for %d records", (int)count);
    // Fields that nothing sets later stay zero or null.
    std::memset(block, 0, bytes);
    block->bytes = (uint32_t)bytes;
    auto *base = reinterpret_cast<uint8_t *>(block);
    auto *objects = reinterpret_cast<FrontEndObject *>(base + objectsAt);
    auto *animators = reinterpret_cast<PropertyAnimator *>(base + animatorsAt);
    auto *actions = reinterpret_cast<ActionRow *>(base + actionsAt);
    auto *kindBytes = base + kindsAt;

    // Filled for all records before any reader runs, so a kind can point at an object later in the
    // file.
    std::map<uint32_t, FrontEndObject *> byOffset;
    std::map<uint32_t, PropertyAnimator *> animatorAt;
    for (int32_t i = 0; i < count; i++)
        byOffset[plan.records[i]] = &objects[i];
    for (size_t i = 0; i < plan.animators.size(); i++) {
        readAnimator(&animators[i], area + plan.animators[i]);
        animatorAt[plan.animators[i]] = &animators[i];
    }
    // Links need a second pass because an animator may point at one read after it. planRelocations
    // followed the same links, so each target is in the map.
    for (size_t i = 0; i < plan.animators.size(); i++) {
        auto next = plan.relocations.find(plan.animators[i] + ANIM_NEXT);
        if (next != plan.relocations.end())
            animators[i].next = animatorAt[next->second];
    }

    LayoutReader reader{area, 0, &plan.relocations, &byOffset, &animatorAt};
    for (int32_t i = 0; i < count; i++) {
        FrontEndObject *o = &objects[i];
        const uint8_t *r = area + plan.records[i];
        const ObjectKindRow *kind = plan.kinds[i];
        readCommon(o, r);
        o->prev = i ? &objects[i - 1] : nullptr;
        o->next = i + 1 < count ? &objects[i + 1] : nullptr;
        o->owner = screen;
        o->handler = o->kindHandler = kind->handler;
        uint32_t actionOffset = u32(r + OFF_ACTIONS);
        if (actionOffset) {
            // The cursor gives each object its own run of the shared array: after objects with 3
            // and 2 rows it stands at row 5.
            o->actions = actions;
            o->actionCount = r[OFF_ACTIONCOUNT];
            for (uint8_t a = 0; a < o->actionCount; a++)
                readAction(&actions[a], area + actionOffset + a * FEOBJ_ACTIONSIZE);
            actions += o->actionCount;
        }
        auto first = plan.relocations.find(plan.records[i] + OFF_ANIMATORS);
        o->animators = first != plan.relocations.end() ? animatorAt[first->second] : nullptr;
        uint32_t partSize = o->size - FEOBJ_COMMONSIZE;
        o->kindPart = kindBytes;
        if (kind->layout && kind->layout->reader) {
            o->kindSize = kind->layout->nativeSize;
            reader.record = plan.records[i];
            // A failing reader costs just the new block, as the screen's old layout has not been
            // freed yet.
            if (!kind->layout->reader(o, r + FEOBJ_COMMONSIZE, partSize, &reader)) {
                FERES_free(block);
                return refuse("record %d: its kind's fields do not read", (int)i);
            }
        } else {
            o->kindSize = partSize;
            std::memcpy(kindBytes, r + FEOBJ_COMMONSIZE, partSize);
        }
        kindBytes += aligned(o->kindSize);
    }

    // The old block must go before records is overwritten, while its address is still known.
    LAYOUT_free(screen);
    screen->records = block;
    screen->transitionWord = u32(file + 12);
    screen->transitionDurations[0] = f32(file + 16);
    screen->transitionDurations[1] = f32(file + 20);
    screen->transitionStart = 0;
    screen->transitionState = 0;
    screen->transitionBlock = nullptr;
    screen->first = count ? objects : nullptr;
    screen->count = (int16_t)count;
    // Sent last, when the screen already has its new object list.
    if (screen->handler)
        SCREEN_send(screen, SMSG_DEFAULTFOCUS, 0, u32(file + 8));
    return 1;
}

// One free releases objects, animators, action rows and kind parts together, since they share the
// block. Clearing records makes a repeated call do nothing.
void LAYOUT_free(Screen *screen)
{
    if (!screen || !screen->records)
        return;
    FERES_free(screen->records);
    screen->records = nullptr;
}

// FERES_loadScreenLayout must have run for this name first, as the lookup reads just the newest
// request. The file's memory stays with that request, and kind fields may point into it, so the
// request has to stay open while the objects are in use.
int32_t SCREEN_loadLayout(const char *name, Screen *screen)
{
    char entry[32];
    std::snprintf(entry, sizeof entry, "%s.lbi", name ? name : "");
    int32_t size = 0;
    const void *data = FERES_findEntry(entry, &size);
    if (!data || !LAYOUT_instantiate(screen, static_cast<const uint8_t *>(data), (uint32_t)size))
        return 0;
    screen->layout = 1;
    return 1;
}

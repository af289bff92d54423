// The animated flag: it owns its frame pictures or its sequence file and
// the sprite slot that plays it, and the frame-step counter that moves it.
#include "game/fe/kinds/animflag.h"

#include "engine/mem/heap.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shpdir.h"
#include "game/fe/core/feobj.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fesprite.h"
#include "game/fe/kinds/kindbase.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/framestep.h"
#include "game/fe/text/textid.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t KIND_FLAG = 7;
constexpr uint8_t FLAG_HELD = 1u << 0;
constexpr uint8_t FLAG_SEQUENCE = 1u << 1;
constexpr uint32_t SHAPE_STRETCH = 1u << 6;
// Bounds the frame-list pictures only; a sequence keeps its frames in its file and may have more.
constexpr int32_t MAXFRAMES = 65;
constexpr int32_t NAMESIZE = 64;

// The sequence files kept with the flag art; the rest are animations.
constexpr const char *FLAG_FILES[] = {
    "flagdenm.ssh", "flagbelg.ssh", "flagengl.ssh", "flagbraz.ssh", "flagfran.ssh", "flaggerm.ssh",
    "flaggree.ssh", "flagisra.ssh", "flagital.ssh", "flagneth.ssh", "flagnorw.ssh", "flagport.ssh",
    "flagscot.ssh", "flagspai.ssh", "flagswed.ssh", "flagturk.ssh", "flagclas.ssh", "flagmls.ssh",
    "flagefa.ssh",  "flagrow.ssh",  "flagecc.ssh",  "flaginte.ssh", "flagwcup.ssh",
};

// The state behind one flag object. The sequence bit decides the source: either the texture array
// is filled from a package, or a sprite slot plays a file. In both cases the counter names the
// frame, ticks advance it unless the held bit is set, and drawing looks the frame up below count.
struct FlagPart {
    uint8_t bits;
    char name[NAMESIZE];
    TextureEntry *frames[MAXFRAMES];
    uint16_t count;
    FrameStep counter;
    int16_t slot;
    int32_t read;
    void *file;
};

int32_t readFlag(FrontEndObject *object, const uint8_t *part, uint32_t size, const LayoutReader *)
{
    WidgetRecord bytes{part, size};
    auto *flag = static_cast<FlagPart *>(object->kindPart);
    // Clearing the whole part leaves the file and every frame pointer null, so an unload before
    // any load finds nothing stale.
    std::memset(flag, 0, sizeof *flag);
    flag->bits = (uint8_t)bytes.u8(184);
    bytes.name(185, flag->name, NAMESIZE);
    flag->count = (uint16_t)bytes.u16(512);
    // Keeps the count within the frames array: a record that says 100 is stored as 65. Loading
    // replaces it with the number actually found.
    if (flag->count > MAXFRAMES)
        flag->count = MAXFRAMES;
    FrameStep &c = flag->counter;
    c.first = (int16_t)bytes.u16(520);
    c.last = (int16_t)bytes.u16(522);
    c.current = (int16_t)bytes.u16(524);
    c.duration = (int32_t)bytes.u32(528);
    c.loop = (int32_t)bytes.u32(532);
    // Slot 0 counts as an open slot, so the zero left by the clearing would be mistaken for one;
    // -1 means none.
    flag->slot = -1;
    flag->read = -1;
    return 1;
}

const FeKindLayout FLAG_LAYOUT = {readFlag, sizeof(FlagPart), nullptr, 0};

void loadFrameList(FlagPart *flag)
{
    const PackageFile *list = FERES_findPackageFile(flag->name);
    // A package file that is not found counts as zero shapes, so the flag loads empty and draws
    // nothing.
    int32_t count = list ? FERES_fileShapeCount(list) : 0;
    if (count > MAXFRAMES)
        count = MAXFRAMES;
    for (int32_t n = 0; n < count; n++) {
        char shape[5] = {};
        FERES_fileShapeName(list, n, shape);
        // A shape without a name still takes its place as a null entry, so later pictures keep
        // their frame numbers; drawing skips it.
        flag->frames[n] = shape[0] ? WIDGET_texture(flag->name, TEXT_toId(shape)) : nullptr;
    }
    flag->count = (uint16_t)(count > 0 ? count : 0);
}

// A file that fails the shape-file check, or a name that does not fit, opens
// no slot and keeps nothing.
void loadSequence(FlagPart *flag)
{
    char path[NAMESIZE];
    int written = std::snprintf(path, sizeof path, "%s\\%s", WIDGET_flagFolder(flag->name), flag->name);
    // snprintf returns the length it needed, so 64 or more means the path was cut.
    // "flags\flagdenm.ssh" needs 18 and fits.
    if (written < 0 || written >= (int)sizeof path)
        return;
    void *file = FERES_loadFile(FERES_ARTPATH, path, 0, 0, FERES_PLAIN);
    if (!file)
        return;
    int32_t size = MEM_blocksize(file);
    // The check comes before the frame count is read from the file, so the directory is only
    // walked in a file that passed.
    if (!SHAPE_checkfile(file, size)) {
        FERES_free(file);
        return;
    }
    int32_t frames = SHPDIR_count(file);
    int32_t slot = FESPRITE_open(file, size, frames);
    // Until a slot opens, the file still belongs to this function and must be freed here;
    // afterwards the slot owns it.
    if (slot < 0) {
        FERES_free(file);
        return;
    }
    flag->file = file;
    flag->slot = (int16_t)slot;
    // The count is 16 bits wide, so it stops at 65535 instead of wrapping to a small number.
    flag->count = (uint16_t)(frames > 0xFFFF ? 0xFFFF : frames);
    // A sequence that opened starts playing at once. A frame list keeps the held bit it had, as
    // does a sequence that failed to load.
    flag->bits &= (uint8_t)~FLAG_HELD;
}

void load(FrontEndObject *object, FlagPart *flag)
{
    if (flag->bits & FLAG_SEQUENCE)
        loadSequence(flag);
    else
        loadFrameList(flag);
    // These steps run even when nothing could be loaded, so the object still reaches a defined
    // state and simply has no picture.
    object->opacity = 1.0f;
    FRAMESTEP_reset(&flag->counter);
    WIDGET_loadClip(object);
}

void unload(FlagPart *flag)
{
    if (flag->read != -1)
        FERES_cancelAsync(flag->read);
    flag->read = -1;
    if (flag->slot >= 0)
        FESPRITE_close(flag->slot); // the slot frees the file it took
    // Returning to -1 lets unload run twice, as when a destroy follows an unload, without closing
    // the slot again. The file pointer is only dropped, because closing the slot has already freed
    // the file.
    flag->slot = -1;
    flag->file = nullptr;
    // Held again, so ticks between an unload and the next load do not advance the counter.
    flag->bits |= FLAG_HELD;
    flag->counter.current = 0;
    // Walks the whole array rather than count entries, so the release does not depend on what
    // count says.
    for (TextureEntry *&frame : flag->frames) {
        TEX_release(frame);
        frame = nullptr;
    }
}

void draw(FrontEndObject *object, FlagPart *flag)
{
    int32_t frame = FRAMESTEP_frame(&flag->counter);
    if (flag->bits & FLAG_SEQUENCE) {
        // The range test covers a counter that runs past the loaded frames and a file with no
        // frames: nothing is drawn then. The slot test covers a sequence that failed to load.
        if (flag->slot >= 0 && frame >= 0 && frame < flag->count) {
            FESPRITE_setFrame(flag->slot, frame);
            FESPRITE_draw(flag->slot, object->x, object->y);
        }
    } else if (frame >= 0 && frame < flag->count && frame < MAXFRAMES && flag->frames[frame]) {
        if (object->shapeFlags & SHAPE_STRETCH)
            FEDRAW_drawShapeQuad(flag->frames[frame], object->x, object->y, object->width, object->height);
        else
            FEDRAW_drawShape(flag->frames[frame], object->x, object->y);
    }
    // Cleared after drawing, even when no picture was found, so the next tick marks the object
    // dirty only for a newer change.
    flag->counter.changed = 0;
}

int32_t flagHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE) {
        FrontEndObject *made = nullptr;
        int32_t answer = WIDGET_createObject(a, b, sizeof(FlagPart), &made);
        // On creation the object argument is not the new flag; the part is taken from the object
        // just made, and only if there is one. Its slot must be -1 from the start, since an unload
        // would otherwise close slot 0.
        if (auto *flag = WIDGET_part<FlagPart>(made)) {
            flag->slot = -1;
            flag->read = -1;
        }
        return answer;
    }
    auto *flag = WIDGET_part<FlagPart>(object);
    if (!flag)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case FLAG_HOLD:
        flag->bits |= FLAG_HELD;
        // A frame number of 0 or more also jumps there: 3 freezes the flag on frame 3, while -1
        // freezes it where it stands.
        if ((int32_t)b >= 0) {
            flag->counter.current = (int16_t)b;
            FEOBJ_markDirty(object);
        }
        return 0;
    case FLAG_RELEASE:
    case FLAG_START:
        // Playback goes on from the current frame; neither message rewinds.
        flag->bits &= (uint8_t)~FLAG_HELD;
        return 0;
    case FLAG_STOP:
        flag->bits |= FLAG_HELD;
        // Unlike a hold, a stop also resets the counter, so the flag has to be redrawn.
        FRAMESTEP_reset(&flag->counter);
        FEOBJ_markDirty(object);
        return 0;
    case OMSG_LOAD:
        load(object, flag);
        return 0;
    case OMSG_UNLOAD:
        unload(flag);
        return 0;
    case OMSG_DESTROY:
        // The resources go first, because the part that refers to them belongs to the object freed
        // next.
        unload(flag);
        FEOBJ_free(object);
        return 0;
    case OMSG_TICK:
        // The object's animators step even while the flag is held; the held bit stops only the
        // frame counter. The message's second argument is the step handed to that counter.
        WIDGET_stepAnimators(object);
        if (!(flag->bits & FLAG_HELD)) {
            FRAMESTEP_advance(&flag->counter, (int32_t)b);
            if (FRAMESTEP_changed(&flag->counter))
                FEOBJ_markDirty(object);
        }
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        // Both messages share one call, with the message passed on, and the flag's own drawing
        // goes along as a callback.
        WIDGET_draw(object, message, a, b, [&] { draw(object, flag); });
        return 0;
    case OMSG_POINTER:
        // Answered here, so pointer messages do not reach the default handler.
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

} // namespace

const char *WIDGET_flagFolder(const char *name)
{
    for (const char *file : FLAG_FILES) {
        // The match is exact, including case: "flagmls.ssh" gives "flags", while "FLAGMLS.SSH", an
        // unlisted name or null gives "anims".
        if (name && std::strcmp(file, name) == 0)
            return "flags";
    }
    return "anims";
}

int32_t WIDGET_flagFrame(FrontEndObject *flag)
{
    // The kind is tested before the part is read as a FlagPart, since another kind's part has a
    // different layout. A null or foreign object answers 0, the same as a flag on frame 0.
    auto *part = flag && flag->kind == KIND_FLAG ? WIDGET_part<FlagPart>(flag) : nullptr;
    return part ? FRAMESTEP_frame(&part->counter) : 0;
}

int32_t WIDGET_flagSlot(FrontEndObject *flag)
{
    auto *part = flag && flag->kind == KIND_FLAG ? WIDGET_part<FlagPart>(flag) : nullptr;
    // -1 stands both for an object that is no flag and for a flag without an open slot, such as
    // one that uses a frame list.
    return part ? part->slot : -1;
}

int32_t WIDGET_animFlagHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    return flagHandler(object, message, a, b);
}

const FeKindLayout *WIDGET_animFlagLayout()
{
    return &FLAG_LAYOUT;
}

// The picture: its frames from the loaded packages, a scheduled move that
// the next draw carries out with the redraw notices it needs, and frames
// whose textures screens put in (badges, flags, textures of its own).
#include "game/fe/kinds/picture.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/textid.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

constexpr int32_t MSG_MARK = 512, MSG_FREEFRAMEBLOCK = 514, MSG_FREEBLOCK = 520;
constexpr int32_t MSG_BYID = 700, MSG_BYINDEX = 701, MSG_NEXT = 702, MSG_PREVIOUS = 703;
constexpr int32_t MSG_PUTTEXTURE = 705, MSG_SETCOUNT = 706;
constexpr int32_t MSG_LISTPLACE = 1044;
constexpr uint32_t SHAPE_STRETCH = 1u << 6;
constexpr uint32_t TITL = 0x5449544C;
constexpr uint32_t FRAMES_AT = 260, FRAME_BYTES = 16;
// Frames shown for text languages 0..7.
constexpr int32_t LANGUAGE_FRAMES[] = {6, 0, 1, 2, 3, 7, 4, 5};

// The record is read at fixed byte offsets. Textures, blocks and the pending move start out empty
// from the reset above and are filled later by load or by messages.
int32_t readPicture(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *p = static_cast<Picture *>(object->kindPart);
    *p = Picture{};
    r.name(184, p->file, sizeof p->file);
    int16_t count = (int16_t)r.u16(248);
    // Kept within 0..96 because loops over count index frames directly: a stored 200 becomes 96
    // and a stored -1 becomes 0.
    p->count = count < 0 ? 0 : (count > PICTURE_FRAMES ? PICTURE_FRAMES : count);
    p->current = (int16_t)r.u16(250);
    for (int32_t i = 0; i < PICTURE_FRAMES; i++) {
        uint32_t at = FRAMES_AT + FRAME_BYTES * (uint32_t)i;
        p->frames[i].id = r.u32(at);
        // A record too short to hold the index gives -1, which makes load look the index up by
        // shape id.
        p->frames[i].index = r.holds(at + 4, 2) ? (int16_t)r.u16(at + 4) : -1;
    }
    p->flags = r.u8(1544);
    return 1;
}

// The current frame may lie outside the list, since findFrame answers with the count on no match
// and a language may name a frame the picture lacks. Code that indexes frames by current has to
// ask here first.
bool frameShown(const Picture *p)
{
    return p->current >= 0 && p->current < p->count && p->current < PICTURE_FRAMES;
}

// With a package file, the frame list is rebuilt from the file's shapes if asked for, then
// textures are fetched by shape id. Without one the frames stay as they were, yet the object still
// becomes opaque, is marked for redraw and runs its load actions.
void load(FrontEndObject *o, Picture *p)
{
    const PackageFile *file = FERES_findPackageFile(p->file);
    if (file) {
        if ((p->flags & PICTURE_ALLSHAPES) || o->id == TITL) {
            int32_t shapes = FERES_fileShapeCount(file);
            p->count = (int16_t)(shapes > PICTURE_FRAMES ? PICTURE_FRAMES : shapes);
            for (int32_t n = 0; n < p->count; n++) {
                char name[8] = {};
                FERES_fileShapeName(file, n, name);
                p->frames[n].id = TEXT_toId(name);
                p->frames[n].index = (int16_t)n;
            }
        }
        for (int32_t n = 0; n < p->count; n++) {
            PictureFrame &f = p->frames[n];
            // Frames listed from the file just above already have their index, so this lookup
            // serves those whose record left it at -1.
            if (f.index == -1)
                f.index = (int16_t)FERES_fileShapeIndex(file, f.id);
            f.texture = WIDGET_texture(p->file, f.id);
        }
    }
    o->opacity = 1.0f;
    FEOBJ_markDirty(o);
    FEOBJ_runActions(o, OMSG_LOAD, 0, 0);
}

// Pointers are cleared as they are freed, so an unload followed by a destroy frees nothing twice.
// Textures fetched by load or put in by message are merely forgotten here; what gets freed is the
// entry made by WIDGET_pictureOwnTexture, the frames' own blocks and the picture's block.
void unload(Picture *p)
{
    if (p->flags & PICTURE_OWNTEXTURE) {
        if (p->frames[0].texture)
            FERES_free(p->frames[0].texture);
        p->frames[0].texture = nullptr;
        p->flags &= (uint8_t)~PICTURE_OWNTEXTURE;
    } else {
        for (PictureFrame &f : p->frames) {
            f.texture = nullptr;
            if (f.own)
                FERES_free(f.own);
            f.own = nullptr;
        }
    }
    if (p->block)
        FERES_free(p->block);
    p->block = nullptr;
}

void draw(FrontEndObject *o, Picture *p)
{
    // The language is read again at each draw, so a change shows without a message to the picture.
    // It replaces a frame chosen by message; a language outside 0..7 leaves that choice alone.
    if (p->flags & PICTURE_BYLANGUAGE) {
        int32_t frame = WIDGET_languageFrame(SETTINGS_getLanguage(SETTINGS_get()));
        if (frame >= 0)
            p->current = (int16_t)frame;
    }
    // The old place must be reported while x, y and z still hold it; after the assignment the area
    // the picture leaves could no longer be named. This comes before the frame check, so a picture
    // with nothing to show still moves.
    if (p->flags & PICTURE_MOVEPENDING) {
        FEOBJ_notifyOverlaps(o);
        FEDRAW_markDirty(o->x, o->y, o->width, o->height);
        o->x = p->pending[0];
        o->y = p->pending[1];
        o->z = p->pending[2];
        p->flags &= (uint8_t)~PICTURE_MOVEPENDING;
    }
    if (!frameShown(p))
        return;
    TextureEntry *t = p->frames[p->current].texture;
    if (!t || !(t->flags & TEX_LOADED))
        return;
    if (o->shapeFlags & SHAPE_STRETCH)
        FEDRAW_drawShapeQuad(t, o->x, o->y, o->width, o->height);
    else
        FEDRAW_drawShape(t, o->x, o->y);
    p->flags &= (uint8_t)~PICTURE_DRAWN;
}

// The frame whose shape id or file index matches; the frame count (nothing
// shown) when none does.
int16_t findFrame(const Picture *p, bool byId, uint32_t value)
{
    for (int16_t n = 0; n < p->count; n++) {
        // The first match wins when frames share a value. Indexes are compared in sixteen bits, so
        // a value of -1 matches a frame whose index is still unknown.
        if (byId ? p->frames[n].id == value : p->frames[n].index == (int16_t)value)
            return n;
    }
    return p->count;
}

// Steps through file indexes, not places in the list, and wraps at both ends. With indexes 0 to 4,
// next from 4 gives 5, past the last, so 0; previous from 0 gives -1, so 4. If no frame is shown,
// the step starts from index 0.
void stepFrame(Picture *p, int32_t direction)
{
    if (p->count <= 0)
        return;
    int32_t index = frameShown(p) ? p->frames[p->current].index : 0;
    int32_t last = 0;
    for (int16_t n = 0; n < p->count; n++)
        last = p->frames[n].index > last ? p->frames[n].index : last;
    int32_t next = index + direction;
    if (next > last)
        next = 0;
    if (next < 0)
        next = last;
    p->current = findFrame(p, false, (uint32_t)next);
}

void tick(FrontEndObject *o)
{
    if (o->link) {
        if (FrontEndObject *list = FEOBJ_findChild(o->owner, o->link)) {
            // The list gets the picture itself and may write its x and y during the send, so the
            // place is saved first and compared afterwards to decide whether a redraw is due.
            float before[2] = {o->x, o->y};
            FEOBJ_send(list, MSG_LISTPLACE, (intptr_t)o, 0);
            if (before[0] != o->x || before[1] != o->y)
                FEOBJ_markDirty(o);
            else
                FEOBJ_clearDirty(o);
        }
    }
    WIDGET_tickProperties(o);
}

const FeKindLayout LAYOUT = {readPicture, sizeof(Picture), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_pictureLayout()
{
    return &LAYOUT;
}

int32_t WIDGET_languageFrame(int32_t language)
{
    return language >= 0 && language < 8 ? LANGUAGE_FRAMES[language] : -1;
}

// Wraps a shape in memory in a texture entry for frame 0. The entry points at the shape without
// copying it, so the shape must outlive its use here; unload frees the entry and leaves the shape
// to its owner.
void WIDGET_pictureOwnTexture(FrontEndObject *picture, void *shape)
{
    Picture *p = WIDGET_part<Picture>(picture);
    if (!p || !shape)
        return;
    auto *entry = static_cast<TextureEntry *>(FERES_alloc("localtex", (int32_t)sizeof(TextureEntry), 0));
    if (!entry)
        return;
    std::memset(entry, 0, sizeof *entry);
    // A menu that sets its backdrop again would otherwise lose the entry it
    // made the first time.
    if ((p->flags & PICTURE_OWNTEXTURE) && p->frames[0].texture)
        FERES_free(p->frames[0].texture);
    const uint8_t *header = static_cast<const uint8_t *>(shape);
    // Sizes are stored low byte first: bytes 64 and 1 give 64 + 256 = 320.
    entry->width = header[4] | header[5] << 8;
    entry->height = header[6] | header[7] << 8;
    entry->shape = static_cast<ShapeHeader *>(shape);
    entry->flags = TEX_USED | TEX_LOADED;
    entry->ownerclass = 2;
    p->frames[0] = PictureFrame{0, -1, entry, nullptr};
    // An empty picture needs a count of one before frameShown accepts frame 0. The current frame
    // is not changed, so it must already be 0 for the texture to appear.
    if (p->count < 1)
        p->count = 1;
    p->flags |= PICTURE_OWNTEXTURE;
}

int32_t WIDGET_pictureHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(Picture));
    Picture *p = WIDGET_part<Picture>(object);
    if (!p)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        // The blocks are reached through the part, so they must go before the object does.
        unload(p);
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        load(object, p);
        return 0;
    case OMSG_UNLOAD:
        unload(p);
        return 0;
    case OMSG_DRAW:
        if (b)
            FEOBJ_markDirty(object);
        [[fallthrough]];
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, p, draw);
        return 0;
    case OMSG_TICK:
        tick(object);
        return 0;
    case OMSG_SETPOS:
        if (const float *to = reinterpret_cast<const float *>(a)) {
            // The position is copied but not applied; draw applies it. A second move before that
            // draw replaces the first, and a null position is ignored.
            std::memcpy(p->pending, to, sizeof p->pending);
            p->flags |= PICTURE_MOVEPENDING;
            FEOBJ_markDirty(object);
        }
        return 0;
    case MSG_MARK:
        p->flags |= PICTURE_MARKED;
        return 0;
    case MSG_FREEFRAMEBLOCK:
        if (frameShown(p) && p->frames[p->current].own) {
            FERES_free(p->frames[p->current].own);
            p->frames[p->current].own = nullptr;
        }
        return 0;
    case MSG_FREEBLOCK:
        if (p->block)
            FERES_free(p->block);
        p->block = nullptr;
        return 0;
    // These messages are accepted and dropped here, so the default handler does not see them.
    case 513:
    case 515:
    case 516:
    case 519:
    case 704:
        return 0;
    case MSG_BYID:
    case MSG_BYINDEX:
        p->current = findFrame(p, message == MSG_BYID, (uint32_t)b);
        FEOBJ_markDirty(object);
        return 0;
    case MSG_NEXT:
    case MSG_PREVIOUS:
        stepFrame(p, message == MSG_NEXT ? 1 : -1);
        FEOBJ_markDirty(object);
        return 0;
    case MSG_PUTTEXTURE:
        // A picture holds 96 frames; a frame past them is ignored.
        if (b >= 0 && b < PICTURE_FRAMES) {
            auto *entry = reinterpret_cast<TextureEntry *>(a);
            // A null entry empties the frame. The count is left alone: with a count of 3, a
            // texture put in frame 5 stays out of sight until MSG_SETCOUNT raises the count to at
            // least 6.
            p->frames[b] = PictureFrame{entry ? entry->id : 0, (int16_t)b, entry, nullptr};
        }
        return 0;
    case MSG_SETCOUNT:
        if (b >= 0 && b <= PICTURE_FRAMES)
            p->count = (int16_t)b;
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

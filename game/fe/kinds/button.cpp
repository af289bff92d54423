// The captioned button: its frame list (a package entry naming a shape per
// frame), a frame-step counter per state that its tick advances, and its
// caption in the state's colour.
#include "game/fe/kinds/button.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "game/fe/text/textid.h"

#include <cstring>

namespace {

// Ties an animation and a text colour to the state that the object's flags give. The record reader
// fills the part, OMSG_LOAD turns the list name into textures, OMSG_TICK advances one counter and
// draw shows that counter's frame. Tick, draw and the hold message all ask WIDGET_buttonState for
// the index, so they work on the same counter. The textures are used only between load and unload,
// with frameCount as the guard.
constexpr int32_t MSG_HOLD = 2100, MSG_RELEASEHOLD = 2101;

int32_t readButton(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *b = static_cast<CaptionedButton *>(object->kindPart);
    *b = CaptionedButton{};
    b->held = r.u8(184) & 1;
    r.name(185, b->list, sizeof b->list);
    b->frameCount = 0;
    for (int32_t s = 0; s < 4; s++) {
        // The four step records are 32 bytes apart from 516, so state 2 starts at 580 and the last
        // one ends at 644, where the font follows.
        uint32_t at = 516 + 32 * (uint32_t)s;
        FrameStep &f = b->steps[s];
        f.first = (int16_t)r.u16(at + 4);
        f.last = (int16_t)r.u16(at + 6);
        f.current = (int16_t)r.u16(at + 8);
        f.duration = (int32_t)r.u32(at + 12);
        f.loop = (int32_t)r.u32(at + 16);
    }
    b->font = (int16_t)r.u16(644);
    b->captionId = r.u16(646);
    b->align = (int16_t)r.u16(652);
    for (int32_t s = 0; s < 4; s++)
        b->colours[s] = r.u16(654 + 2 * (uint32_t)s);
    b->captionX = r.f32(664);
    b->captionY = r.f32(668);
    return 1;
}

// The frame list is a shape file of the loaded packages: its shapes in
// directory order are the frames.
void loadFrames(CaptionedButton *b)
{
    b->frameCount = 0;
    const PackageFile *file = FERES_findPackageFile(b->list);
    int32_t count = file ? FERES_fileShapeCount(file) : 0;
    // Shapes past BUTTON_FRAMES are left out, which keeps the writes inside the frames array. A
    // missing file gives a count of 0 and so no frames.
    for (int32_t n = 0; n < count && b->frameCount < BUTTON_FRAMES; n++) {
        char name[8] = {};
        FERES_fileShapeName(file, n, name);
        b->frames[b->frameCount++] = WIDGET_texture(b->list, TEXT_toId(name));
    }
    for (FrameStep &f : b->steps)
        FRAMESTEP_reset(&f);
}

const char16_t *captionText(const CaptionedButton *b)
{
    // A caption string of the button's own wins over the language id, and an id of 0 means no
    // caption.
    if (b->caption)
        return b->caption;
    return b->captionId ? LANG_text(b->captionId) : nullptr;
}

void draw(FrontEndObject *o, CaptionedButton *b)
{
    int32_t state = WIDGET_buttonState(o);
    int16_t frame = FRAMESTEP_frame(&b->steps[state]);
    // A counter can name a frame the file does not have, or one whose texture is null. The picture
    // is then skipped and the caption is still drawn.
    if (frame >= 0 && frame < b->frameCount && b->frames[frame])
        FEDRAW_drawShape(b->frames[frame], o->x, o->y);
    // All four flags are cleared, not just the shown state's, so a change already drawn does not
    // mark the object dirty again.
    for (FrameStep &f : b->steps)
        f.changed = 0;
    if (const char16_t *text = captionText(b)) {
        FEDRAW_setFont(b->font);
        FEDRAW_setTextColour(b->colours[state]);
        WIDGET_drawCaption(text, o->x + b->captionX, o->y + b->captionY, o->width, b->align);
    }
}

void tick(FrontEndObject *o, CaptionedButton *b, int32_t frameTime)
{
    // A held button leaves its counters alone, so its frame stays until the release message.
    if (b->held)
        return;
    FrameStep &f = b->steps[WIDGET_buttonState(o)];
    FRAMESTEP_advance(&f, frameTime);
    if (FRAMESTEP_changed(&f))
        FEOBJ_markDirty(o);
}

const FeKindLayout LAYOUT = {readButton, sizeof(CaptionedButton), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_buttonLayout()
{
    return &LAYOUT;
}

int32_t WIDGET_buttonState(const FrontEndObject *object)
{
    // The order of the tests is the priority: a button both pressed and focused counts as pressed,
    // and disabled beats both.
    if (object->flags & FEOBJ_DISABLED)
        return BUTTON_DISABLED;
    if (object->flags & FEOBJ_PRESSED)
        return BUTTON_PRESSED;
    if (object->flags & FEOBJ_FOCUSED)
        return BUTTON_FOCUSED;
    return BUTTON_NORMAL;
}

int32_t WIDGET_buttonHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(CaptionedButton));
    CaptionedButton *button = WIDGET_part<CaptionedButton>(object);
    if (!button)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        // The caption is freed first, since it is reached through the part that belongs to the
        // object.
        WIDGET_freeText(&button->caption);
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        WIDGET_loadClip(object);
        object->opacity = 1.0f;
        loadFrames(button);
        return 0;
    case OMSG_UNLOAD:
        // The pointers stay in the array, but a count of 0 makes draw's range check refuse them.
        button->frameCount = 0;
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, button, draw);
        return 0;
    case OMSG_TICK:
        tick(object, button, (int32_t)b);
        WIDGET_tickProperties(object);
        return 0;
    // Press, focus and unfocus restart the counter of the state being entered, then break so that
    // the default handler still sees the message.
    case OMSG_PRESS:
        FRAMESTEP_reset(&button->steps[BUTTON_PRESSED]);
        break;
    case OMSG_FOCUS:
        if (!FE_inTextEntry())
            FRAMESTEP_reset(&button->steps[BUTTON_FOCUSED]);
        break;
    case OMSG_UNFOCUS:
        FRAMESTEP_reset(&button->steps[BUTTON_NORMAL]);
        break;
    case MSG_HOLD:
        button->held = 1;
        // A negative b holds the button on the frame it has; otherwise b becomes the current frame
        // of the state showing now.
        if (b >= 0)
            button->steps[WIDGET_buttonState(object)].current = (int16_t)b;
        FEOBJ_markDirty(object);
        return 0;
    case MSG_RELEASEHOLD:
        button->held = 0;
        return 0;
    default:
        break;
    }
    return FEOBJ_defaultHandler(object, message, a, b);
}

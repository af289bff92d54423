// The check box: an activating release flips it and runs its release
// actions; it shows its back for the state and the mark for its value.
#include "game/fe/kinds/checkbox.h"

#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/widgetdraw.h"

namespace {

// Keeps an integer value, toggles it on release and draws two layers: a back chosen from the
// object's flags and a mark chosen from the value. The six shape ids come from the record, and
// load turns them into textures in the same order, so the CHECK_ constants index both arrays.
// Other code can set or read the value by message without running the actions.
constexpr int32_t MSG_SET = 1400, MSG_GET = 1401;

int32_t readCheckBox(FrontEndObject *object, const uint8_t *bytes, uint32_t size, const LayoutReader *)
{
    WidgetRecord r{bytes, size};
    auto *c = static_cast<CheckBox *>(object->kindPart);
    *c = CheckBox{};
    c->checked = (int32_t)r.u32(188);
    r.name(192, c->file, sizeof c->file);
    // The ids fill bytes 256 to 279, so index 5 is read from 276.
    for (uint32_t i = 0; i < 6; i++)
        c->ids[i] = r.u32(256 + 4 * i);
    return 1;
}

void draw(FrontEndObject *o, CheckBox *c)
{
    TextureEntry *back = c->pictures[WIDGET_checkBoxBack(o)];
    // A state without a picture of its own falls back to the normal back.
    FEDRAW_drawShape(back ? back : c->pictures[CHECK_NORMAL], o->x, o->y);
    FEDRAW_drawShape(c->pictures[c->checked == 1 ? CHECK_MARKON : CHECK_MARKOFF], o->x, o->y);
}

bool usable(const FrontEndObject *o)
{
    return !(o->flags & (FEOBJ_DISABLED | FEOBJ_HIDDEN));
}

const FeKindLayout LAYOUT = {readCheckBox, sizeof(CheckBox), nullptr, 0};

} // namespace

const FeKindLayout *WIDGET_checkBoxLayout()
{
    return &LAYOUT;
}

int32_t WIDGET_checkBoxHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_create(object, a, b, sizeof(CheckBox));
    CheckBox *c = WIDGET_part<CheckBox>(object);
    if (!c)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    case OMSG_LOAD:
        WIDGET_loadClip(object);
        for (int32_t i = 0; i < 6; i++)
            c->pictures[i] = WIDGET_texture(c->file, c->ids[i]);
        return 0;
    case OMSG_UNLOAD:
        for (TextureEntry *&p : c->pictures)
            p = nullptr;
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, c, draw);
        return 0;
    case OMSG_TICK:
        WIDGET_tickProperties(object);
        return 0;
    case OMSG_RELEASE:
        // Other release codes, and releases on a hidden or disabled box, are swallowed without a
        // change.
        if (((uint32_t)b == FE_ACTIVATECODE || (uint32_t)b == FE_POINTERLEFT) && usable(object)) {
            object->flags &= ~FEOBJ_PRESSED;
            // The flip comes before the actions run, so an action that asks for the value with
            // MSG_GET gets the new one.
            c->checked = c->checked ? 0 : 1;
            FEOBJ_markDirty(object);
            FEOBJ_runActions(object, OMSG_RELEASE, a, b);
        }
        return 0;
    case MSG_SET:
        c->checked = (int32_t)b;
        FEOBJ_markDirty(object);
        return 0;
    case MSG_GET:
        return c->checked;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

int32_t WIDGET_checkBoxBack(const FrontEndObject *o)
{
    // Tested in order of priority, so a disabled box shows its disabled back even while focused or
    // pressed.
    if (o->flags & FEOBJ_DISABLED)
        return CHECK_DISABLED;
    if (o->flags & FEOBJ_PRESSED)
        return CHECK_PRESSED;
    if (o->flags & FEOBJ_FOCUSED)
        return CHECK_FOCUSED;
    return CHECK_NORMAL;
}

// Building one layout from its two entries: the objects and their keys from
// the ".lay" entry, names and transitions from the vis entry, the default
// transitions, the z order, the bounds and the coordinates relative to each
// object's transition. Everything the files get wrong is cut or ignored and
// reported, never written past a block.
#include "game/present/popup/popuplayout.h"

#include <cstdio>
#include <cstring>

namespace {

// One row of the table below. A row's position there is the number that a transition line of the
// vis entry picks.
struct DefaultTransition {
    int32_t kind;
    float start;
    float end;
};

// 0.333 and 0.667 as single-precision literals: bits 0x3EAA7EFA, 0x3F2AC083.
constexpr DefaultTransition DEFAULT_TRANSITIONS[POPUP_TRANSITIONS] = {
    {2, 0.0f, 0.333f}, {3, 0.0f, 0.333f}, {0, 0.0f, 0.333f}, {4, 0.333f, 0.667f}, {4, 0.667f, 1.0f},
};

// State carried through both entries of one layout. `current` is the object that the following
// field lines go to; it is set by "[object " lines in the first entry and by select lines in the
// second, and is null until one succeeds.
struct Builder {
    PopupLayout *layout;
    const char *entry;
    int32_t line;
    int32_t placed; // objects reached by "[object " lines
    PopupObject *current;
    const PopupAllocator *allocator;
    PopupReport report;
    void *context;
    int32_t reports;
};

void say(Builder &b, const char *entry, const char *why)
{
    b.reports++;
    if (b.report)
        b.report(b.context, entry, b.line, why);
}

// Layouts 29 to 34 get no transitions: their count stays 0, visLine then refuses every transition
// number, and their objects keep absolute coordinates.
bool hasTransitions(int32_t id)
{
    return id < 29 || id > 34;
}

// Runs once per layout, since a second call would orphan blocks that objects already point into.
// It relies on zeroed memory from the allocator: `objects` must read as null the first time, and
// nothing here clears the new objects.
void allocateObjects(Builder &b, int32_t count)
{
    PopupLayout *layout = b.layout;
    if (layout->objects) {
        say(b, b.entry, "a second \"numobjects\" ignored");
        return;
    }
    // The limit keeps a bad number in the entry from asking for a huge block; 65536 itself still
    // passes.
    if (count < 0 || count > 0x10000) {
        say(b, b.entry, "\"numobjects\" out of range ignored");
        return;
    }
    layout->objectCount = count;
    // A count of 0 still asks for room for one element, so both blocks exist even for an empty
    // layout.
    layout->objects = static_cast<PopupObject **>(
        b.allocator->alloc("popupobjectsarray", sizeof(PopupObject *) * (size_t)(count ? count : 1)));
    layout->objectBlock =
        static_cast<PopupObject *>(b.allocator->alloc("popupobjects", sizeof(PopupObject) * (size_t)(count ? count : 1)));
    // The pointers are what sorting rearranges; the objects themselves stay in the block in file
    // order.
    for (int32_t k = 0; k < count; k++)
        layout->objects[k] = &layout->objectBlock[k];
    if (!hasTransitions(layout->id))
        return;
    layout->transitionCount = POPUP_TRANSITIONS;
    layout->transitions = static_cast<PopupTransition *>(
        b.allocator->alloc("popuptransitions", sizeof(PopupTransition) * POPUP_TRANSITIONS));
    for (int32_t k = 0; k < POPUP_TRANSITIONS; k++) {
        PopupTransition &t = layout->transitions[k];
        t.index = k;
        t.kind = DEFAULT_TRANSITIONS[k].kind;
        t.start = DEFAULT_TRANSITIONS[k].start;
        t.end = DEFAULT_TRANSITIONS[k].end;
    }
}

// Handles one line of the first entry. The count line has to come before any "[object " line,
// because that is where the objects are allocated.
void layLine(Builder &b, int32_t keyword, const char *value)
{
    PopupLayout *layout = b.layout;
    switch (keyword) {
    case POPUP_KEY_OBJECT:
        if (!layout->objects || b.placed >= layout->objectCount) {
            say(b, b.entry, layout->objects ? "more \"[object \" lines than objects: ignored"
                                            : "\"[object \" before \"numobjects\": ignored");
            // With no current object, the type, name and z lines of the refused object are dropped
            // instead of overwriting the previous one.
            b.current = nullptr;
            return;
        }
        b.current = layout->objects[b.placed++];
        // Until a type line arrives, the kind matches no case in rectOf or moveBy.
        b.current->kind = -1;
        return;
    case POPUP_KEY_TYPE:
        if (!b.current)
            return;
        b.current->kind = POPUP_number(value);
        b.current->transition = nullptr;
        if (b.current->kind == 0)
            b.current->shape.flipH = b.current->shape.flipV = 0;
        return;
    case POPUP_KEY_NAME: {
        if (!b.current)
            return;
        if (POPUP_setField(b.current, keyword, value))
            say(b, b.entry, "object name cut to 7 characters");
        int32_t code = POPUP_fieldCodeOf(value);
        // A name without a known code leaves the field code as it was.
        if (code >= 0)
            b.current->fieldCode = code;
        return;
    }
    case POPUP_KEY_COUNT:
        allocateObjects(b, POPUP_number(value));
        return;
    case POPUP_KEY_Z:
        if (b.current)
            b.current->z = POPUP_number(value);
        return;
    // Selection and transitions are taken from the vis entry alone, through visLine.
    case POPUP_KEY_SELECT:
    case POPUP_KEY_TRANS:
        return;
    default:
        if (POPUP_setField(b.current, keyword, value))
            say(b, b.entry, "shape name cut to 13 characters");
        return;
    }
}

// Compares at most four characters after the bracket, stopping at "]", with the whole object name:
// "[ab]" looks for "ab". With duplicate names the first in file order wins, as sorting comes
// later.
PopupObject *byName(PopupLayout *layout, const char *line)
{
    const char *open = std::strchr(line, '[');
    if (!open)
        return nullptr;
    char name[5] = {};
    for (int32_t k = 0; k < 4 && open[1 + k] && open[1 + k] != ']'; k++)
        name[k] = open[1 + k];
    for (int32_t k = 0; k < layout->objectCount; k++)
        if (std::strcmp(layout->objects[k]->name, name) == 0)
            return layout->objects[k];
    return nullptr;
}

// Handles one line of the vis entry, which may restyle and place existing objects but not change
// their count, kind, name or z: those keys fall to the default case.
void visLine(Builder &b, int32_t keyword, const char *value, const char *visName)
{
    switch (keyword) {
    case POPUP_KEY_SELECT:
        // An unknown name leaves the earlier selection in force.
        if (PopupObject *object = byName(b.layout, value))
            b.current = object;
        return;
    case POPUP_KEY_TRANS: {
        int32_t n = POPUP_number(value);
        // The upper bound is the layout's own count, so a layout without transitions accepts no
        // number.
        if (b.current && n >= 0 && n < b.layout->transitionCount)
            b.current->transition = &b.layout->transitions[n];
        return;
    }
    case POPUP_KEY_X:
    case POPUP_KEY_Y:
    case POPUP_KEY_WIDTH:
    case POPUP_KEY_HEIGHT:
    case POPUP_KEY_FNAME:
    case POPUP_KEY_SNAME:
    case POPUP_KEY_COLOUR:
    case POPUP_KEY_COLOUR2:
    case POPUP_KEY_COLOUR3:
    case POPUP_KEY_COLOUR4:
    case POPUP_KEY_ALIGN:
    case POPUP_KEY_TEXTCOLOUR:
    case POPUP_KEY_FONT:
    case POPUP_KEY_TEXT:
        if (POPUP_setField(b.current, keyword, value))
            say(b, visName, "shape name cut to 13 characters");
        return;
    default:
        return;
    }
}

// Feeds each recognised line to the handler. The line number restarts for each entry and is raised
// before any report, so reports count from 1.
template <typename Handler>
void readEntry(Builder &b, const char *name, const void *data, uint32_t size, Handler handle)
{
    PopupStream stream;
    POPUP_openStream(&stream, data, size);
    char line[POPUP_LINE_MAX + 1];
    char value[POPUP_LINE_MAX + 1];
    b.line = 0;
    for (;;) {
        int32_t cut = 0, noValue = 0;
        if (POPUP_readLine(&stream, line, &cut) == 0)
            return;
        b.line++;
        if (cut)
            say(b, name, "line cut to 255 characters");
        int32_t keyword = POPUP_parseLine(line, value, &noValue);
        if (noValue)
            say(b, name, "a key without \"=\" ignored");
        if (keyword >= 0)
            handle(keyword, value);
    }
}

struct Rect {
    int32_t x, y, w, h;
};

// Position and size by kind. Other kinds give an empty rectangle at 0,0, which still takes part in
// the minimums of bounds().
Rect rectOf(const PopupObject *o)
{
    switch (o->kind) {
    case 0:
        return {o->shape.x, o->shape.y, o->shape.w, o->shape.h};
    case 1:
        return {o->text.x, o->text.y, o->text.width, o->text.height};
    case 4:
        return {o->textBox.x, o->textBox.y, o->textBox.w, o->textBox.h};
    case 12:
    case 13:
        return {o->box4.x, o->box4.y, o->box4.w, o->box4.h};
    case 24:
    case 25:
    case 27:
        return {o->rounded.x, o->rounded.y, o->rounded.w, o->rounded.h};
    case 26:
        // A line may rise or fall, so the smaller y is the top: y0 = 40 and y1 = 25 give 25. The x
        // is taken from x0 as it stands.
        return {o->line.x0, o->line.y0 < o->line.y1 ? o->line.y0 : o->line.y1, o->line.w, o->line.h};
    case 28:
        return {o->triangle.x, o->triangle.y, o->triangle.w, o->triangle.h};
    default:
        return {0, 0, 0, 0};
    }
}

// Subtracts the offset, turning absolute coordinates into ones relative to (dx, dy). A kind added
// to rectOf needs its case here too, with every point it stores, as for the line's two ends and
// the triangle's corners.
void moveBy(PopupObject *o, int32_t dx, int32_t dy)
{
    switch (o->kind) {
    case 0:
        o->shape.x -= dx, o->shape.y -= dy;
        return;
    case 1:
        o->text.x -= dx, o->text.y -= dy;
        return;
    case 4:
        o->textBox.x -= dx, o->textBox.y -= dy;
        return;
    case 12:
    case 13:
        o->box4.x -= dx, o->box4.y -= dy;
        return;
    case 24:
    case 25:
    case 27:
        o->rounded.x -= dx, o->rounded.y -= dy;
        return;
    case 26:
        o->line.x0 -= dx, o->line.x1 -= dx, o->line.y0 -= dy, o->line.y1 -= dy;
        return;
    case 28:
        o->triangle.x -= dx, o->triangle.y -= dy;
        for (int32_t k = 0; k < 3; k++)
            o->triangle.vx[k] -= dx, o->triangle.vy[k] -= dy;
        return;
    default:
        return;
    }
}

// Selection sort by ascending z. It is not stable: z values 2a, 2b, 1 become 1, 2b, 2a, so another
// algorithm could change the order of objects with equal z.
void sortByZ(PopupLayout *layout)
{
    PopupObject **objects = layout->objects;
    for (int32_t i = 0; i < layout->objectCount; i++) {
        int32_t best = -1;
        for (int32_t j = i + 1; j < layout->objectCount; j++)
            if (best < 0 || objects[j]->z < objects[best]->z)
                best = j;
        if (best >= 0 && objects[best]->z < objects[i]->z) {
            PopupObject *swap = objects[i];
            objects[i] = objects[best];
            objects[best] = swap;
        }
    }
}

// Finds the layout's origin and each transition's box, then makes objects relative to their box.
// Minimums start at the given width and height, so an origin never exceeds them.
void bounds(PopupLayout *layout, int32_t width, int32_t height)
{
    for (int32_t k = 0; k < layout->transitionCount; k++) {
        PopupTransition &t = layout->transitions[k];
        t.boxX = width, t.boxY = height, t.boxW = 0, t.boxH = 0;
    }
    layout->originX = width;
    layout->originY = height;
    for (int32_t k = 0; k < layout->objectCount; k++) {
        const PopupObject *o = layout->objects[k];
        Rect r = rectOf(o);
        if (r.x < layout->originX)
            layout->originX = r.x;
        if (r.y < layout->originY)
            layout->originY = r.y;
        if (PopupTransition *t = o->transition) {
            if (r.x < t->boxX)
                t->boxX = r.x;
            if (r.y < t->boxY)
                t->boxY = r.y;
            // The box size is the largest single object, not the joint extent: objects at x 100,
            // width 50 and x 140, width 30 give boxX 100 and boxW 50.
            if (r.w > t->boxW)
                t->boxW = r.w;
            if (r.h > t->boxH)
                t->boxH = r.h;
        }
    }
    // Needs its own pass, because a box corner is final only once all objects are seen. In the
    // example above the x values become 0 and 40. The layout's origin stays absolute.
    for (int32_t k = 0; k < layout->objectCount; k++)
        if (PopupTransition *t = layout->objects[k]->transition)
            moveBy(layout->objects[k], t->boxX, t->boxY);
}

void emptyLayout(PopupLayout *layout)
{
    layout->objectCount = 0;
    layout->transitionCount = 0;
}

} // namespace

// Swaps the last three characters, so "abc.lay" gives "abc.vis". Names shorter than three
// characters are copied unchanged.
void POPUP_visName(const char *entryName, char *out, size_t capacity)
{
    std::snprintf(out, capacity, "%s", entryName);
    size_t length = std::strlen(out);
    if (length >= 3)
        std::memcpy(out + length - 3, "vis", 3);
}

// Accepts a null layout. Objects are not released singly, as they lie in one block; the layout
// goes last because its pointers are read first. The allocator's release is handed null for a
// layout without transitions.
void POPUP_releaseLayout(PopupLayout *layout, const PopupAllocator &allocator)
{
    if (!layout)
        return;
    allocator.release(layout->objectBlock);
    allocator.release(layout->objects);
    allocator.release(layout->transitions);
    allocator.release(layout);
}

PopupLayout *POPUP_buildLayout(int32_t id, const char *entryName, const void *lay, uint32_t laySize,
                               const void *vis, uint32_t visSize, int32_t width, int32_t height,
                               const PopupAllocator &allocator, PopupReport report, void *context, int32_t *reports)
{
    Builder b{};
    b.allocator = &allocator;
    b.report = report;
    b.context = context;
    b.entry = entryName;
    b.layout = static_cast<PopupLayout *>(allocator.alloc("popup", sizeof(PopupLayout)));
    b.layout->id = id;
    char visName[64];
    POPUP_visName(entryName, visName, sizeof visName);
    // Both entries are needed; if either is missing, the other is not read.
    if (!lay || !vis) {
        b.line = 0;
        say(b, lay ? visName : entryName, "entry missing: the layout has no objects");
    } else {
        readEntry(b, entryName, lay, laySize, [&](int32_t k, const char *v) { layLine(b, k, v); });
        readEntry(b, visName, vis, visSize, [&](int32_t k, const char *v) { visLine(b, k, v, visName); });
    }
    if (!b.layout->objects) {
        // Keeps the release and the draw loop uniform: a layout always owns
        // its two object blocks, empty or not.
        allocateObjects(b, 0);
    }
    // The call above may have set up five default transitions, so the counts are cleared while the
    // blocks stay for the release.
    if (!lay || !vis)
        emptyLayout(b.layout);
    // Sorting and bounds wait until both entries are read, since the vis entry can still change
    // positions, sizes and transitions.
    sortByZ(b.layout);
    bounds(b.layout, width, height);
    if (reports)
        *reports = b.reports;
    return b.layout;
}

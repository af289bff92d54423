// The tournament tree: it owns its columns and cells (freed on unload), the
// pictures behind them and the one glide all trees share; the screen that
// shows it fills it and sets its size and offsets.
#include "game/fe/kinds/tree.h"

#include "engine/timer/timer.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/widget.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/kindbase.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/rect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Lays out, scrolls and draws columns of match cells. The filling screen appends columns and cells
// through the WIDGET functions, and this has to follow the load message, which frees old content
// and resets the size. Offsets are set at once or glided to, after clamping that keeps them on
// whole column or row steps. Drawing turns a cell into a short list of pictures, fills and texts,
// then plays that list. One global record holds the running glide and is cleared when its tree
// loads, unloads or is destroyed.
constexpr uint8_t KIND_TREE = 17;
constexpr uint32_t HAS_HEADER = 1u << 0;
constexpr uint32_t HEADER_FILL = 0xffc0c000;
constexpr uint32_t CELL_FILL = 0xff0000c0;
constexpr int32_t SOUND_MOVE = 4;
constexpr int32_t SOUND_END = 6;
constexpr int32_t PAST_LAST_CELLS = 4;
constexpr float GLIDE_RATE = 0.05f; // progress per timer tick: 20 ticks a glide
constexpr float CURVE[4] = {0.0f, 0.7f, 0.9f, 1.0f};
constexpr uint32_t DIR_UP = 0x4000000, DIR_DOWN = 0x8000000, DIR_RIGHT = 0x10000000, DIR_LEFT = 0x20000000;
// Pictures and ids are numbered in different orders: the cell is picture 2 but id 1. Always go
// through these names when pairing them, as load does.
enum { PIC_HEADER, PIC_SECOND, PIC_CELL };
enum { ID_HEADER, ID_CELL, ID_SECOND };
enum { AXIS_X, AXIS_Y };

// Pairs are indexed by axis, x first. In textAt and scoreAt the first index is the side of the
// match and the second the axis. The column list is owned here, and columns counts its entries.
struct TreePart {
    int32_t columns;
    TreeColumn *first;
    int32_t headerAlign;
    int32_t font;
    int32_t colour;
    char file[TEX_NAMESIZE];
    uint32_t ids[3];
    TextureEntry *pictures[3];
    float offset[2];
    float cell[2];
    float gap[2];
    float firstAt[2];
    float textAt[2][2];
    float scoreAt[2][2];
    float teamWidth;
    float scoreWidth;
    float origin[2];
    float content[2];
    float headerAt[2];
    float headerSize[2];
    float headerTextAt[2];
    float headerTextWidth;
    float secondAt[2];
    float secondSize[2];
    int32_t teamAlign;
    uint32_t bits;
};

// One glide for every tree: only the tree on the shown screen moves.
struct Glide {
    // Compared with the asking object before the rest is trusted, so another tree's glide is never
    // applied. The arrays are indexed by axis, and both axes can run at once with their own start
    // ticks.
    FrontEndObject *tree;
    uint32_t running; // bit 0 horizontal, bit 1 vertical
    uint32_t startTick[2];
    float start[2], target[2], distance[2];
};
Glide g_glide;

void readPair(const WidgetRecord &bytes, uint32_t offset, float out[2])
{
    out[0] = bytes.f32(offset);
    out[1] = bytes.f32(offset + 4);
}

int32_t readTree(FrontEndObject *object, const uint8_t *part, uint32_t size, const LayoutReader *)
{
    WidgetRecord bytes{part, size};
    auto *t = static_cast<TreePart *>(object->kindPart);
    // Clears the list head and the picture pointers too, so the part starts out with no content,
    // whatever the memory held before.
    std::memset(t, 0, sizeof *t);
    t->headerAlign = (int32_t)bytes.u32(192);
    t->font = (int32_t)bytes.u32(196);
    t->colour = (int32_t)bytes.u32(200);
    bytes.name(204, t->file, TEX_NAMESIZE);
    // The record holds the ids in the order of the ID names: header, cell, second.
    for (int32_t i = 0; i < 3; i++)
        t->ids[i] = bytes.u32(268 + 4 * i);
    readPair(bytes, 300, t->cell);
    readPair(bytes, 308, t->gap);
    readPair(bytes, 316, t->firstAt);
    readPair(bytes, 324, t->textAt[0]);
    readPair(bytes, 332, t->textAt[1]);
    readPair(bytes, 340, t->scoreAt[0]);
    readPair(bytes, 348, t->scoreAt[1]);
    t->teamWidth = bytes.f32(356);
    t->scoreWidth = bytes.f32(364);
    readPair(bytes, 388, t->headerAt);
    readPair(bytes, 396, t->headerSize);
    readPair(bytes, 404, t->headerTextAt);
    t->headerTextWidth = bytes.f32(412);
    readPair(bytes, 420, t->secondAt);
    readPair(bytes, 428, t->secondSize);
    t->teamAlign = (int32_t)bytes.u32(436);
    t->bits = bytes.u32(440);
    return 1;
}

const FeKindLayout TREE_LAYOUT = {readTree, sizeof(TreePart), nullptr, 0};

// The public functions below reach the part through this, so a null object or one of another kind
// makes them do nothing or return a neutral value.
TreePart *treePart(FrontEndObject *tree)
{
    return tree && tree->kind == KIND_TREE ? WIDGET_part<TreePart>(tree) : nullptr;
}

// The next pointer is saved before each block is freed, since it lives inside that block. Cells go
// before the column that leads to them. The head is cleared at the end, so a second call finds
// nothing to free.
void freeContent(TreePart *t)
{
    for (TreeColumn *column = t->first, *nextColumn = nullptr; column; column = nextColumn) {
        nextColumn = column->next;
        for (TreeCell *cell = column->first, *nextCell = nullptr; cell; cell = nextCell) {
            nextCell = cell->next;
            FERES_free(cell);
        }
        FERES_free(column);
    }
    t->first = nullptr;
    t->columns = 0;
}

// The pointers are cleared after the release, so a destroy that follows an unload does not release
// the same entries again.
void forgetPictures(TreePart *t)
{
    for (TextureEntry *&picture : t->pictures) {
        TEX_release(picture);
        picture = nullptr;
    }
}

// The distance from one column's left edge to the next, gap included. It is also the unit that
// horizontal offsets are rounded to.
float columnStep(const TreePart *t)
{
    return t->cell[0] + t->gap[0];
}

float rowStep(const TreePart *t)
{
    return t->cell[1] + t->gap[1];
}

// Null for a negative index or one past the last column; clampY uses that to fall back on a fixed
// cell count.
const TreeColumn *columnAt(const TreePart *t, int32_t index)
{
    const TreeColumn *column = t->first;
    for (int32_t i = 0; column && i < index; i++)
        column = column->next;
    return index >= 0 ? column : nullptr;
}

// A step of 0 or less (a gap that cancels the cell) leaves the offset at 0.
float clampX(const FrontEndObject *o, const TreePart *t, float offset)
{
    float s = columnStep(t);
    if (s <= 0.0f)
        return 0.0f;
    // The last useful offset, on a whole step. With content 640, width 400, a cell of 128 and no
    // gap, 240 pixels are hidden, and floor(367 / 128) * 128 = 256 brings all of them into view.
    float last = std::floor((t->content[0] - o->width + t->cell[0] - 1.0f) / s) * s;
    if (offset > last)
        offset = last;
    // Content narrower than the object gives a last offset of 0 or less, which ends here as 0.
    return offset > 0.0f ? offset : 0.0f;
}

float clampY(const FrontEndObject *o, const TreePart *t, float xOffset, float offset)
{
    float s = columnStep(t), r = rowStep(t);
    if (s <= 0.0f || r <= 0.0f)
        return 0.0f;
    // The column at the left edge decides the vertical range: offset 256 with a step of 128 picks
    // column 2. For this reason the horizontal offset has to be settled before the vertical one.
    const TreeColumn *column = columnAt(t, (int32_t)(xOffset / s));
    float n = (float)(column ? column->cells : PAST_LAST_CELLS);
    // The height of the whole rows that fit: a height of 250 with rows of 24 gives 240.
    float shown = o->height - std::fmod(o->height, r);
    // A column that fits is centred and cannot be scrolled. With content 480, height 240 and rows
    // of 24 the offset is floor(120 / 24) * 24 = 120; four cells start at 192 in the content and
    // so show 72 below the top.
    if (n * r <= o->height)
        return std::floor((t->content[1] - shown) * 0.5f / r) * r;
    // A taller column may move between its first and last full view. Sixteen rows of 24 in content
    // 480 start at 48, and with 240 shown the largest offset is 48 + 384 - 240 = 192.
    float top = (t->content[1] - n * r) * 0.5f;
    float bottom = top + n * r - shown;
    if (offset > bottom)
        offset = bottom;
    if (offset < top)
        offset = top;
    return std::floor(offset / r) * r;
}

bool gliding(int32_t axis)
{
    return g_glide.running & (1u << axis);
}

void startAxis(FrontEndObject *o, TreePart *t, int32_t axis, float target)
{
    // Taking over from another tree clears both axes, so no stale bit or start value is carried
    // along. The other tree stays at the offset it had reached.
    if (g_glide.tree != o)
        g_glide = Glide{o, 0, {}, {}, {}, {}};
    g_glide.running |= 1u << axis;
    g_glide.startTick[axis] = (uint32_t)TIMER_ticks();
    g_glide.start[axis] = t->offset[axis];
    g_glide.target[axis] = target;
    // Measured from the present offset, so a vertical glide can start from wherever the tree
    // stands.
    g_glide.distance[axis] = target - t->offset[axis];
}

// The horizontal glide brings the vertical offset along to fit the column
// it goes to.
void glide(FrontEndObject *o, TreePart *t, int32_t axis, float distance)
{
    // A request for an axis that is still moving is dropped without a sound, so repeated input
    // does not queue up.
    if (g_glide.tree == o && gliding(axis))
        return;
    float target = axis == AXIS_X ? clampX(o, t, t->offset[0] + distance)
                                  : clampY(o, t, t->offset[0], t->offset[1] + distance);
    // The clamped target equals the present offset when there is nowhere to go, and that is what
    // sounds the end.
    if (target == t->offset[axis]) {
        WIDGET_playSound(SOUND_END, 2);
        return;
    }
    startAxis(o, t, axis, target);
    WIDGET_playSound(SOUND_MOVE, 2);
    // Columns differ in cell count, so the old vertical offset may not suit the new column. The
    // target is used because the horizontal offset has not moved yet. A vertical glide already
    // under way is left to finish.
    if (axis == AXIS_X && !gliding(AXIS_Y)) {
        float y = clampY(o, t, target, t->offset[1]);
        if (y != t->offset[1])
            startAxis(o, t, AXIS_Y, y);
    }
}

void stepGlide(FrontEndObject *o, TreePart *t)
{
    if (g_glide.tree != o || !g_glide.running)
        return;
    uint32_t now = (uint32_t)TIMER_ticks();
    for (int32_t axis = AXIS_X; axis <= AXIS_Y; axis++) {
        if (!gliding(axis))
            continue;
        // The unsigned difference stays right when the tick counter wraps. After 10 ticks the
        // progress is 0.5.
        float progress = (float)(int32_t)(now - g_glide.startTick[axis]) * GLIDE_RATE;
        // The glide ends on the first step past 1, such as 21 ticks with 1.05. Storing the target
        // itself leaves no rounding error, so the comparison in glide can find an equal offset
        // later.
        if (progress > 1.0f) {
            t->offset[axis] = g_glide.target[axis];
            g_glide.running &= ~(1u << axis);
        } else {
            t->offset[axis] = g_glide.start[axis] + g_glide.distance[axis] * BEZIER_cubic(progress, CURVE);
        }
    }
    FEOBJ_markDirty(o);
}

// Sets the tree back to an empty, unscrolled state. The sizes are defaulted in order, because the
// header and second box take theirs from the cell size fixed just before.
void load(FrontEndObject *o, TreePart *t)
{
    o->flags |= FEOBJ_ACTIVE;
    t->offset[0] = t->offset[1] = 0.0f;
    t->pictures[PIC_HEADER] = WIDGET_texture(t->file, t->ids[ID_HEADER]);
    t->pictures[PIC_SECOND] = WIDGET_texture(t->file, t->ids[ID_SECOND]);
    t->pictures[PIC_CELL] = WIDGET_texture(t->file, t->ids[ID_CELL]);
    freeContent(t);
    // Only the width is tested, but both cell sizes are replaced, so a record with no width also
    // loses its height.
    if (t->cell[0] == 0.0f) {
        t->cell[0] = 128.0f;
        t->cell[1] = 24.0f;
    }
    if (t->headerSize[0] == 0.0f && t->headerSize[1] == 0.0f) {
        t->headerSize[0] = t->cell[0];
        t->headerSize[1] = t->cell[1];
    }
    if (t->secondSize[0] == 0.0f && t->secondSize[1] == 0.0f) {
        t->secondSize[0] = t->cell[0];
        t->secondSize[1] = o->height;
    }
    t->origin[0] = t->origin[1] = 0.0f;
    // These hold until WIDGET_treeSetSize is called, which must therefore come after the load.
    t->content[0] = 640.0f;
    t->content[1] = 480.0f;
    o->clip[0] = o->clip[1] = 0.0f;
    o->clip[2] = o->width;
    o->clip[3] = o->height;
    t->colour = 3;
    // A glide begun before the load would move the fresh offsets towards an old target.
    if (g_glide.tree == o)
        g_glide = Glide{};
}

// A text that opens with "{c" digit "}" names its own colour slot.
const char16_t *colourCode(const char16_t *text, int32_t *colour)
{
    // The tests run left to right and stop at the first mismatch, so a short text is not read past
    // its end. For "{c5}Name" the colour becomes 5 and the returned pointer starts at the N; other
    // text leaves the colour as it was.
    if (text[0] == u'{' && text[1] == u'c' && text[2] >= u'0' && text[2] <= u'9' && text[3] == u'}') {
        *colour = text[2] - u'0';
        return text + 4;
    }
    return text;
}

// Appends drawing items to an array owned by the caller. Both methods stop quietly when the room
// is used up, so count never exceeds room. Items follow the order of the calls, which puts a box
// under the texts added after it.
struct Items {
    FrontEndObject *tree;
    TreePart *t;
    TreeItem *out;
    int32_t room, count;

    void box(TextureEntry *picture, uint32_t fill, float x, float y, const float size[2])
    {
        if (count >= room)
            return;
        // Without a picture the item becomes a fill of the given size, so the box shows even if no
        // texture was found.
        out[count++] = TreeItem{picture ? (uint8_t)TREE_PICTURE : (uint8_t)TREE_FILL, picture, fill, x, y,
                                size[0], size[1], 0, {}};
    }
    void text(const char16_t *text, int32_t colour, float x, float y)
    {
        if (count >= room || !text[0])
            return;
        TreeItem &item = out[count++];
        item = TreeItem{TREE_TEXT, nullptr, 0, x, y, 0, 0, colour, {}};
        int32_t n = 0;
        // The text is copied into the item and cut to leave room for the closing zero, so the item
        // does not depend on the cell afterwards.
        for (; n < TREE_TEXTSIZE - 1 && text[n]; n++)
            item.text[n] = text[n];
        item.text[n] = 0;
    }
};

float textWidth(const char16_t *text)
{
    int32_t left = 0, top = 0, width = 0, height = 0;
    FEDRAW_measureText(text, &left, &top, &width, &height);
    return (float)width;
}

// 1 centres and 2 sets to the right; other values start at x. A text 40 wide in a width of 100
// starts at x + 30 or x + 60.
float aligned(int32_t alignment, float x, float width, const char16_t *text)
{
    if (alignment == 1)
        return x + (width - textWidth(text)) * 0.5f;
    if (alignment == 2)
        return x + width - textWidth(text);
    return x;
}

// A negative score becomes a dash. The largest score has ten digits and so fits the twelve places
// with its closing zero.
void scoreText(int32_t score, char16_t out[12])
{
    char narrow[12];
    if (score < 0)
        std::snprintf(narrow, sizeof narrow, "-");
    else
        std::snprintf(narrow, sizeof narrow, "%d", (int)score);
    int32_t n = 0;
    for (; narrow[n]; n++)
        out[n] = (char16_t)narrow[n];
    out[n] = 0;
}

// Each score is centred on its place; the third keeps the spacing of the
// first two.
void addScores(Items &items, const TreeSide &side, int32_t colour, float x, float y, float at[2])
{
    const TreePart *t = items.t;
    // The score area is halved and this is the centre of the first half. For a width of 40 the
    // centres lie at 10 and 30; texts 8 wide then start at 6 and 26, and a third starts at 46.
    float c = x + at[0] + t->scoreWidth * 0.25f;
    float sy = y + at[1];
    char16_t text[3][12];
    float left[3] = {};
    for (int32_t i = 0; i < 3; i++)
        scoreText(side.scores[i], text[i]);
    int32_t shown = side.shown > 3 ? 3 : side.shown;
    if (shown >= 1) {
        left[0] = c - textWidth(text[0]) * 0.5f;
        items.text(text[0], colour, left[0], sy);
    }
    if (shown >= 2) {
        left[1] = c + t->scoreWidth * 0.5f - textWidth(text[1]) * 0.5f;
        // With three scores the second is drawn even if it is marked hidden. Its place is worked
        // out in either case, since the third is set from it.
        if (shown == 3 || side.scores[1] != TREE_HIDDENSCORE)
            items.text(text[1], colour, left[1], sy);
    }
    if (shown == 3 && side.scores[2] != TREE_HIDDENSCORE)
        items.text(text[2], colour, left[1] + (left[1] - left[0]), sy);
}

void addHeader(Items &items, const TreeCell *cell, float x, float y)
{
    const TreePart *t = items.t;
    float bx = x + t->headerAt[0], by = y + t->headerAt[1];
    items.box(t->pictures[PIC_HEADER], HEADER_FILL, bx, by, t->headerSize);
    int32_t colour = t->colour;
    // A header cell keeps its title in side 0. The code is stripped before the text is measured,
    // so it does not shift the alignment.
    const char16_t *text = colourCode(cell->sides[0].text, &colour);
    items.text(text, colour, aligned(t->headerAlign, bx + t->headerTextAt[0], t->headerTextWidth, text),
               by + t->headerTextAt[1]);
    items.box(t->pictures[PIC_SECOND], CELL_FILL, x + t->secondAt[0], y + t->secondAt[1], t->secondSize);
}

void addMatch(Items &items, const TreeCell *cell, float x, float y)
{
    TreePart *t = items.t;
    // Two sides that both open with a space mark a blank place in the bracket, which gets no box.
    // Their texts and scores still go through the steps below.
    if (!(cell->sides[0].text[0] == u' ' && cell->sides[1].text[0] == u' '))
        items.box(t->pictures[PIC_CELL], CELL_FILL, x, y, t->cell);
    for (int32_t s = 0; s < 2; s++) {
        const TreeSide &side = cell->sides[s];
        int32_t colour = t->colour;
        const char16_t *text = colourCode(side.text, &colour);
        items.text(text, colour, aligned(t->teamAlign, x + t->textAt[s][0], t->teamWidth, text), y + t->textAt[s][1]);
        addScores(items, side, colour, x, y, t->scoreAt[s]);
    }
}

// Plays the list in order, so later items cover earlier ones. The font is not set here; draw
// chooses it once, before any cell is measured or drawn.
void drawItems(const TreeItem *items, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        const TreeItem &item = items[i];
        if (item.what == TREE_PICTURE) {
            FEDRAW_drawShape(item.picture, item.x, item.y);
        } else if (item.what == TREE_FILL) {
            FEDRAW_fillBox(item.x, item.y, item.w, item.h, item.fill, item.fill, item.fill, item.fill);
        } else {
            FEDRAW_setTextColour(item.colour);
            FEDRAW_drawText(item.text, item.x, item.y);
        }
    }
}

void draw(FrontEndObject *o, TreePart *t)
{
    FEDRAW_setFont(t->font);
    float s = columnStep(t), r = rowStep(t);
    float x = t->origin[0] + t->firstAt[0] + o->x - t->offset[0];
    for (const TreeColumn *column = t->first; column; column = column->next, x += s) {
        // Each column is centred in the content height. With content 480 and rows of 24, sixteen
        // cells start at 48 and eight at 144, before the offsets are added.
        float y = (t->content[1] - (float)column->cells * r) * 0.5f + t->origin[1] + t->firstAt[1] + o->y -
                  t->offset[1];
        for (const TreeCell *cell = column->first; cell; cell = cell->next, y += r) {
            // A cell that is partly in view still passes and is drawn whole. The position steps on
            // in the loop header, so skipped cells keep their place.
            bool reaches = y >= -t->cell[1] && x >= -t->cell[0] && y < o->clip[3] + o->y && x < o->clip[2] + o->x;
            if (!reaches)
                continue;
            // Twelve is enough: a match cell needs at most one box, two names and six scores, and
            // a header three items.
            TreeItem items[12];
            drawItems(items, WIDGET_treeCellItems(o, cell, x, y, items, 12));
        }
    }
}

// Null text empties the side, while null scores leave the old ones. Flags are added to those
// already set, so a second call cannot remove one.
void setSide(TreeSide *side, const char16_t *text, const int32_t *scores, uint32_t flags)
{
    int32_t n = 0;
    for (; text && n < TREE_TEXTSIZE - 1 && text[n]; n++)
        side->text[n] = text[n];
    side->text[n] = 0;
    if (scores)
        std::memcpy(side->scores, scores, sizeof side->scores);
    side->flags |= flags;
}

int32_t treeHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_createObject(a, b, sizeof(TreePart));
    TreePart *t = treePart(object);
    if (!t)
        return FEOBJ_defaultHandler(object, message, a, b);
    float value = (float)(uint32_t)b;
    switch (message) {
    case TREE_SETX:
        t->offset[0] = clampX(object, t, value);
        FEOBJ_markDirty(object);
        return 0;
    case TREE_SETY:
        // Clamped for the column at the present horizontal offset, so a caller that sets both
        // sends the horizontal one first.
        t->offset[1] = clampY(object, t, t->offset[0], value);
        FEOBJ_markDirty(object);
        return 0;
    case TREE_GLIDEX:
        glide(object, t, AXIS_X, value);
        return 0;
    case TREE_GLIDEY:
        glide(object, t, AXIS_Y, value);
        return 0;
    case TREE_MOVE: {
        uint32_t bits = (uint32_t)b;
        // Opposite bits do not cancel: once the glide to the right has started, the one to the
        // left finds the axis busy and is dropped.
        if (bits & DIR_RIGHT)
            glide(object, t, AXIS_X, columnStep(t));
        if (bits & DIR_LEFT)
            glide(object, t, AXIS_X, -columnStep(t));
        if (bits & DIR_UP)
            glide(object, t, AXIS_Y, -rowStep(t));
        if (bits & DIR_DOWN)
            glide(object, t, AXIS_Y, rowStep(t));
        return 0;
    }
    case OMSG_LOAD:
        load(object, t);
        return 0;
    case OMSG_UNLOAD:
    case OMSG_DESTROY:
        freeContent(t);
        forgetPictures(t);
        // The glide record outlives the objects, so it must let go of this tree before the object
        // is freed.
        if (g_glide.tree == object)
            g_glide = Glide{};
        if (message == OMSG_DESTROY)
            FEOBJ_free(object);
        return 0;
    case OMSG_TICK:
        WIDGET_stepAnimators(object);
        stepGlide(object, t);
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, b, [&] { draw(object, t); });
        return 0;
    case OMSG_POINTER:
    case OMSG_SETPOS:
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

} // namespace

int32_t WIDGET_treeHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    return treeHandler(object, message, a, b);
}

const FeKindLayout *WIDGET_treeLayout()
{
    return &TREE_LAYOUT;
}

// Appends at the end of the list, so columns are drawn left to right in the order they were made.
// The tree frees the column; a caller must not keep the pointer past an unload or a new load.
TreeColumn *WIDGET_treeNewGroup(FrontEndObject *tree)
{
    TreePart *t = treePart(tree);
    if (!t)
        return nullptr;
    auto *column = static_cast<TreeColumn *>(FERES_alloc("group", sizeof(TreeColumn), 0));
    if (!column)
        return nullptr;
    *column = TreeColumn{0, nullptr, nullptr};
    TreeColumn **link = &t->first;
    while (*link)
        link = &(*link)->next;
    *link = column;
    t->columns++;
    return column;
}

TreeCell *WIDGET_treeNewCell(TreeColumn *column)
{
    if (!column)
        return nullptr;
    auto *cell = static_cast<TreeCell *>(FERES_alloc("bracket", sizeof(TreeCell), 0));
    if (!cell)
        return nullptr;
    std::memset(cell, 0, sizeof *cell);
    // Walks to the last link and hangs the cell there, so cells run from top to bottom in the
    // order of the calls.
    TreeCell **link = &column->first;
    while (*link)
        link = &(*link)->next;
    *link = cell;
    // The count must match the list, because both the centring and the vertical clamp rely on it.
    column->cells++;
    return cell;
}

void WIDGET_bracketSetText(TreeCell *cell, const char16_t *text, const int32_t *scores, uint32_t flags)
{
    if (cell)
        setSide(&cell->sides[0], text, scores, flags);
}

void WIDGET_treeSetCellText(TreeCell *cell, const char16_t *text, const int32_t *scores, uint32_t flags)
{
    if (cell)
        setSide(&cell->sides[1], text, scores, flags);
}

// A count outside 0 to 3 is ignored and the old one stays. New cells are zeroed, so no score shows
// until this is called.
void WIDGET_treeSetScoreCount(TreeSide *side, int32_t n)
{
    if (side && n >= 0 && n <= 3)
        side->shown = (uint8_t)n;
}

void WIDGET_treeSetHeader(FrontEndObject *tree, int32_t on)
{
    if (TreePart *t = treePart(tree))
        t->bits = on ? t->bits | HAS_HEADER : t->bits & ~HAS_HEADER;
}

int32_t WIDGET_treeHasHeader(FrontEndObject *tree)
{
    TreePart *t = treePart(tree);
    return t && (t->bits & HAS_HEADER) ? 1 : 0;
}

void WIDGET_treeSetSize(FrontEndObject *tree, int32_t columns, int32_t rows)
{
    TreePart *t = treePart(tree);
    if (!t)
        return;
    // The header takes one extra column: 4 columns at a step of 128 give 640 with it and 512
    // without. WIDGET_treeSetHeader therefore has to be called first.
    bool header = t->bits & HAS_HEADER;
    t->content[0] = (float)(columns + (header ? 1 : 0)) * columnStep(t);
    t->content[1] = (float)rows * rowStep(t);
    // The content may not be lower than the header's bottom edge, measured from the top of the
    // second box.
    float least = t->headerSize[1] + t->headerAt[1] - t->secondAt[1];
    if (header && t->content[1] < least)
        t->content[1] = least;
    t->origin[0] = t->origin[1] = 0.0f;
}

float WIDGET_treeColumnStep(FrontEndObject *tree)
{
    TreePart *t = treePart(tree);
    return t ? columnStep(t) : 0.0f;
}

float WIDGET_treeRowStep(FrontEndObject *tree)
{
    TreePart *t = treePart(tree);
    return t ? rowStep(t) : 0.0f;
}

TreeColumn *WIDGET_treeFirstColumn(FrontEndObject *tree)
{
    TreePart *t = treePart(tree);
    return t ? t->first : nullptr;
}

float WIDGET_treeTeamWidth(FrontEndObject *tree)
{
    TreePart *t = treePart(tree);
    return t ? t->teamWidth : 0.0f;
}

int32_t WIDGET_treeFont(FrontEndObject *tree)
{
    TreePart *t = treePart(tree);
    return t ? t->font : 0;
}

void WIDGET_treeSetSecondBox(FrontEndObject *tree, uint32_t shape)
{
    if (TreePart *t = treePart(tree)) {
        // The id is stored as well, so a later load fetches this picture again and not the one
        // from the record.
        t->ids[ID_SECOND] = shape;
        t->pictures[PIC_SECOND] = WIDGET_texture(t->file, shape);
    }
}

// Both pointers are written without a test and must not be null; a wrong object gives zeros.
void WIDGET_treeOffsets(FrontEndObject *tree, float *x, float *y)
{
    TreePart *t = treePart(tree);
    *x = t ? t->offset[0] : 0.0f;
    *y = t ? t->offset[1] : 0.0f;
}

void WIDGET_treeContent(FrontEndObject *tree, float *width, float *height)
{
    TreePart *t = treePart(tree);
    *width = t ? t->content[0] : 0.0f;
    *height = t ? t->content[1] : 0.0f;
}

// Builds the list without drawing it and returns how many items were written. Texts are measured
// here, so the font must be set before the call.
int32_t WIDGET_treeCellItems(FrontEndObject *tree, const TreeCell *cell, float x, float y, TreeItem *out,
                             int32_t room)
{
    TreePart *t = treePart(tree);
    if (!t || !cell || !out)
        return 0;
    Items items{tree, t, out, room, 0};
    // The low 16 bits must equal the header value exactly, so another low bit added to side 0
    // turns the cell back into a match. The upper bits are free for other use.
    if ((cell->sides[0].flags & 0xFFFF) == TREE_HEADERCELL)
        addHeader(items, cell, x, y);
    else
        addMatch(items, cell, x, y);
    return items.count;
}

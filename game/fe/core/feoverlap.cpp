// Redraw notices between overlapping objects: when an object's picture
// changes or it moves, the objects it overlaps are told which part of them
// to draw again, and the drawing clip follows an object's own rectangle.
#include "game/fe/core/feobj.h"

#include "game/fe/core/screen.h"
#include "game/fe/draw/fedraw.h"

#include <algorithm>

namespace {

void notice(FrontEndObject *o, const FeRect &rect)
{
    if (FEOBJ_overlapsRect(o, rect))
        FEOBJ_send(o, OMSG_OVERLAP, (intptr_t)&rect, 0);
}

bool inOverlay(const FrontEndObject *object)
{
    return object->owner == SCREEN_overlay();
}

// Every object of the open screens, then the overlay's before the object;
// skip leaves the object itself out.
void noticeAll(FrontEndObject *object, const FeRect &rect)
{
    for (int32_t i = 0; i < SCREEN_depth(); i++) {
        for (FrontEndObject *o = SCREEN_at(i)->first; o; o = o->next) {
            if (o != object)
                notice(o, rect);
        }
    }
    for (FrontEndObject *o = SCREEN_overlay()->first; o && o != object; o = o->next)
        notice(o, rect);
}

} // namespace

int32_t FEOBJ_overlapsRect(const FrontEndObject *o, const FeRect &r)
{
    return o && o->x <= r.x1 && r.x0 < o->x + o->width && o->y <= r.y1 && r.y0 < o->y + o->height ? 1 : 0;
}

FeRect FEOBJ_rect(const FrontEndObject *o)
{
    return FeRect{o->x, o->y, o->x + o->width, o->y + o->height};
}

void FEOBJ_notifyOverlaps(FrontEndObject *object)
{
    if (object)
        FEOBJ_notifyArea(object, FEOBJ_rect(object));
}

void FEOBJ_notifyArea(FrontEndObject *object, const FeRect &rect)
{
    if (!object || (object->flags & FEOBJ_NOOVERLAP))
        return;
    if (inOverlay(object)) {
        noticeAll(object, rect);
        return;
    }
    // A stack object: what lies under it, i.e. earlier in its own list and
    // every object of the other open screens.
    for (int32_t i = 0; i < SCREEN_depth(); i++) {
        Screen *screen = SCREEN_at(i);
        for (FrontEndObject *o = screen->first; o; o = o->next) {
            if (o == object)
                break;
            notice(o, rect);
        }
    }
}

void FEOBJ_notifyMoved(FrontEndObject *object, const float oldPosition[3])
{
    if (!object || !oldPosition)
        return;
    FeRect rect{oldPosition[0], oldPosition[1], oldPosition[0] + object->width, oldPosition[1] + object->height};
    noticeAll(object, rect);
}

void FEOBJ_settleMove(FrontEndObject *object)
{
    if (!object || !(object->flags & FEOBJ_MOVED))
        return;
    const float old[3] = {object->lastX, object->lastY, object->lastZ};
    FEOBJ_notifyMoved(object, old);
    object->lastX = object->x;
    object->lastY = object->y;
    object->lastZ = object->z;
    object->flags &= ~FEOBJ_MOVED;
}

void FEOBJ_setClip(FrontEndObject *object, const FeRect &rect)
{
    if (!object)
        return;
    float x0 = std::max(object->clip[0] + object->x, rect.x0);
    float y0 = std::max(object->clip[1] + object->y, rect.y0);
    float x1 = std::min(object->clip[2] + object->x, rect.x1);
    float y1 = std::min(object->clip[3] + object->y, rect.y1);
    FEDRAW_setClip(x0, y0, x1, y1);
}

int32_t FEOBJ_clipTo(FrontEndObject *object, const FeRect *rect)
{
    if (!object)
        return 0;
    const float *c = object->clip;
    if (!rect) {
        FEDRAW_setClip(c[0], c[1], c[2], c[3]);
        return 1;
    }
    if (!(c[0] < rect->x1 && rect->x0 < c[2] && c[1] < rect->y1 && rect->y0 < c[3]))
        return 0;
    FEDRAW_setClip(std::max(c[0], rect->x0), std::max(c[1], rect->y0), std::min(c[2], rect->x1),
                   std::min(c[3], rect->y1));
    return 1;
}

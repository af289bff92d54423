// The video object: it owns the movie request the player reads and writes,
// and the three hooks shared by every video object for the program's life.
#include "game/fe/kinds/video.h"

#include "game/fe/movie/movie.h"
#include "game/fe/core/feobj.h"
#include "game/fe/kinds/kindbase.h"

namespace {

constexpr uint8_t KIND_VIDEO = 18;
enum { HOOK_START, HOOK_STOP, HOOK_STEP, HOOKS };

FeMovieHook g_hooks[HOOKS] = {};

void callHook(int hook, MovieRequest *request)
{
    if (g_hooks[hook] && request)
        g_hooks[hook](request);
}

// The request as a layout holds it; the rectangle and the result are set
// again on load, the movie by 1900.
int32_t readVideo(FrontEndObject *object, const uint8_t *part, uint32_t size, const LayoutReader *)
{
    WidgetRecord bytes{part, size};
    auto *request = static_cast<MovieRequest *>(object->kindPart);
    *request = MovieRequest{(int32_t)bytes.u32(184), (int32_t)bytes.u32(188), (int32_t)bytes.u32(192),
                            (int32_t)bytes.u32(196), 0, (int32_t)bytes.u32(200), (int32_t)bytes.u32(204),
                            (int32_t)bytes.u32(208)};
    return 1;
}

const FeKindLayout VIDEO_LAYOUT = {readVideo, sizeof(MovieRequest), nullptr, 0};

int32_t videoHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (message == OMSG_CREATE)
        return WIDGET_createObject(a, b, sizeof(MovieRequest));
    auto *request = WIDGET_part<MovieRequest>(object);
    switch (message) {
    case VIDEO_PLAY:
        FEOBJ_send(object, VIDEO_STOP, 0, 0);
        if (request)
            request->movie = (int32_t)b;
        callHook(HOOK_START, request);
        return 0;
    case VIDEO_STOP:
        callHook(HOOK_STOP, request);
        return 0;
    case VIDEO_RESULT:
        return request ? request->result : 0;
    case OMSG_DRAW:
        callHook(HOOK_STEP, request);
        return 0;
    case OMSG_DISABLE: {
        int32_t answer = FEOBJ_defaultHandler(object, message, a, b);
        FEOBJ_send(object, VIDEO_STOP, 0, 0);
        return answer;
    }
    case OMSG_ENABLE:
        return FEOBJ_defaultHandler(object, message, a, b);
    case OMSG_DESTROY:
        FEOBJ_free(object);
        return 0;
    default:
        break;
    }
    FEOBJ_markDirty(object);
    if (message == OMSG_LOAD && request) {
        request->x = (int32_t)object->x;
        request->y = (int32_t)object->y;
        request->width = (int32_t)object->width;
        request->height = (int32_t)object->height;
        request->result = 1;
    } else if (message == OMSG_UNLOAD) {
        // A movie never outlives the object that shows it.
        callHook(HOOK_STOP, request);
    } else if (message == OMSG_TICK) {
        WIDGET_stepAnimators(object);
    }
    return FEOBJ_defaultHandler(object, message, a, b);
}

} // namespace

void FEVIDEO_setMovieHook(int hook, FeMovieHook function)
{
    if (hook >= 0 && hook < HOOKS)
        g_hooks[hook] = function;
}

int32_t WIDGET_videoHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    return videoHandler(object, message, a, b);
}

const FeKindLayout *WIDGET_videoLayout()
{
    return &VIDEO_LAYOUT;
}

// The video object (kind 18): a movie played inside the object's rectangle
// through three hooks the application installs once for every video object.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;

using FeMovieHook = int (*)(void *request);

constexpr int32_t VIDEO_PLAY = 1900;
constexpr int32_t VIDEO_STOP = 1901;
constexpr int32_t VIDEO_RESULT = 1902;

// Hook 0 start, 1 stop, 2 per-frame step; any other n is ignored.
void FEVIDEO_setMovieHook(int hook, FeMovieHook function);
int32_t WIDGET_videoHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_videoLayout();

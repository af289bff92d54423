// The clock and score panel's field texts, for the drawing and its tests.
#pragma once

#include <cstdint>

struct PopupLayout;

// The text of one field of a clock or score layout: a name, a time or a
// goal count, or a fixed text for a code it does not know. The buffer is
// reused on every call.
const char16_t *rmclock_callback(const PopupLayout *layout, uint32_t fieldCode);
// The layout the score panel uses for a match type (33, 32 or 30).
int32_t HUD_scoreLayoutFor(int32_t matchType);
// One step of the highlight glow's alpha: up by step to 255 while lit,
// down by step and to 0 below 16 while not.
int32_t HUD_glowStep(int32_t alpha, int32_t step, int32_t lit);

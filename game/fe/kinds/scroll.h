// The scroll protocol between a scroll bar and the lists it drives, and
// the scroll bar (kind 6): two arrows, a track and a thumb.
#pragma once

#include "game/fe/kinds/listbox.h"

#include <cstdint>

// The protocol's messages to the targets are the list box's (listbox.h);
// horizontal bars send the even ones of each pair, vertical bars the odd.
// Asked of the bar: the thumb's place on its axis and its free travel.
constexpr int32_t SCROLL_THUMB = 1217;
constexpr int32_t SCROLL_TRAVEL = 1218;

// State bits of the bar.
constexpr uint16_t SCROLL_FIRSTARROW = 1u << 0;
constexpr uint16_t SCROLL_SECONDARROW = 1u << 1;
constexpr uint16_t SCROLL_THUMBHELD = 1u << 2;
constexpr uint16_t SCROLL_PAGEBEFORE = 1u << 3;
constexpr uint16_t SCROLL_PAGEAFTER = 1u << 4;
constexpr uint16_t SCROLL_PROPORTIONAL = 1u << 5;
constexpr uint16_t SCROLL_ATEND = 1u << 6;

struct FrontEndObject;
struct FeKindLayout;

int32_t WIDGET_scrollBarHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_scrollBarLayout();
// The bar's state bits (0 for no bar).
uint16_t WIDGET_scrollState(FrontEndObject *bar);

// The bar gauge (kind 5): a stretched bar or a row of segments.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

constexpr int32_t GAUGE_PICTURES = 16;
enum : uint8_t { GAUGE_RIGHT, GAUGE_LEFT, GAUGE_UP, GAUGE_DOWN };

struct BarGauge {
    char file[64];
    uint32_t barId;
    uint16_t word;
    TextureEntry *pictures[GAUGE_PICTURES]; // 0 middle, 1 first, 2 last
    uint8_t count;
    int32_t maximum;
    int32_t value;
    uint8_t direction;
};

int32_t WIDGET_gaugeHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_gaugeLayout();
// Segments a segment gauge draws (pictures 0..n).
int32_t WIDGET_gaugeSegments(const BarGauge *gauge);

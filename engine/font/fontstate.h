// The font module's shared state: the current driver, the index buffer every
// draw fills, the default font and the batch.
#pragma once

#include "engine/font/font.h"

#include <cstdint>

struct FontModule {
    const FontDriver *driver = &FONT_softdriver;
    uint32_t *indices = nullptr;
    int32_t capacity = 0;
    const FontDriver *indexdriver = nullptr; // the one that allocated the buffer
    Font *defaultfont = nullptr;
    int32_t defaultmade = 0;
    int32_t batching = 0;
    void *lastblock = nullptr;
};

FontModule &FONT_module();

// The header's fields.
uint32_t FONT_headerflags(const Font *font);
int32_t FONT_version(const Font *font);

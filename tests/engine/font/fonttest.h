// The font tests' common ground: a font driver that records what the font
// module hands it (selects, and each draw's quads as the driver saw them),
// with allocations that can be made to fail, and a fixture that installs it
// over a fresh heap and an abort handler that keeps the messages.
#pragma once

#include "engine/debug/abort.h"
#include "engine/font/font.h"
#include "tests/support/abortcapture.h"
#include "tests/support/font_builder.h"
#include "tests/support/heap_zero.h"

#include <cstdlib>
#include <vector>

struct RecordedDraw {
    void *block;
    std::vector<BlinthVertex> quads; // four a quad, in index order
};

struct FontRecorder {
    int32_t creates = 0, updates = 0, frees = 0, selects = 0;
    int32_t allocationsleft = -1; // -1: never fail
    int32_t live = 0;             // allocations not yet released
    void *selected = nullptr;
    uint32_t palette[16] = {};
    std::vector<RecordedDraw> draws;
};

inline FontRecorder &recorder()
{
    static FontRecorder r;
    return r;
}

inline void *recordallocate(int32_t bytes)
{
    FontRecorder &r = recorder();
    if (r.allocationsleft == 0)
        return nullptr;
    if (r.allocationsleft > 0)
        r.allocationsleft--;
    r.live++;
    return std::malloc((size_t)bytes);
}

inline void recordrelease(void *memory)
{
    if (memory) {
        recorder().live--;
        std::free(memory);
    }
}

inline void *recordcreate(int32_t, int32_t, int32_t)
{
    recorder().creates++;
    return recordallocate(16);
}

inline int32_t recordupdate(void *, const uint8_t *, const uint32_t palette[16])
{
    FontRecorder &r = recorder();
    r.updates++;
    for (int32_t i = 0; i < 16; i++)
        r.palette[i] = palette[i];
    return 1;
}

inline void recordfree(void *block)
{
    recorder().frees++;
    recordrelease(block);
}

inline int32_t recordselect(void *block)
{
    recorder().selects++;
    recorder().selected = block;
    return 1;
}

inline int32_t recorddraw(int32_t quads, BlinthVertex *vertices, const uint32_t *indices)
{
    RecordedDraw d{recorder().selected, {}};
    for (int32_t i = 0; i < 4 * quads; i++)
        d.quads.push_back(vertices[indices[i]]);
    // The driver may change what it was given: the font module must not care.
    for (int32_t i = 0; i < 4 * quads; i++)
        vertices[indices[i]].x = -99999.0f;
    recorder().draws.push_back(d);
    return 1;
}

inline const FontDriver RECORDINGDRIVER = {recordcreate, recordupdate, recordfree,   recordselect,
                                           recorddraw,   recordallocate, recordrelease};

class FontTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        recorder() = FontRecorder{};
        capturedaborts().clear();
        oldabort_ = DBG_setabort(captureabort);
        olddriver_ = FONT_setdriver(&RECORDINGDRIVER);
        FONT_initindices(0);
    }
    void TearDown() override
    {
        for (Font *f : fonts_)
            FONT_free(f);
        FONT_freeindices();
        FONT_endbatch();
        FONT_setdriver(olddriver_);
        DBG_setabort(oldabort_);
        HeapZeroTest::TearDown();
    }
    // A font over the image, freed with the test; the image lives as long.
    Font *make(const TestFont &design)
    {
        images_.push_back(testfontimage(design));
        Font *f = FONT_create(images_.back().data());
        EXPECT_NE(f, nullptr) << FONT_lasterror();
        if (f)
            fonts_.push_back(f);
        return f;
    }
    // Codes 32 to 32 + n - 1, each 4 x 6 at its own sheet column.
    static TestFont ascii(int32_t n = 64)
    {
        TestFont f;
        f.sheetwidth = 4 * n;
        f.sheetheight = 8;
        for (int32_t i = 0; i < n; i++)
            f.glyphs.push_back(testglyph((uint16_t)(32 + i), 4, 6, (uint16_t)(4 * i), 0));
        return f;
    }
    std::vector<std::vector<uint8_t>> images_;
    std::vector<Font *> fonts_;
    DbgAbortHandler oldabort_ = nullptr;
    const FontDriver *olddriver_ = nullptr;
};

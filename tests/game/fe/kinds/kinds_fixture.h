// A front end with one page whose layout the test gives, and the little
// builders of kind records: fields written at their record offsets.
#pragma once

#include "tests/game/fe/core/fe_fixture.h"

#include <cstring>
#include <vector>

namespace kindtest {

// Kind fields at their offsets in the object record (184 and up).
struct Fields {
    std::vector<uint8_t> bytes;
    explicit Fields(size_t recordSize) : bytes(recordSize - 184, 0) {}
    void u8(size_t at, uint8_t v) { bytes[at - 184] = v; }
    void u32(size_t at, uint32_t v) { lbi::put32(bytes, at - 184, v); }
    void f32(size_t at, float v) { lbi::putf(bytes, at - 184, v); }
    void text(size_t at, const char *t) { std::memcpy(&bytes[at - 184], t, std::strlen(t)); }
};

class Page : public fetest::FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
        SCREEN_register("page", fetest::traceScreen, 25);
    }
    void open(const std::vector<lbi::Object> &objects, uint32_t focus = 0)
    {
        layout("page.lbi", {focus}, objects);
        FE_gotoScreen("page", 0);
        FE_update();
        take();
        WIDGET_clearRequests();
    }
    static FrontEndObject *find(const char *id) { return FEOBJ_findChild(SCREEN_top(), lbi::id(id)); }
    static lbi::Object kindObject(uint8_t kind, const char *id, const Fields &fields, float x, float y, float w,
                                  float h)
    {
        lbi::Object o = object(id, x, y, w, h);
        o.kind = kind;
        o.kindBytes = fields.bytes;
        return o;
    }
};

} // namespace kindtest

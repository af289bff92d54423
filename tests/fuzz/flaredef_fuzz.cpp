// Fuzz entry for the flare definition texts: any bytes as a definition read
// against two known texture slots, into a table of two definitions. A text
// is refused or read; either way no definition's elements are written past
// its fifteen, and nothing past the input is read.
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/app/resmanifest.h"
#include "game/present/flare/flare.h"
#include "game/present/tpage/tpage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr const char kLayout[] = "TPAGE\n{\nNAME=f\nWIDTH=64\nHEIGHT=32\nTYPE=ARGB_4444\n"
                                 "TSLOT\n{\nNAME=fglw\nWIDTH=32\nHEIGHT=32\nUOFFSET=0\nVOFFSET=0\n}\n"
                                 "TSLOT\n{\nNAME=fdsc\nWIDTH=32\nHEIGHT=32\nUOFFSET=32\nVOFFSET=0\n}\n}\n}\n";

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(PRINT_3D, 0);
    MEM_defaultflags = 0;
    if (MEM_init(8 << 20) <= 0)
        return false;
    RES_init();
    TPAGE_init(2, 4);
    return TPAGE_load(kLayout, sizeof kLayout - 1, 0) == 1 && TPAGE_findSlot("fdsc") != TPAGE_NOSLOT;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        std::abort();
    if (size > 1 << 16)
        return 0;
    std::unique_ptr<char[]> text(new char[size ? size : 1]);
    if (size)
        std::memcpy(text.get(), data, size);
    FLARE_init(2, 2);
    int32_t index = FLARE_parseDefinition(text.get(), size);
    if (index >= 0) {
        const FlareDefinition *d = FLARE_definition(index);
        if (!d || d->elementCount < 0 || d->elementCount > FLARE_ELEMENTS)
            std::abort();
        FlareSprite sprites[FLARE_ELEMENTS];
        FLARE_sprites(d, 10, 10, 320, 240, 0.25f, 640, 480, sprites);
    }
    FLARE_free();
    return 0;
}

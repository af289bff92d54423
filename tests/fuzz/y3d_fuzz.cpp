// Fuzz entry for the Y3D object loader: any bytes as an object file. The
// library's fatal ending is replaced by a throw, so every refusal must come
// through the library's error path; what loads is rendered once on each
// path (lit through the clip pipeline, and the software driver's sorted
// faces) into the recording stub driver, and freed. The sanitizers see any
// read outside the input or the object's arrays.
#include "engine/blinth/blinth.h"
#include "engine/debug/print.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/heap.h"
#include "game/present/y3d/y3d.h"
#include "game/present/y3d/y3dcamera.h"
#include "game/present/y3d/y3derror.h"
#include "game/present/y3d/y3dobject.h"
#include "game/present/y3d/y3drender.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Refused {};

void refuse(int32_t)
{
    throw Refused{};
}

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(PRINT_3D, 0);
    if (MEM_init(32 << 20) <= 0)
        return false;
    Y3D_setEnd(refuse);
    if (!BLINTH_setdriver(("!" + std::string(ZANT_STUB_DIR) + "/stub_full.so").c_str()))
        return false;
    DISPLAY_setsize(640, 480, 16);
    DISPLAY_setpages(2);
    Y3D_selectCamera(0);
    Y3D_setCameraViewport(640, 480, 0, 0);
    Y3D_selectLight(0);
    return true;
}

void render(int32_t number)
{
    Y3dObject *o = Y3D_object(number);
    static const float attached[3] = {0, 0, 150};
    for (int32_t software : {0, 1}) {
        DISPLAY_setsoftware(software);
        Y3D_selectObject(number);
        o->flags = Y3D_OBJECT_LIT;
        o->sorted = 1;
        o->attachedPosition = attached;
        o->attachedObject = number;
        for (int32_t e = 0; e < o->elementCount; e++)
            o->elements[e].flags |= Y3D_ELEMENT_BOXTEST;
        Y3D_beginFrame();
        Y3D_renderObject(nullptr);
    }
    DISPLAY_setsoftware(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready || size > 1 << 20)
        return 0;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);
    int32_t number = 0;
    // The refusals' banners are the expected answer: kept off the runner's
    // own output for the load.
    static int quiet = open("/dev/null", O_WRONLY);
    std::fflush(stdout);
    int saved = dup(1);
    dup2(quiet, 1);
    try {
        number = Y3D_loadObject(bytes.get(), (uint32_t)size, nullptr);
    } catch (const Refused &) {
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    if (number) {
        render(number);
        Y3D_freeObject(number);
    }
    return 0;
}

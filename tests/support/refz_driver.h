// Test helper: the build's driver libraries. The reference driver refz is
// put into an install folder's blinth/ or opened by its full path (the
// software driver softdrawz lies beside it); the stub
// drivers (tests/drivers/) are opened by their variant's name and give their
// call log through their control record.
#pragma once

#include "drivers/blinthapi.h"
#include "engine/blinth/blinth.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>

inline std::string refzpath()
{
    return ZANT_REFZ_PATH;
}

// The software driver softdrawz.so, built beside refz.so.
inline std::string softdrawpath()
{
    return (std::filesystem::path(ZANT_REFZ_PATH).parent_path() / "softdrawz.so").string();
}

// Copies refz.so into folder/blinth/; true when it is there.
inline bool installrefz(const std::string &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder + "/blinth", error);
    std::filesystem::copy_file(refzpath(), folder + "/blinth/refz.so",
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

// Loads refz by its full path, whatever BLINTH_DRIVERNAME says.
inline int32_t openrefz()
{
    return BLINTH_setdriver(("!" + refzpath()).c_str());
}

// The stub driver of one variant: "full", or "no_" and the entry it lacks.
inline std::string stubpath(const std::string &variant)
{
    return std::string(ZANT_STUB_DIR) + "/stub_" + variant + ".so";
}

// What a stub driver answers and records (tests/drivers/stubdriver.cpp).
struct StubControl {
    char code[4];
    uint32_t apiversion;
    uint32_t flags;
    uint32_t boardclass;
    int32_t initresult;     // BLINTH_init's answer
    int32_t periodic;       // BLINTH_setstate(37, 0)'s answer
    int32_t lastmode15;     // 1: the last mode of the list alone is 15-bit
    int32_t lockfails;      // 1: BLINTH_lockwindow answers null
    BlinthTextureFormats formats; // what BLINTH_about offers
    int32_t texturelimit;   // textures BLINTH_talloc gives (handles from 1) until BLINTH_treset
    int32_t texturecount;
    char log[16384];        // one line per call: "name a b ..."
    int32_t loglength;
    BlinthVertex captured[96]; // drawtri's three vertices, a mesh's first, as they were at the call
    int32_t capturedcount;
};
using StubControlFn = StubControl *(*)();

// A stub driver held loaded for a test, so its control record lives while
// the host opens and closes it; its answers start at their defaults.
class HeldStub {
public:
    explicit HeldStub(const std::string &variant = "full") : path_(stubpath(variant))
    {
        module_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (StubControl *c = control()) {
            std::memcpy(c->code, "STUB", 4);
            c->apiversion = BLINTH_APIVERSION;
            c->flags = c->boardclass = 0;
            c->initresult = 1;
            c->periodic = c->lastmode15 = c->lockfails = 0;
            c->formats = {};
            c->texturelimit = c->texturecount = 0;
            clearlog();
        }
    }
    ~HeldStub()
    {
        if (module_)
            dlclose(module_);
    }
    HeldStub(const HeldStub &) = delete;
    HeldStub &operator=(const HeldStub &) = delete;

    const std::string &path() const { return path_; }
    StubControl *control() const
    {
        auto fn = module_ ? reinterpret_cast<StubControlFn>(dlsym(module_, "STUB_control")) : nullptr;
        return fn ? fn() : nullptr;
    }
    // Loads it as the driver, whatever BLINTH_DRIVERNAME says.
    int32_t open() const { return BLINTH_setdriver(("!" + path_).c_str()); }
    std::string log() const { return control() ? std::string(control()->log, (size_t)control()->loglength) : ""; }
    void clearlog() const
    {
        if (StubControl *c = control()) {
            c->loglength = 0;
            c->log[0] = 0;
            c->capturedcount = 0;
        }
    }

private:
    std::string path_;
    void *module_ = nullptr;
};

inline bool isloadedlibrary(const std::string &path)
{
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != nullptr;
}

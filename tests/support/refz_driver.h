// Test helper: the build's driver libraries. The reference driver refz is
// put into an install folder's blinth/ or opened by its full path; the stub
// drivers (tests/drivers/) are opened by their variant's name and give their
// call log through their control record.
#pragma once

#include "drivers/blinthapi.h"
#include "engine/blinth/blinth.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

inline std::string refzpath()
{
    return ZANT_REFZ_PATH;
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
    char log[16384];        // one line per call: "name a b ..."
    int32_t loglength;
};
using StubControlFn = StubControl *(*)();

// The control record of the stub loaded from that path (null when none is).
inline StubControl *stubcontrol(const std::string &path)
{
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return nullptr;
    auto control = reinterpret_cast<StubControlFn>(dlsym(module, "STUB_control"));
    dlclose(module);
    return control ? control() : nullptr;
}

inline bool isloadedlibrary(const std::string &path)
{
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != nullptr;
}

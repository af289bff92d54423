// A stand-in image library for the binding's test: it exports init, about,
// the three-argument open and restore, and nothing else. It keeps what the
// engine handed it and reports restore in the environment (it is gone by
// the time a test could ask it).
#include <cstdint>
#include <cstdlib>

namespace {

int g_inits = 0;

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT intptr_t PLOXA_init()
{
    return 40 + ++g_inits;
}

FAKE_EXPORT intptr_t PLOXA_about()
{
    return 0x504C4F58; // "PLOX"
}

FAKE_EXPORT intptr_t PLOXA_open3(intptr_t a, intptr_t b, intptr_t c)
{
    return a * 100 + b * 10 + c;
}

FAKE_EXPORT intptr_t PLOXA_restore()
{
    setenv("ZANT_FAKE_PLOXA_RESTORED", "1", 1);
    return 1;
}

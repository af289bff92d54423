// Small process services: exit, at-exit registration and one-line conversions.
#include "engine/sys/sys.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kEnvBuffer = 512;

} // namespace

void SYS_exit(int code)
{
    std::exit(code);
}

int SYS_atexit(void (*function)())
{
    return std::atexit(function);
}

uint16_t SYS_argbto4444(uint32_t argb)
{
    return (uint16_t)(((argb >> 16) & 0xF000) | ((argb >> 12) & 0x0F00) |
                      ((argb >> 8) & 0x00F0) | ((argb >> 4) & 0x000F));
}

int SYS_setenv(const char *name, const char *value)
{
    // The game's texts are short; a pair that would not fit the game's
    // 512-byte "%s=%s" buffer (terminator included) is refused rather than cut.
    if (std::strlen(name) + 1 + std::strlen(value) >= kEnvBuffer)
        return 0;
    setenv(name, value, 1);
    return 0;
}

void SYS_emms()
{
}

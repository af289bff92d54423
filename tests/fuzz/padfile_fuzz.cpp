// Fuzz entry for the pad file reader: any bytes as a pad file's text,
// searched for two joystick names. The button count it hands back stays
// 2..12 and every map byte 0..12, whatever the text says.
#include "game/app/config.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void search(const uint8_t *data, size_t size, const char *joystick)
{
    int32_t buttons = 7;
    uint8_t map[CONFIG_MAPSIZE] = {};
    int32_t id = CONFIG_scanpadfile(reinterpret_cast<const char *>(data), size, joystick, &buttons, map);
    require(id >= 0 && id <= 10);
    require(buttons >= 2 && buttons <= 12);
    for (uint8_t byte : map)
        require(byte <= 12);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    search(data, size, "Gravis GamePad Pro (USB)");
    search(data, size, "");
    return 0;
}

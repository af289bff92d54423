// Which sound device the library opens: a program's or test's choice, else
// the ZANT_AUDIO environment variable.
#include "platform/audio/snddev.h"

#include "platform/audio/wav/sndwav.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Resolves the device on each SNDDEV_get call: a pointer stored by SNDDEV_use wins, otherwise the
// environment is read afresh. An unrecognised value yields a table built in g_choice whose open
// slot prints that value and fails, so the error surfaces at open and not at lookup.
// SNDDEV_advance goes through the same lookup.
struct DeviceChoice {
    std::atomic<const SndDevice *> chosen{nullptr};
    char unknown[64];
    SndDevice refusing;
};
DeviceChoice g_choice;

int32_t openunknown(SndDevCaps *)
{
    std::fprintf(stderr, "ZANT_AUDIO: no sound device \"%s\" (sdl, null or wav:FILE)\n", g_choice.unknown);
    return SNDDEV_ERR_NODRIVER;
}

const SndDevice *refusing(const char *value)
{
    std::snprintf(g_choice.unknown, sizeof g_choice.unknown, "%s", value);
    // Starting from the null device's table keeps slots such as close callable; only name and open
    // are replaced.
    g_choice.refusing = SNDDEV_null;
    g_choice.refusing.name = "unknown";
    g_choice.refusing.open = openunknown;
    return &g_choice.refusing;
}

} // namespace

const SndDevice *SNDDEV_get()
{
    if (const SndDevice *device = g_choice.chosen.load())
        return device;
    const char *value = std::getenv("ZANT_AUDIO");
    if (!value || !*value || std::strcmp(value, "sdl") == 0)
        return &SNDDEV_sdl;
    if (std::strcmp(value, "null") == 0)
        return &SNDDEV_null;
    // A bare "wav:" without a file name falls through to the refusing device.
    if (std::strncmp(value, "wav:", 4) == 0 && value[4]) {
        // Repeated lookups are harmless during a recording, because SNDDEV_setwav ignores calls
        // while the device is open.
        SNDDEV_setwav(value + 4, 0);
        return &SNDDEV_wav;
    }
    return refusing(value);
}

void SNDDEV_use(const SndDevice *device)
{
    g_choice.chosen.store(device);
}

void SNDDEV_advance(int32_t frames)
{
    const SndDevice *device = SNDDEV_get();
    // Devices that run on their own clock leave this slot null, and the call does nothing for
    // them.
    if (device->advance && frames > 0)
        device->advance(frames);
}

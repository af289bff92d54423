// The device's reverb property set: found on a small 3D probe buffer, kept
// open for the listener writes, and the environment last asked for, written
// to the device and applied again whenever the driver opens it.
#include "game/audio/snd/snddriver.h"

#include "game/audio/snd/sndeffect.h"

namespace {

constexpr uint32_t LISTENER_ALL = 0; // asks for the set as a whole
constexpr uint32_t BOTH = SNDDEV_SUPPORT_GET | SNDDEV_SUPPORT_SET;
constexpr uint32_t PROP_ENVIRONMENT = 1;
constexpr uint32_t PROP_VOLUME = 2;
constexpr uint32_t PROP_DECAY = 3; // seconds
constexpr uint32_t PROP_DAMPING = 4;

int32_t writefloat(const SndDriver &d, uint32_t property, float value)
{
    return d.device->propertyset(d.eaxbuffer, SNDDEV_PROP_LISTENER, property, &value, 4);
}

} // namespace

int32_t SND_eaxprobe(int32_t leaveopen)
{
    SndDriver &d = *SND_driverrecord();
    SND_eaxrelease();
    if (!d.device)
        return -1;
    SndDevFormat format = {11025, 1, 16, 128};
    SndDevBuffer *buffer = d.device->createbuffer(SNDDEV_MONO3D, &format);
    if (!buffer)
        return -1;
    uint32_t support = 0;
    if (d.device->propertyquery(buffer, SNDDEV_PROP_LISTENER, LISTENER_ALL, &support) == 0 && leaveopen &&
        (support & BOTH) == BOTH) {
        d.eaxbuffer = buffer;
        d.eaxavailable = 1;
        return 0;
    }
    d.device->releasebuffer(buffer);
    return -1;
}

void SND_eaxrelease()
{
    SndDriver &d = *SND_driverrecord();
    if (d.eaxbuffer && d.device)
        d.device->releasebuffer(d.eaxbuffer);
    d.eaxbuffer = nullptr;
    d.eaxavailable = 0;
}

// Remembered first, so that the next open of a device with the set applies
// it even when this one has none.
int32_t SND_eaxenvironment(int32_t preset, int32_t decay, int32_t damping)
{
    SndDriver &d = *SND_driverrecord();
    d.eaxrequested = 1;
    d.eaxpreset = preset;
    d.eaxdecay = decay;
    d.eaxdamping = damping;
    if (!d.eaxavailable || !d.device || !d.eaxbuffer)
        return -1;
    // Presets 0 and 1 leave the device's reverb silent.
    bool silent = preset == 0 || preset == 1;
    uint32_t environment = silent ? 1 : (uint32_t)SND_eaxpresetenvironment(preset);
    if (d.device->propertyset(d.eaxbuffer, SNDDEV_PROP_LISTENER, PROP_ENVIRONMENT, &environment, 4) < 0 ||
        writefloat(d, PROP_VOLUME, silent ? 0.0f : 1.0f) < 0)
        return -1;
    if (silent)
        return 0;
    if (decay != -1 && writefloat(d, PROP_DECAY, (float)((double)decay * 100.0 / 16777216.0)) < 0)
        return -1;
    if (damping != -1 && writefloat(d, PROP_DAMPING, (float)((double)damping / 16777216.0)) < 0)
        return -1;
    return 0;
}

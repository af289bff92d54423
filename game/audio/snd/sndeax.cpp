// The device's reverb property set: found on a small 3D probe buffer, kept
// open for the listener writes, and the environment last asked for, which
// the driver applies again whenever it opens the device.
#include "game/audio/snd/snddriver.h"

namespace {

constexpr uint32_t LISTENER_ALL = 0; // asks for the set as a whole
constexpr uint32_t BOTH = SNDDEV_SUPPORT_GET | SNDDEV_SUPPORT_SET;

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

// The listener's writes for a preset belong to the reverb control; the
// driver's part is to remember the request and to refuse without the set.
int32_t SND_eaxenvironment(int32_t preset, int32_t decay, int32_t damping)
{
    SndDriver &d = *SND_driverrecord();
    d.eaxrequested = 1;
    d.eaxpreset = preset;
    d.eaxdecay = decay;
    d.eaxdamping = damping;
    return d.eaxavailable ? 0 : -1;
}

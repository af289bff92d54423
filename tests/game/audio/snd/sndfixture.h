// The sound library on the memory device for one test: the device's
// switches reset, the options probed afresh, a 204800-byte block of its own,
// and a recording software handler set that lists every call the voice
// layer makes of a voice.
#pragma once

#include "game/audio/snd/snd.h"
#include "game/audio/snd/sndlib.h"
#include "game/audio/snd/sndvoice.h"
#include "platform/audio/memory/sndmem.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct HandlerCall {
    int32_t voice;
    int32_t slot;
    int32_t a;
    int32_t b;
    bool operator==(const HandlerCall &o) const
    {
        return voice == o.voice && slot == o.slot && a == o.a && b == o.b;
    }
};

inline std::vector<HandlerCall> &handlercalls()
{
    static std::vector<HandlerCall> calls;
    return calls;
}

// The recorder's handler state: which voice it serves and its channels.
struct RecordedVoice {
    int32_t voice;
    int32_t channels;
    int32_t channel[4];
};

template <int32_t SLOT>
int32_t recordslot(void *state, int32_t a, int32_t b)
{
    const RecordedVoice *v = static_cast<const RecordedVoice *>(state);
    handlercalls().push_back({v->voice, SLOT, a, b});
    if (SLOT == SND_SLOT_STOP) {
        for (int32_t c = 0; c < v->channels; c++)
            SND_freevoice(v->channel[c]);
    }
    return 0;
}

inline int32_t recordsetup(VoiceMixState *mix, int32_t voice, const SndVoiceStart *start)
{
    RecordedVoice *v = reinterpret_cast<RecordedVoice *>(mix->handlerstate);
    v->voice = voice;
    v->channels = start->channels;
    for (int32_t c = 0; c < start->channels; c++)
        v->channel[c] = SND_voice(voice)->channelvoice[c];
    return 1;
}

inline int32_t recordstart(VoiceMixState *)
{
    return 0;
}

inline const SndHandlerSet *recordingset()
{
    static const SndHandlerSet set = {
        {recordslot<0>, recordslot<1>, recordslot<2>, recordslot<3>, recordslot<4>, recordslot<5>, recordslot<6>,
         recordslot<7>, recordslot<8>, recordslot<9>, recordslot<10>, nullptr},
        recordsetup,
        recordstart,
    };
    return &set;
}

class SoundLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SNDDEV_use(&SNDDEV_memory);
        SNDDEV_memreset();
        SND_forgetoptions();
        SND_usesoftwareset(recordingset());
        handlercalls().clear();
    }
    void TearDown() override
    {
        SND_shutdown();
        SND_usesoftwareset(nullptr);
        SND_forgetoptions();
        SNDDEV_memreset();
        SNDDEV_use(nullptr);
    }

    // Probes, lets the test change the options, and starts the library.
    int32_t start(const std::function<void(SoundOptions &)> &change = nullptr)
    {
        SoundOptions options;
        int32_t code = SND_getoptions(&options);
        if (code < 0)
            return code;
        if (change)
            change(options);
        SND_setoptions(&options);
        return SND_init(block, sizeof block);
    }

    // A sound of the given channels on software voices, full volume, no
    // envelope; its handle.
    int32_t play(int32_t priority = 50, int32_t channels = 1, uint8_t layerid = 0, uint8_t layerhead = 0)
    {
        SND_lock();
        int32_t first, end, handle = -1;
        SND_voicerange(SND_KIND_SOFTWARE, &first, &end);
        int32_t head = SND_allocvoices(channels, priority, &handle, first, end);
        if (head >= 0) {
            for (int32_t c = 0; c < channels; c++) {
                SoundVoice *v = SND_voice(SND_voice(head)->channelvoice[c]);
                v->layerid = layerid;
                v->layerhead = c == 0 ? layerhead : 0;
            }
            SoundVoice *v = SND_voice(head);
            v->volume = 127 << 16;
            v->envlevel = 127 << 16;
            v->envticks = SND_HOLD;
            v->envsegments = 0;
            v->envtable = nullptr;
            v->gain = 127;
            v->bend = 64;
            v->pan = 255;
            v->basepan = 64;
            v->panspread = 1;
            v->fadestep = 0;
            v->pitchmultiplier = 4096;
            v->pitchcache = 0;
            v->finalpitch = 4096;
            v->stretch = 4096;
            v->releasesegment = -1;
            v->volmodtable = nullptr;
            v->pitchmodtable = nullptr;
            v->volumecurve = nullptr;
            SndVoiceStart s = {};
            s.kind = 0x24;
            s.channels = channels;
            if (SND_startvoice(head, &s) < 0)
                handle = -1;
        }
        SND_unlock();
        return head >= 0 ? handle : head;
    }

    // Frames of output the memory device played, then one mixer turn.
    void turn(int32_t frames)
    {
        SNDDEV_advance(frames);
        SND_mixerstep();
    }

    alignas(16) uint8_t block[204800];
};

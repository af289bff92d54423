// The sound library on the memory device with its own software mixer, banks
// written for a test, and the stereo output the device has played.
#pragma once

#include "game/audio/snd/snd.h"
#include "tests/game/audio/snd/sndfixture.h"
#include "tools/zantdata/bank_writer.h"

#include <cmath>
#include <string>
#include <vector>

using Samples = std::vector<int16_t>;

inline Samples sine(double frequency, int32_t rate, double amplitude, int32_t frames)
{
    Samples s((size_t)frames);
    for (int32_t i = 0; i < frames; i++)
        s[(size_t)i] = (int16_t)std::lround(amplitude * std::sin(2 * 3.14159265358979323846 * frequency * i / rate));
    return s;
}

// A 16-bit layer of the channels' samples, the extra tags first.
inline BankLayer pcmlayer(const std::vector<Samples> &channels, std::vector<BankTag> extra = {}, int32_t rate = 22050)
{
    static const uint8_t CHANNEL_TAGS[4] = {136, 137, 148, 149};
    BankLayer layer;
    layer.tags = std::move(extra);
    layer.tags.push_back(BANKW_value(132, rate));
    layer.tags.push_back(BANKW_value(130, (int32_t)channels.size()));
    layer.tags.push_back(BANKW_value(133, (int32_t)channels[0].size(), 4));
    for (size_t c = 0; c < channels.size(); c++) {
        layer.tags.push_back(BANKW_channel(CHANNEL_TAGS[c], (int32_t)c));
        std::vector<uint8_t> block;
        for (int16_t v : channels[c]) {
            block.push_back((uint8_t)v);
            block.push_back((uint8_t)((uint16_t)v >> 8));
        }
        layer.channels.push_back(block);
    }
    layer.tags.push_back(BANKW_value(160, 8));
    return layer;
}

// A bank of the samples' layers; a sample without layers is left absent.
inline std::vector<uint8_t> bankof(const std::vector<std::vector<BankLayer>> &samples)
{
    std::vector<BankSample> list(samples.size());
    for (size_t n = 0; n < samples.size(); n++) {
        list[n].present = !samples[n].empty();
        list[n].layers = samples[n];
    }
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(BANKW_write(list, &image, &error)) << error;
    return image;
}

class SoundPlayTest : public SoundLibraryTest {
protected:
    void SetUp() override
    {
        SoundLibraryTest::SetUp();
        SND_usesoftwareset(nullptr);
    }

    // The bank stays with the test, which outlives the library.
    int32_t registerbank(std::vector<uint8_t> image)
    {
        images.push_back(std::move(image));
        int32_t index = -1;
        EXPECT_EQ(SND_bankregister(&index, images.back().data(), (int32_t)images.back().size()), 8);
        return index;
    }

    int32_t play(int32_t bank, int32_t sample, uint8_t pan = 64, uint8_t note = 60, uint8_t velocity = 127)
    {
        SoundPlayParams p;
        SND_defaultparams(&p);
        p.pan = pan;
        p.note = note;
        p.velocity = velocity;
        return SND_playsample(bank, sample, &p);
    }

    // Turns the clock in fills of 10 ms until frames have played.
    void run(int32_t frames)
    {
        int32_t step = SND_options()->rate / 100;
        for (int32_t done = 0; done < frames; done += step)
            turn(step);
    }

    // What the output buffer has played, per side: [0] left (the frames'
    // low halves), [1] right.
    std::vector<Samples> played()
    {
        SndMemBufferInfo info;
        std::vector<Samples> out(2);
        if (!SNDDEV_meminfo(1, &info))
            return out;
        for (int64_t at = 0; at + 4 <= info.keptbytes; at += 4) {
            out[0].push_back((int16_t)(info.kept[at] | info.kept[at + 1] << 8));
            out[1].push_back((int16_t)(info.kept[at + 2] | info.kept[at + 3] << 8));
        }
        return out;
    }

    std::vector<std::vector<uint8_t>> images;
};

// The front end's sound-object hooks heard through SDL audio: SDL's disk
// driver records what the mixer thread hands it, and the click's samples
// must be in the recording.
#include "game/audio/audio.h"

#include "tests/game/audio/audlayer_fixture.h"
#include "tests/support/env_value.h"
#include "tools/zantdata/bank_command.h"
#include "tools/zantdata/wav_file.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

class FrontEndSdl : public AudioLayerTest {};

TEST_F(FrontEndSdl, TheClickComesOutOfSdlAudio)
{
    EnvValue driver("SDL_AUDIODRIVER", "disk");
    std::string raw = folder.file("disk.raw");
    EnvValue file("SDL_DISKAUDIOFILE", raw.c_str());
    EnvValue delay("SDL_DISKAUDIODELAY", "1");
    SNDDEV_use(&SNDDEV_sdl);
    std::vector<uint8_t> bank;
    std::string error;
    std::string manifest = std::string(ZANT_GOLDEN_DIR) + "/../../assets/audio/banks/fesfx.txt";
    ASSERT_TRUE(BANK_buildfile(manifest, &bank, &error)) << error;
    put("data/audio/sndmisc/fesfx.bnk", bank);
    AUD_startsystem();
    ASSERT_EQ(AUD_isstarted(), 1);
    AUD_setoption(AUD_OPT_FRONTEND, 100);
    // The hooks as the front end's sound objects call them.
    ASSERT_EQ(AUD_loadfesfx(), 1);
    EXPECT_EQ(AUD_playfesfx(0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(AUD_playfesfx(5), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    AUD_freefesfx();
    AUD_stopsystem();
    SNDDEV_use(nullptr);

    std::vector<uint8_t> bytes = folder.read("disk.raw");
    ASSERT_GT(bytes.size(), 4000u);
    std::vector<int16_t> left;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        left.push_back((int16_t)(bytes[at] | bytes[at + 1] << 8));
    size_t onset = 0;
    while (onset < left.size() && std::abs(left[onset]) < 1000)
        onset++;
    ASSERT_LT(onset + 1100, left.size()) << "the click is in the recording";
    int32_t peak = 0;
    double energy = 0;
    for (size_t i = onset; i < onset + 1100; i++) {
        peak = std::max(peak, std::abs((int32_t)left[i]));
        energy += (double)left[i] * left[i];
    }
    EXPECT_GT(peak, 3000);
    EXPECT_GT(std::sqrt(energy / 1100), 300.0) << "50 ms of click, not a stray sample";
    // Kept for a person to hear: the recording as a WAV beside the raw bytes.
    WavSound sound;
    sound.rate = 22050;
    sound.channels = {left};
    folder.write("clicks.wav", WAV_encode(sound, 16));
    if (const char *keep = std::getenv("ZANT_KEEP_RECORDING"))
        std::filesystem::copy_file(folder.file("clicks.wav"), keep, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

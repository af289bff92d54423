// The front end's music heard through SDL audio: the music hook as the
// front end calls it plays the playlist's first track, and SDL's disk
// driver records it.
#include "game/audio/music.h"

#include "engine/sys/poll.h"
#include "game/fe/res/feres.h"
#include "tests/game/audio/matchaudio_fixture.h"
#include "tests/support/env_value.h"
#include "tools/zantdata/wav_file.h"

#include <chrono>
#include <thread>

namespace {

class FrontEndMusicSdl : public MatchAudioTest {};

TEST_F(FrontEndMusicSdl, TheFirstTrackComesOutOfSdlAudio)
{
    EnvValue driver("SDL_AUDIODRIVER", "disk");
    std::string raw = folder.file("music.raw");
    EnvValue file("SDL_DISKAUDIOFILE", raw.c_str());
    // The driver's own pace, real time, so that the stream keeps up.
    EnvValue delay("SDL_DISKAUDIODELAY", nullptr);
    SNDDEV_use(&SNDDEV_sdl);
    // One track of a 440 Hz tone for two seconds.
    put("data/audio/music/music.inf", {1, 0, 't', 'u', 'n', 'e', 0, 0, 0, 0});
    put("data/audio/music/tune.str", toneregion(44100));
    start();
    FERES_setHook(0, MUSIC_play);
    FERES_callHook(0);
    ASSERT_EQ(MUSIC_state(), 1);
    // The front end's frames: the manager, the music step and the system
    // poll that feeds the streams, 100 a second.
    for (int i = 0; i < 120; i++) {
        SRM_update();
        MUSIC_update();
        SND_poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FERES_setHook(0, nullptr);
    AUD_stopsystem();
    SNDDEV_use(nullptr);

    std::vector<uint8_t> bytes = folder.read("music.raw");
    std::vector<int16_t> left;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        left.push_back((int16_t)(bytes[at] | bytes[at + 1] << 8));
    size_t onset = 0;
    while (onset < left.size() && std::abs(left[onset]) < 1000)
        onset++;
    ASSERT_LT(onset + 4410, left.size()) << "the track is in the recording";
    // 440 Hz at the output's rate: that many rising zero crossings a second.
    SoundOptions options;
    SND_getoptions(&options);
    size_t span = std::min<size_t>(left.size() - onset, (size_t)options.rate) - 100;
    int32_t crossings = 0;
    for (size_t i = onset + 1; i < onset + span; i++)
        crossings += left[i - 1] < 0 && left[i] >= 0 ? 1 : 0;
    EXPECT_NEAR(crossings * (double)options.rate / (double)span, 440, 10) << options.rate;
    WavSound sound;
    sound.rate = 22050;
    sound.channels = {left};
    folder.write("music.wav", WAV_encode(sound, 16));
    if (const char *keep = std::getenv("ZANT_KEEP_RECORDING"))
        std::filesystem::copy_file(folder.file("music.wav"), keep, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

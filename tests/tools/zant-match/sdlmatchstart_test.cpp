// A match start heard as the game hears it: the built install's match
// sounds loaded by the audio layer on the SDL device, with SDL's disk driver
// recording what the mixer thread hands it. The crowd bed the first resume
// starts and the kick-off whistle must be in the recording.
#include "engine/file/asyncfile.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "engine/timer/timer.h"
#include "game/app/install.h"
#include "game/audio/audio.h"
#include "game/audio/maud/maudstate.h"
#include "game/audio/sfx.h"
#include "game/audio/srm.h"
#include "game/match/settings.h"
#include "platform/audio/snddev.h"
#include "platform/registry/registry.h"
#include "tests/support/env_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

namespace {

TEST(MatchStartSdl, TheCrowdAndTheWhistleComeOutOfSdlAudio)
{
    TempFolder folder;
    std::string raw = folder.file("disk.raw");
    EnvValue driver("SDL_AUDIODRIVER", "disk");
    EnvValue file("SDL_DISKAUDIOFILE", raw.c_str());
    EnvValue delay("SDL_DISKAUDIODELAY", "1");
    // The registry is the test's own: the user's file may lack the language
    // (and must not be rewritten by a test).
    EnvValue user("ZANT_USER_DIR", folder.file("home").c_str());
    MEM_init(64 << 20);
    ASSERT_EQ(FILESYS_init(0, 0, 0), 1);
    ASSERT_TRUE(REGFILE_set("Install Dir", ZANT_INSTALL_DIR));
    ASSERT_TRUE(REGFILE_set("Language", "english"));
    INSTALL_locate();
    ASYNCFILE_init(8, 0);
    TIMER_reset();
    SNDDEV_use(&SNDDEV_sdl);
    AUD_defaults();
    SETTINGS_selectMatchCopy(1);
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    AUD_setheapsize(AUD_HEAPBYTES);
    SRM_init();
    AUD_startsystem();
    ASSERT_EQ(AUD_isstarted(), 1);
    for (int n = 0; n < AUD_OPTIONCOUNT; n++)
        AUD_setoption(n, 100);
    AUD_matchstart();
    ASSERT_TRUE(SFX_isloaded()) << "the match sounds of " << ZANT_INSTALL_DIR;
    // What the cues do at the first resume: the crowd bed at its level, then
    // the referee's whistle.
    MAUD_hookCrowdStart(55);
    MAUD_hookEffect(0, 100);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        AUD_update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    AUD_matchstop();
    SRM_cancelall();
    AUD_stopsystem();
    SRM_shutdown();
    ASYNCFILE_shutdown();
    SNDDEV_use(nullptr);
    FILESYS_shutdown();

    std::ifstream in(raw, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 22050u * 4 / 2) << "half a second recorded";
    double energy = 0;
    int32_t peak = 0;
    size_t n = 0;
    for (size_t at = 0; at + 2 <= bytes.size(); at += 2, n++) {
        int32_t v = (int16_t)(bytes[at] | bytes[at + 1] << 8);
        energy += (double)v * v;
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(std::sqrt(energy / (double)n), 100.0) << "the match start is heard";
    EXPECT_GT(peak, 2000);
}

} // namespace

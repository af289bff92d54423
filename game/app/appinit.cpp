// Application set-up, once per run: settings globals, saves, the network
// layer, the front end's hooks and resources, the input-device manager, both
// random generators and the user configuration, in this order.
#include "game/app/appinit.h"

#include "engine/sys/rand.h"
#include "game/app/appfile.h"
#include "game/app/config.h"
#include "game/audio/audio.h"
#include "game/audio/music.h"
#include "game/comm/netgame.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/res/feres.h"
#include "game/app/ctrl.h"
#include "game/match/settings.h"

#include <ctime>

namespace {

constexpr int32_t PERMANENT_HEAP_BYTES = 1024 * 1024;
constexpr uint32_t RAND_SEED_FACTOR = 89954990u;

} // namespace

void APP_init()
{
    SETTINGS_clearGlobals();
    SAVE_init();
    NETGAME_control(0, nullptr, 0);
    APP_installfilehooks();
    FE_setAudioHook(AUD_setvolume);
    SETTINGS_setDefaultsHook(APP_detailhook);
    FERES_init(PERMANENT_HEAP_BYTES, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
    FE_readPreferences();
    CTRL_command(0, nullptr, 0);
    FE_seedRandom();
    RAND_seed((uint32_t)std::time(nullptr) * RAND_SEED_FACTOR);
    CONFIG_read();
    FERES_setHook(0, MUSIC_play);
    FERES_setHook(1, MUSIC_fadeoutfast);
}

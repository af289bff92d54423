// The preview over the install tree without a window: the engine, the
// install layer and the database started as the game starts them, refz at
// 640 x 480 in 16 bits, and one preview drawn frame by frame into the
// driver's hidden page, as the front end's drawing does.
#include "tools/previewlab/previewrun.h"

#include "engine/debug/print.h"
#include "engine/dtex/dtex.h"
#include "engine/dtex/dtexstate.h"
#include "engine/file/filesys.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/thread/thread.h"
#include "engine/debug/abort.h"
#include "game/app/appfile.h"
#include "game/app/install.h"
#include "game/data/db/kvdb_table.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"
#include "platform/registry/registry.h"
#include "tools/blinthlab/labscenes.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int32_t kHeapBytes = 96 << 20;
constexpr int32_t kBits = 16;
constexpr uint32_t kBackground = 0xFF30405Cu; // a front-end panel's blue

struct Lab {
    bool engine = false;
    bool open = false;
    PreviewLabPlayer player;
};
Lab g_lab;

bool startEngine(std::string *error)
{
    if (g_lab.engine)
        return true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ZANT_CPU_MHZ", "1000", 0);
    PRINT_init();
    DBG_init();
    THREAD_init(0);
    if (MEM_init(kHeapBytes) <= 0 || FILESYS_init(0, 0, 0) != 1) {
        *error = "the engine could not start (memory or files)";
        return false;
    }
    DISPLAY_profile();
    if (!std::filesystem::is_directory(ZANT_INSTALL_DIR)) {
        *error = std::string("no install tree at ") + ZANT_INSTALL_DIR + " (build the project first)";
        return false;
    }
    // A per-user folder of the run's own, whose registry names the install tree.
    char user[] = "/tmp/previewlab-XXXXXX";
    if (!mkdtemp(user)) {
        *error = "cannot make a per-user folder";
        return false;
    }
    setenv("ZANT_USER_DIR", user, 1);
    if (!REGFILE_set("Install Dir", ZANT_INSTALL_DIR) || !REGFILE_set("Language", "english")) {
        *error = "cannot write the run's registry file";
        return false;
    }
    INSTALL_locate();
    APP_installfilehooks();
    FERES_init(0, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
    // The database, so that the preview finds its teams' crests and edits.
    SETTINGS_selectMatchCopy(0);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 0);
    LANG_loadDatabaseFiles(SETTINGS_getLanguage(SETTINGS_get()));
    g_lab.engine = true;
    return true;
}

} // namespace

bool PLAB_open(const PreviewLabPlayer &player, int32_t mode, std::string *error)
{
    if (!startEngine(error))
        return false;
    KvdbTable *edited = KVDB_table(KVDB_EDITEDTEAMS);
    KVDB_remove(edited, (uint32_t)player.player.team);
    if (player.edited) {
        int32_t at = KVDB_insertRecord(edited, (uint32_t)player.player.team);
        if (at < 0) {
            *error = "the edited teams' table is full";
            return false;
        }
        MEM_putle(KVDB_record(edited, at), (uint32_t)player.player.team, 2);
    }
    if (!LAB_open(kBits, error))
        return false;
    DISPLAY_setsize(640, 480, kBits);
    DTEX_reset();
    DTEX_readdriver();
    g_lab.player = player;
    if (!MODEL_create(&player.player, mode)) {
        *error = "the preview could not be built (player models or motions missing from " +
                 std::string(ZANT_INSTALL_DIR) + ")";
        PLAB_close();
        return false;
    }
    g_lab.open = true;
    return true;
}

void PLAB_close()
{
    MODEL_destroy();
    DTEX_reset();
    LAB_close();
    g_lab.open = false;
}

ImagePicture PLAB_frame(int32_t n, const std::vector<PreviewLabChange> &changes)
{
    bool changed = false;
    for (const PreviewLabChange &c : changes) {
        std::string unused;
        if (c.frame == n)
            changed = PLAB_setField(&g_lab.player.player, c.field, c.value, &unused) || changed;
    }
    if (changed)
        MODEL_setPlayer(&g_lab.player.player);
    if (n > 0)
        MODEL_update();
    LAB_clear(kBackground);
    MODEL_draw();
    return LAB_capture();
}

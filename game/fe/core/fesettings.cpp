// The core's settings operations: the game mode, the audio levels handed to
// the shell's hook, the special keys every screen shares, and the text
// colour preferences of "ferpref.txt".
#include "game/fe/core/fe.h"
#include "game/data/db/kvdb_team.h"
#include "game/fe/core/fecore_state.h"

#include "engine/mem/heap.h"
#include "game/app/ctrl.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/data/save/save.h"
#include "game/fe/core/widget.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/text/lang.h"
#include "game/fe/res/feres.h"
#include "game/match/settings.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t FIRST_COMPETITION_MODE = 7;
constexpr int32_t LAST_COMPETITION_MODE = 15;
constexpr int32_t COLOUR_SLOTS = 16;
constexpr int32_t NUMBER_CHARS = 16;
constexpr int32_t CODE_NETLEAVE = 12;
constexpr int32_t CODE_QUIT = 13;
constexpr int32_t CODE_NONE = 11;
constexpr int32_t TEXT_LEAVENETWORK = 1000;
constexpr int32_t CTRL_CLEAROWNER = 9;
constexpr int32_t CTRL_SETOWNER = 10;
constexpr int32_t CTRL_FIRSTPORT = 14;
constexpr int32_t NET_STOPSESSION = 7;
constexpr int32_t NET_HOSTINDEX = 9;
constexpr int32_t NET_AMHOST = 11;
constexpr int32_t NET_INSESSION = 13;
constexpr int32_t FENET_OWNSPORT = 8;
constexpr int32_t FENET_LEFT = 22;
constexpr uint32_t DEFAULTS_NETWORK = 0x10000000;

// One "[colour]" line: four numbers, each truncated to an integer and held
// to a byte, so that 300 cannot spill into the next channel. False when
// fewer than four numbers stand on it.
bool parseColour(const char *line, const char *end, uint32_t *argb)
{
    // Each channel shifts the earlier ones up by a byte, so the first number ends in the top byte:
    // "255,128,0,64" gives 0xFF800040. The result is written only when all four numbers were read.
    uint32_t packed = 0;
    const char *at = line;
    for (int n = 0; n < 4; n++) {
        while (at < end && (*at == ' ' || *at == '\t'))
            at++;
        // One char longer than the digits copied and filled with zeros, so strtod finds a
        // terminator although the file text is only bounded by end.
        char number[NUMBER_CHARS + 1] = {};
        int32_t length = 0;
        while (at < end && *at != ',' && length < NUMBER_CHARS)
            number[length++] = *at++;
        // Characters past the sixteenth are skipped up to the comma, which keeps the next number
        // aligned with its own field.
        while (at < end && *at != ',')
            at++;
        char *stop = nullptr;
        double value = std::strtod(number, &stop);
        // strtod consumed nothing, as with an empty field between two commas.
        if (stop == number)
            return false;
        // The range is tested on the double, before the cast, because converting a value too large
        // for int32_t is undefined. 12.9 gives 12, -4 gives 0 and 300 gives 255.
        int32_t channel = value < 0.0 ? 0 : value > 255.0 ? 255 : (int32_t)value;
        packed = (packed << 8) | (uint32_t)channel;
        // The first three numbers need a comma after them; the fourth may end the line.
        if (n < 3) {
            if (at >= end)
                return false;
            at++;
        }
    }
    *argb = packed;
    return true;
}

// Runs after the session has been stopped, and the defaults chosen depend on whether
// NETGAME_control still reports one. Audio and language are applied after the load step, so they
// follow what the record holds by then.
void restoreSinglePlayer()
{
    SettingsRecord *settings = SETTINGS_get();
    SETTINGS_setDefaults(settings, NETGAME_control(NET_INSESSION, nullptr, 0) ? DEFAULTS_NETWORK : 0);
    SAVE_requestApply();
    SAVE_applySettings();
    SAVE_loadSettings();
    KVDB_resetStats();
    g_core.matchSetup = 0;
    FE_applyAudioSettings(settings);
    KVDB_setLanguage(SETTINGS_getLanguage(settings));
    FE_gotoScreen("matchsel", 0);
}

// Undoes the two things FE_commonScreenMessage set up for a question, the callback and the menu
// owner. Both answer handlers end here whatever the answer, otherwise one port would keep the
// menus.
void answerDone()
{
    MSGBOX_setCallback(nullptr);
    CTRL_command(CTRL_CLEAROWNER, nullptr, 0);
}

} // namespace

// Modes 7 to 15 raise the match setup flag and ask for an apply unless one is already requested.
// Other modes leave the flag as it was; restoreSinglePlayer is what clears it.
void FE_setGameMode(int32_t mode)
{
    SETTINGS_setGameMode(SETTINGS_get(), mode);
    if (mode >= FIRST_COMPETITION_MODE && mode <= LAST_COMPETITION_MODE) {
        if (!SAVE_isApplyRequested())
            SAVE_requestApply();
        g_core.matchSetup = 1;
    }
}

uint16_t FE_matchSetupFlag()
{
    return g_core.matchSetup;
}

void FE_setAudioHook(FeAudioHook hook)
{
    g_core.audiohook = hook;
}

void FE_applyAudioSettings(const SettingsRecord *settings)
{
    if (!settings)
        return;
    // Worked out before the hook test because the widgets need it even when no hook is installed.
    // Levels are scaled by ten, so a setting of 7 is passed as 70, while the sound bank goes
    // unscaled.
    int32_t frontend = SETTINGS_getFrontEndVolume(settings) * 10;
    if (FeAudioHook hook = g_core.audiohook) {
        hook(5, SETTINGS_getVolumeB(settings) * 10);
        hook(0, frontend);
        hook(1, SETTINGS_getMusicVolume(settings) * 10);
        hook(2, SETTINGS_getCommentaryVolume(settings) * 10);
        hook(3, SETTINGS_getEffectsVolume(settings) * 10);
        hook(4, SETTINGS_getSoundBank(settings));
    }
    WIDGET_soundVolume(nullptr, frontend);
}

// Returns 0 for a code it does not handle, and for every code during a match; otherwise it returns
// the code itself. Leaving the network outside a session asks nothing but still counts as handled.
int32_t FE_commonScreenMessage(Screen *screen, int32_t code)
{
    if (g_core.inmatch)
        return 0;
    if (code != CODE_NETLEAVE && code != CODE_QUIT && code != CODE_NONE)
        return 0;
    // Read before the question is put up, since this port becomes the owner below and is compared
    // with the host's index.
    int32_t port = CTRL_command(CTRL_FIRSTPORT, nullptr, 0);
    // The port that asked owns the menus until the question is answered.
    bool asks = code == CODE_QUIT || (code == CODE_NETLEAVE && NETGAME_control(NET_INSESSION, nullptr, 0));
    if (asks && code == CODE_NETLEAVE) {
        MSGBOX_setCallback(FE_leaveNetworkAnswer);
        MSGBOX_show(screen, LANG_text(TEXT_LEAVENETWORK), 1, 0, 0, nullptr, 0);
    } else if (asks) {
        MSGBOX_setCallback(FE_quitAnswer);
        MSGBOX_exitPrompt(screen, 0, nullptr);
    }
    if (asks)
        CTRL_command(CTRL_SETOWNER, nullptr, port);
    // Kept in g_core because the answer arrives later through a callback that receives only the
    // answer; the two answer handlers read these values then.
    g_core.fromHost = port == NETGAME_control(NET_HOSTINDEX, nullptr, 0);
    g_core.ownsPort = FENET_control(FENET_OWNSPORT, nullptr, 0) != 0;
    g_core.amHost = NETGAME_control(NET_AMHOST, nullptr, 0) != 0;
    return code;
}

// Answer 1 means yes. It takes effect only if the question came from the host's port or
// FENET_control reported its own port at that time; in other cases just the question is cleaned
// up.
void FE_leaveNetworkAnswer(int32_t answer)
{
    if (answer == 1 && (g_core.fromHost || g_core.ownsPort)) {
        NETGAME_control(NET_STOPSESSION, nullptr, 0);
        FENET_control(FENET_LEFT, nullptr, 0);
        // Back to a single player's settings, unless this machine stays the
        // one the others join (the multiplayer screen is not built yet).
        if (!g_core.amHost)
            restoreSinglePlayer();
    }
    answerDone();
}

void FE_quitAnswer(int32_t answer)
{
    if (answer == 1) {
        FE_setExitCode(FE_EXIT_QUIT);
        // The setup is put back only when the port that asked to quit was the host's.
        if (g_core.fromHost)
            MSETUP_restoreSetup();
    }
    answerDone();
}

void FE_readPreferenceText(const char *text, int32_t size)
{
    static const char TAG[] = "[colour]";
    const size_t taglength = sizeof TAG - 1;
    int32_t slot = 0;
    // A negative size counts as an empty text. The scan is held by this pointer throughout, so the
    // text needs no terminator.
    const char *end = text + (size > 0 ? size : 0);
    for (const char *line = text; text && line < end;) {
        const char *stop = line;
        while (stop < end && *stop != '\n' && *stop != '\r')
            stop++;
        // The length is tested first so that memcmp stays within the line. The tag must open the
        // line; the empty line found between "\r" and "\n" is too short and is passed over.
        if ((size_t)(stop - line) >= taglength && std::memcmp(line, TAG, taglength) == 0) {
            uint32_t argb = 0;
            // A line that cannot be read keeps its slot's default; the lines
            // after it keep theirs.
            if (slot < COLOUR_SLOTS && parseColour(line + taglength, stop, &argb))
                FEDRAW_setColourSlot(slot, argb >> 24, argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF);
            // Counted even when nothing was stored, so with three tagged lines and an unreadable
            // second one, slots 0 and 2 are set.
            slot++;
        }
        line = stop < end ? stop + 1 : end;
    }
}

void FE_readPreferences()
{
    void *block = FERES_loadFile(FERES_ARTPATH, "ferpref.txt", 0, 0, FERES_PLAIN);
    if (!block)
        return;
    // The colours are handed on as plain numbers, so the block can be freed straight after
    // parsing. If the file cannot be loaded, the colours stay as they are.
    FE_readPreferenceText(static_cast<const char *>(block), MEM_blocksize(block));
    FERES_free(block);
}

void FE_setHomeStadium(SettingsRecord *settings, int32_t team)
{
    constexpr int32_t STADIUMS = 5;
    KvdbTeamRecord record;
    // The record is filled by the last test, so crest is read only after a successful lookup. Mode
    // 2 keeps the stadium it has.
    if (!settings || SETTINGS_getGameMode(settings) == 2 || !KVDB_getTeam(&record, team))
        return;
    // The database keeps the home ground in the crest byte; the match knows five.
    SETTINGS_setStadium(settings, record.crest < STADIUMS ? record.crest : 0);
}

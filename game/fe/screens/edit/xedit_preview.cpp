// The editors' turning player: the description built from the state, and
// the preview object "PLY1", a colour box whose hooks are small adapters
// over the preview's own calls.
#include "game/fe/screens/edit/xedit.h"

#include "game/fe/screens/screenkit.h"
#include "game/match/kit.h"

#include <cstring>

namespace {

// Describes a player in his kit from the shared edit state and hands that description to PLY1 by
// message. XEDIT_initPreview installs the hooks, sends the description and then asks for the load;
// after a change, XEDIT_refreshPreview builds and sends it again. Apart from one empty hook, the
// hooks lead to the MODEL_ calls, or to the table chosen with XEDIT_usePreviewRoutines, which must
// be set before the hooks are installed to take part.
constexpr int32_t MSG_SETDATA = 2000, MSG_SETHOOK = 2001, MSG_QUERYHEAD = 2002;
constexpr int32_t KEEPER_KITWORD = 17;

XeditState &st()
{
    return *XEDIT_state();
}

int32_t previewCreate(void *data, intptr_t viewMode)
{
    return MODEL_create(static_cast<const PreviewPlayer *>(data), (int32_t)viewMode);
}

int32_t previewDestroy(void *, intptr_t)
{
    MODEL_destroy();
    return 0;
}

int32_t previewUpdate(void *, intptr_t)
{
    MODEL_update();
    return 0;
}

int32_t previewNothing(void *, intptr_t)
{
    return 0;
}

int32_t previewChanged(void *data, intptr_t)
{
    MODEL_setPlayer(static_cast<const PreviewPlayer *>(data));
    return 0;
}

int32_t previewHead(void *, intptr_t head)
{
    return MODEL_headExists((int32_t)head) ? 1 : 0;
}

// The routines the editors install on PLY1, by hook slot: the preview's
// own, or those a test puts in their place.
const XeditPreviewRoutines OWN = {previewCreate, previewDestroy, previewUpdate, previewChanged, previewHead};
const XeditPreviewRoutines *g_routines = &OWN;

void looks(XeditPreview &p, const KvdbPlayerRecord &player, uint16_t head, uint8_t number)
{
    p.skin = player.pinfo5;
    p.head = head;
    p.face = player.pinfo8;
    p.hairColour = player.pinfo7;
    p.hairStyle = player.pinfo6;
    p.number = number;
}

void kitFromState(XeditPreview &p)
{
    XeditState &s = st();
    p.kit = (uint8_t)s.styles[s.kit][XEDIT_SHIRT];
    p.shorts = (uint8_t)s.styles[s.kit][XEDIT_SHORTS];
    p.socks = (uint8_t)s.styles[s.kit][XEDIT_SOCKS];
    // The eight colours are laid out as shirt 0 to 2, shorts 3 to 5 and socks 6 and 7; with c = 2
    // the loop fills entries 2 and 5.
    for (int32_t c = 0; c < 3; c++) {
        p.colours[c] = (uint8_t)s.colours[s.kit][XEDIT_SHIRT][c];
        p.colours[3 + c] = (uint8_t)s.colours[s.kit][XEDIT_SHORTS][c];
    }
    p.colours[6] = (uint8_t)s.colours[s.kit][XEDIT_SOCKS][0];
    p.colours[7] = (uint8_t)s.colours[s.kit][XEDIT_SOCKS][1];
}

// Gives the same colour layout as kitFromState, but from raw kit bytes, where each part's colours
// start one byte after its style byte.
void kitFromBytes(XeditPreview &p, const uint8_t *kit)
{
    p.kit = kit[KVDB_KIT_DESIGN];
    p.shorts = kit[KVDB_KIT_SECOND];
    p.socks = kit[KVDB_KIT_STYLE];
    for (int32_t c = 0; c < 3; c++) {
        p.colours[c] = kit[KVDB_KIT_DESIGN + 1 + c];
        p.colours[3 + c] = kit[KVDB_KIT_SECOND + 1 + c];
    }
    p.colours[6] = kit[KVDB_KIT_STYLE + 1];
    p.colours[7] = kit[KVDB_KIT_STYLE + 2];
}

// The goalkeeper wears the kit the match's kit choice gives his team.
void keeperKit(XeditPreview &p, const KvdbTeamRecord &team)
{
    KitTeam side{};
    KIT_teamFromRecord(&team, &side);
    KitRecord kit0{}, kit1{}, keeper0{}, keeper1{}, referee{};
    // The same team stands on both sides and only keeper0 is read afterwards; the other records
    // just take the call's output.
    KIT_chooseMatchKits(0, &side, &side, &kit0, &kit1, &keeper0, &keeper1, &referee);
    p.kit = (uint8_t)keeper0.words[KEEPER_KITWORD];
    p.shorts = 0;
    p.socks = 0;
    for (int32_t c = 0; c < 8; c++)
        p.colours[c] = (uint8_t)keeper0.words[3 + c];
}

} // namespace

void XEDIT_buildPreview()
{
    XeditState &s = st();
    XeditPreview &p = s.preview;
    // Cleared first so that nothing of the previous description survives: in team mode, a player
    // who is unset or not found leaves compare and the looks at their defaults.
    p = XeditPreview{};
    p.team = (int32_t)s.currentTeam;
    if (s.mode == XEDIT_TEAMMODE) {
        p.away = (int32_t)s.kit;
        kitFromState(p);
        KvdbPlayerRecord player{};
        if (s.currentPlayer && KVDB_getTeamPlayer(&player, (int32_t)s.currentPlayer, (int32_t)s.currentTeam)) {
            p.compare = (int32_t)s.currentPlayer;
            looks(p, player, player.pinfo9, s.team.isClub ? player.clubNumber : player.nationalNumber);
        }
        return;
    }
    // Reads into the shared s.team, not a local copy, so isClub and kit1 below are those of
    // currentTeam.
    KVDB_getTeam(&s.team, (int32_t)s.currentTeam);
    bool club = s.team.isClub != 0;
    p.compare = (int32_t)s.currentPlayer;
    // Position 0 is the goalkeeper; the club or national position counts, depending on the team's
    // type.
    p.keeper = (club ? s.player.clubPosition : s.player.nationalPosition) == 0;
    if (p.keeper)
        keeperKit(p, s.team);
    else
        kitFromBytes(p, s.team.kit1);
    // The head comes from headValue, not from the record as in team mode, so a head being tried
    // out shows.
    looks(p, s.player, s.headValue, club ? s.player.clubNumber : s.player.nationalNumber);
}

void XEDIT_refreshPreview(Screen *screen)
{
    XEDIT_buildPreview();
    SCREENKIT_send(screen, FEID("PLY1"), MSG_SETDATA, (intptr_t)&st().preview);
}

void XEDIT_setPreviewHook(Screen *screen, int32_t slot, int32_t (*hook)(void *data, intptr_t value))
{
    SCREENKIT_send(screen, FEID("PLY1"), MSG_SETHOOK, (intptr_t)hook, slot);
}

void XEDIT_installHeadHook(Screen *screen)
{
    XEDIT_setPreviewHook(screen, 6, g_routines->head);
}

void XEDIT_installPreviewHooks(Screen *screen)
{
    XEDIT_setPreviewHook(screen, 0, g_routines->create);
    XEDIT_setPreviewHook(screen, 1, g_routines->destroy);
    XEDIT_setPreviewHook(screen, 2, g_routines->update);
    // Slot 3 gets the empty hook whichever routine table is in use, and slot 4 is not set here.
    XEDIT_setPreviewHook(screen, 3, previewNothing);
    XEDIT_setPreviewHook(screen, 5, g_routines->changed);
    XEDIT_installHeadHook(screen);
}

void XEDIT_initPreview(Screen *screen)
{
    XEDIT_installPreviewHooks(screen);
    XEDIT_refreshPreview(screen);
    SCREENKIT_send(screen, FEID("PLY1"), OMSG_LOAD, 0, st().mode == XEDIT_PLAYERMODE ? 1 : 0);
}

bool XEDIT_headExists(Screen *screen, int32_t head)
{
    return SCREENKIT_send(screen, FEID("PLY1"), MSG_QUERYHEAD, 0, head) != 0;
}

void XEDIT_usePreviewRoutines(const XeditPreviewRoutines *routines)
{
    // Keeps the pointer, so the table must stay alive while in use. Hooks already sent to PLY1
    // stay as they are until they are installed again.
    g_routines = routines ? routines : &OWN;
}

// The team-management family's context: which team is edited and in which
// mode, who set it up and releases it, the way out of every screen and the
// small texts the family and its neighbours share.
#include "game/fe/screens/tmgmt.h"
#include "game/fe/screens/tmgmt/tmedit.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"

#include "game/app/ctrl.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/data/fetm/fetm.h"
#include "game/data/tourn/tourn_record.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/controller.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/teamsel.h"
#include "game/fe/screens/tmlist.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"
#include "game/match/team/lineup.h"

#include <cstring>

// Keeps the single context that the team-management screens work on and routes their reads and
// writes to the squad table in the front end or to the live side in a match. The context's team is
// a database id in the first case and side 0 or 1 in the second, so it means nothing without
// inMatch. TMGMT_prepare and TMGMT_beginMatch either continue the current edit or start one
// through begin. TMGMT_leave settles pending changes before the way back to the main screen, and
// TMGMT_release drops the edit record unless that switch is under way.
const char *const TeamMgmtScreenRows[2][6] = {
    {"tmmain", "tmform", "tmpositn", "tmstrat", "tmkick", "tmstart"},
    {"pmmain", "pmform", "positdoesntexist", "pmstrat", "pmkick", "pmsubs"},
};

namespace {

// Indexed by TMGMT_setExitScreen; the first and last entries are null, so 0 and 6 name no screen.
constexpr const char *EXIT_SCREENS[] = {nullptr, "pmformes", "pmposmes", "pmstrmes", "pmkicmes", "pmsubmes", nullptr};
constexpr int32_t POSITION_TEXTS[] = {5845, 5548, 6047, 5855, 5864, 5846, 6048, 6049, 6050, 6051,
                                      5863, 5869, 5854, 6052, 6053, 5859, 5868, 5853, 6054};
constexpr int32_t ATTRIBUTES_OUTFIELD[] = {6065, 6003, 5949, 5951, 5957, 5953, 5955, 5960};
// The first five headings match the outfield list; the last three differ.
constexpr int32_t ATTRIBUTES_KEEPER[] = {6065, 6003, 5949, 5951, 5957, 5961, 5964, 5967};
constexpr int32_t TEXT_TABLEFULL = 1189;
constexpr int32_t OMSG_OVERLAY = OMSG_SUSPEND;
constexpr uint32_t OVERLAY_IDS[] = {FEID("HI01"), FEID("HI02"), FEID("HI03"), FEID("HI04"),
                                    FEID("LYD3"), FEID("WREC"), FEID("WAIT")};
constexpr int32_t CTRL_OWNERPORT = 11;
constexpr int32_t CTRL_SPECIALPORT = 14;
constexpr intptr_t CODE_PAUSE = 1;
// Game modes whose user team is the cup's.
constexpr int32_t FIRST_COMPMODE = 7, LAST_COMPMODE = 15;

TeamMgmtContext g_context;
KvdbTeamRecord g_teamRecord;

uint32_t userTeam()
{
    int32_t mode = SETTINGS_getGameMode(SETTINGS_get());
    // In modes 7 to 15 the first competition's first user team is edited. With no cup, or no user
    // team in it, the match set-up decides instead.
    if (mode >= FIRST_COMPMODE && mode <= LAST_COMPMODE && FETM_hasCup()) {
        const CompetitionRecord &comp = FETM_getCup()->competitions[0];
        if (comp.userTeamCount)
            return comp.userTeams[0];
    }
    // Before any team was chosen the set-up holds none (0 or 0xFFFF): the
    // front end's default pair stands in, as on the customise menu.
    if ((int16_t)MSETUP_getTeam(0) < 1)
        TEAMSEL_defaultTeams();
    return (uint32_t)MSETUP_getTeam(0);
}

// Starts an edit from scratch on tactic set 0. The record must be created, with its mode, before
// TMEDIT_load, which looks at inMatch to choose where the sheet comes from.
void begin(uint32_t inMatch, uint32_t team)
{
    TeamMgmtContext &c = g_context;
    TMLIST_free(c.list);
    c.list = nullptr;
    c.inMatch = inMatch;
    c.team = team;
    c.tacticSet = 0;
    c.lock = c.overlay = 0;
    c.changed = 0;
    c.leaving = 0;
    TMEDIT_create(inMatch);
    TMEDIT_load(team, c.tacticSet, nullptr, nullptr);
}

} // namespace

TeamMgmtContext *TMGMT_context()
{
    return &g_context;
}

const char *TMGMT_screenName(int32_t column)
{
    // The row follows the context's own mode, not FE_isInMatch; column 1 is tmform in the front
    // end and pmform in a match.
    return TeamMgmtScreenRows[g_context.inMatch ? 1 : 0][column];
}

void TMGMT_clearConfirmFlag()
{
    // The edit record is left as it is. If it still carries its match mark, the next TMGMT_prepare
    // sees that and begins again.
    g_context.inMatch = 0;
}

void TMGMT_prepare(Screen *screen)
{
    if (FE_isInMatch())
        return;
    // A record left from a match, or made for another team, is not this one.
    uint32_t team = userTeam();
    const TeamEditRecord *record = TMEDIT_get();
    // The same team in the same mode keeps its record, so unsaved edits survive a move between the
    // family's screens.
    if (record && !record->inMatch && !g_context.inMatch && g_context.team == team)
        return;
    (void)screen;
    begin(0, team);
}

void TMGMT_beginMatch(int32_t fresh)
{
    const TeamEditRecord *record = TMEDIT_get();
    // Unless a fresh start is asked for, an edit already open in the match goes on with its
    // changes.
    if (!fresh && record && record->inMatch && g_context.inMatch)
        return;
    int32_t side = CONTROLLER_columnSide(CTRL_command(CTRL_OWNERPORT, nullptr, 0));
    begin(1, side == 1 ? 1u : 0u);
}

void TMGMT_release(Screen *screen)
{
    (void)screen;
    TeamMgmtContext &c = g_context;
    // TMGMT_goMain sets this flag, so leaving for the main screen does not free the record and
    // list.
    if (c.leaving)
        return;
    if (c.inMatch && c.overlay) {
        if (FrontEndObject *pointer = SCREEN_mousePointer())
            FEOBJ_send(pointer, OMSG_OVERLAY, 0, 0);
    }
    c.changed = 0;
    TMEDIT_free();
    TMLIST_free(c.list);
    c.list = nullptr;
}

void TMGMT_setChanged(uint32_t flag)
{
    g_context.changed = flag;
}

uint32_t TMGMT_isChanged()
{
    return g_context.changed;
}

void TMGMT_setExitScreen(int32_t index)
{
    bool known = index >= 0 && index < (int32_t)(sizeof EXIT_SCREENS / sizeof EXIT_SCREENS[0]);
    // Index 1 gives pmformes in a match. In the front end, or for an index out of range, the name
    // is null.
    g_context.exitScreen = g_context.inMatch && known ? EXIT_SCREENS[index] : nullptr;
}

void TMGMT_readSheet(TeamSheet *sheet)
{
    TeamMgmtContext &c = g_context;
    if (!c.inMatch) {
        KVDB_getSquad(sheet, (int32_t)c.team, 0);
        return;
    }
    if (MatchTeam *team = MATCH_getTeam(c.team))
        LINEUP_getTeamSheet(reinterpret_cast<uint8_t *>(sheet), team);
    // In a match the sheet's team id becomes the side number. If the side has no team, this is the
    // one field written and the rest stays as the caller passed it.
    sheet->teamId = (uint16_t)c.team;
}

void TMGMT_writeSheet(TeamSheet *sheet)
{
    TeamMgmtContext &c = g_context;
    if (!c.inMatch) {
        KVDB_storeSquad(sheet, (int32_t)c.team);
        return;
    }
    if (MatchTeam *team = MATCH_getTeam(c.team))
        LINEUP_applyTeamSheet(reinterpret_cast<uint8_t *>(sheet), team);
}

const KvdbTeamRecord *TMGMT_teamRecord()
{
    if (g_context.inMatch) {
        const MatchTeamSetup *side = MSETUP_getSide((int32_t)g_context.team);
        return side ? side->teamRecord : nullptr;
    }
    // The front-end result points into one static record, so the next call overwrites it. In a
    // match the pointer is to the set-up's own record.
    std::memset(&g_teamRecord, 0, sizeof g_teamRecord);
    return KVDB_getTeam(&g_teamRecord, (int32_t)g_context.team) ? &g_teamRecord : nullptr;
}

TacticSet &TMGMT_activeSet(TeamSheet *sheet)
{
    // The modulo keeps the index inside the sheet. The reference points into the caller's sheet
    // and lives no longer than it does.
    return sheet->tacticSets[g_context.tacticSet % SHEET_SETCOUNT];
}

void TMGMT_goMain()
{
    // Must be set before the screen change, so that a TMGMT_release made during the switch returns
    // early.
    g_context.leaving = 1;
    FE_gotoScreen(TMGMT_screenName(TMGMT_MAIN), 0);
}

void TMGMT_leave(Screen *screen)
{
    TeamMgmtContext &c = g_context;
    if (!c.inMatch && screen && (std::strcmp(screen->name, "tmform") == 0 || std::strcmp(screen->name, "pmform") == 0)) {
        // The diagram's own clamping may have moved tactic set 0's players
        // although its formation and line styles are as they were: they
        // go back where they stood when the screen was entered.
        TeamSheet fresh{};
        KVDB_getSquad(&fresh, (int32_t)c.team, 0);
        const uint8_t *f = reinterpret_cast<const uint8_t *>(&fresh);
        const uint8_t *e = reinterpret_cast<const uint8_t *>(&c.entry);
        // Acts when the stored sheet differs from the entry copy but bytes 17 to 30 are equal.
        // Bytes 32 to 127 are then put back from the entry copy. The offsets depend on the layout
        // of TeamSheet and must move with it.
        if (std::memcmp(f, e, sizeof fresh) != 0 && std::memcmp(f + 17, e + 17, 14) == 0) {
            std::memcpy(reinterpret_cast<uint8_t *>(&fresh) + 32, e + 32, 96);
            c.changed = 1;
            KVDB_storeSquad(&fresh, (int32_t)c.team);
        }
    }
    int32_t room = 0;
    TMEDIT_changes(&room, nullptr);
    bool changed = c.changed != 0;
    if (changed) {
        // A negative room means the squad table cannot take another row for this team. Otherwise,
        // and in any match, the screen is sent the keep answer with value 1 directly.
        if (room >= 0 || c.inMatch)
            SCREEN_send(screen, SMSG_ANSWER, TMGMT_TAGKEEP, 1);
        else
            MSGBOX_show(screen, LANG_text(TEXT_TABLEFULL), 0, 0, TMGMT_TAGFULL, c.exitScreen, (int32_t)c.overlay);
    }
    if (!c.inMatch)
        KVDB_commitTable(KVDB_table(KVDB_SQUADS));
    // With changes pending the screen is not switched here; the answer or the message box comes
    // first.
    if (!changed)
        TMGMT_goMain();
}

void TMGMT_showMatchOverlay(Screen *screen, uint32_t show)
{
    // The broadcast goes out before the listed objects get their own message. Hiding needs no
    // broadcast.
    if (show)
        SCREEN_send(screen, SMSG_BROADCAST, 0, 1);
    for (uint32_t id : OVERLAY_IDS)
        SCREENKIT_send(screen, id, show ? OMSG_OVERLAY : OMSG_HIDE);
}

const char16_t *TMGMT_positionName(uint32_t code)
{
    // The code is unsigned, so a negative value passed in becomes very large and also gives the
    // empty text.
    return code < sizeof POSITION_TEXTS / sizeof POSITION_TEXTS[0] ? LANG_text(POSITION_TEXTS[code]) : u"";
}

void TMGMT_fillAttributeList(Screen *screen, uint32_t listBoxId, int32_t variant)
{
    FrontEndObject *list = FEOBJ_findChild(screen, listBoxId);
    if (!list)
        return;
    // Emptied first, or a second call would add eight more rows below the old ones.
    FEOBJ_send(list, LIST_EMPTY, 0, 0);
    for (int32_t text : variant == 1 ? ATTRIBUTES_KEEPER : ATTRIBUTES_OUTFIELD)
        FEOBJ_send(list, LIST_APPEND, (intptr_t)LANG_text(text), 0);
    FEOBJ_send(list, LIST_SELECT, 0, 0);
}

void TMGMT_navExit(Screen *screen)
{
    MSGBOX_exitPrompt(screen, TMGMT_TAGEXIT, g_context.exitScreen);
}

int32_t TMGMT_special(Screen *screen, intptr_t code)
{
    if (!FE_isInMatch())
        return FE_commonScreenMessage(screen, (int32_t)code);
    // In a match a pause counts when it comes from the port that owns the menu; other codes and
    // ports are swallowed, as the result is 1 either way.
    if (code == CODE_PAUSE && CTRL_command(CTRL_SPECIALPORT, nullptr, 0) == CTRL_command(CTRL_OWNERPORT, nullptr, 0))
        TMGMT_leave(screen);
    return 1;
}

// The array reference takes exactly four characters and the terminator, so a literal of another
// length does not compile.
bool TMGMT_isId(intptr_t object, const char (&id)[5])
{
    return SCREENKIT_objectId(object) == FEID(id);
}

void TMGMT_fillSets(Screen *screen, int32_t text)
{
    FrontEndObject *sets = FEOBJ_findChild(screen, FEID("IGMS"));
    if (!sets)
        return;
    FEOBJ_send(sets, LIST_EMPTY, 0, 0);
    char16_t row[64];
    // Rows are numbered from 1 while tacticSet counts from 0: set 0 is shown as 1.
    for (int32_t n = 1; n <= SHEET_SETCOUNT; n++)
        FEOBJ_send(sets, LIST_APPEND, (intptr_t)SCREENKIT_formatNumber(LANG_text(text), n, row, 64), 0);
    // Refilling loses the selection, so the row of the set being edited is chosen again.
    FEOBJ_send(sets, LIST_SELECT, 0, (intptr_t)g_context.tacticSet);
}

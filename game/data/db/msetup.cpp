// The match set-up's state: the sides' teams and leagues with their names,
// the preferred team, the rebuild requests, and the team ratings and names
// the team screens show.
#include "game/data/db/msetup.h"

#include "engine/mem/heap.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_text.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/screens/tmgmt.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

constexpr uint32_t NETWORK_DEFAULTS = 0x10000000;
constexpr int32_t NET_INSESSION = 13;
constexpr int32_t FLAG_REDRAW = 513;
constexpr int32_t FLAG_SHOW = 512;

constexpr uint32_t code(char a, char b, char c, char d)
{
    // The first letter lands in the top byte, so 'FLG1' is 0x464C4731.
    return (uint32_t)a << 24 | (uint32_t)b << 16 | (uint32_t)c << 8 | (uint32_t)d;
}
constexpr uint32_t FLAG_OBJECTS[2] = {code('F', 'L', 'G', '1'), code('F', 'L', 'G', '2')};

// The one set-up state. MSETUP_getState hands out a pointer to it, so callers can change it
// without the setters' side checks.
MsetupState g_setup;

bool validSide(int32_t side)
{
    return side == 0 || side == 1;
}

// The team's record: from the database, or while the front end runs as the
// in-match menus from the match's side record the id numbers (only sides 0
// and 1 exist; any other id is an unknown team).
bool teamRecord(int32_t teamId, KvdbTeamRecord *out)
{
    // Cleared first so that a failed match lookup leaves an empty name and zero values, which
    // nameSide relies on.
    std::memset(out, 0, sizeof *out);
    if (!FE_isInMatch())
        return KVDB_getTeam(out, teamId) != 0;
    // MSETUP_getSide keeps just the lowest bit of its argument, so without this test id 2 would be
    // answered with side 0.
    const MatchTeamSetup *side = validSide(teamId) ? MSETUP_getSide(teamId) : nullptr;
    if (!side || !side->teamRecord)
        return false;
    *out = *side->teamRecord;
    return true;
}

void nameSide(int32_t side, int32_t teamId)
{
    KvdbTeamRecord team;
    // The result is not needed, as an unknown team leaves an empty name. Both team pairs of the
    // state are named through here, so the name is that of whichever was set last.
    teamRecord(teamId, &team);
    std::memset(g_setup.sideNames[side], 0, sizeof g_setup.sideNames[side]);
    // Takes 31 characters and the terminator, 32 of the 64 units; the rest stay cleared.
    KVDB_copyText(g_setup.sideNames[side], team.name, MSETUP_NAMECHARS + 1);
    if (side == 0)
        g_setup.sideCrest = team.crest;
}

int32_t percent(uint32_t sixteenths)
{
    // The steps below stretch 30-100 percent to 0-100. 12 sixteenths are 75, then 100 - 2500 / 70
    // = 65 with the division cut toward 0; 17 are 106, then 108, held to 100.
    int32_t scaled = (int32_t)(sixteenths * 100 / 16);
    // Low ratings give 1 and not 0, which MSETUP_getTeamRatings uses for an unknown team: 4
    // sixteenths are 25, so 1.
    if (scaled < 30)
        return 1;
    int32_t value = 100 + ((scaled - 100) * 100) / 70;
    return value > 100 ? 100 : value;
}

int32_t textWidth(const char16_t *text)
{
    int32_t width = 0;
    FEDRAW_measureText(text, nullptr, nullptr, &width, nullptr);
    return width;
}

} // namespace

MsetupState *MSETUP_getState()
{
    return &g_setup;
}

void MSETUP_setTeam(int32_t side, int32_t teamId)
{
    if (!validSide(side))
        return;
    // The state keeps 16 bits of the id, while nameSide looks up the full one.
    g_setup.teamIds[side] = (uint16_t)teamId;
    nameSide(side, teamId);
}

void MSETUP_setLeague(int32_t side, int32_t leagueId)
{
    if (validSide(side))
        g_setup.leagueIds[side] = (uint16_t)leagueId;
}

int32_t MSETUP_getTeam(int32_t side)
{
    return validSide(side) ? g_setup.teamIds[side] : 0;
}

int32_t MSETUP_getLeague(int32_t side)
{
    return validSide(side) ? g_setup.leagueIds[side] : 0;
}

void MSETUP_setAltTeam(int32_t side, int32_t teamId)
{
    if (!validSide(side))
        return;
    g_setup.altTeamIds[side] = (uint16_t)teamId;
    nameSide(side, teamId);
}

void MSETUP_setAltLeague(int32_t side, int32_t leagueId)
{
    if (validSide(side))
        g_setup.altLeagueIds[side] = (uint16_t)leagueId;
}

int32_t MSETUP_getAltTeam(int32_t side)
{
    return validSide(side) ? g_setup.altTeamIds[side] : 0;
}

int32_t MSETUP_getAltLeague(int32_t side)
{
    return validSide(side) ? g_setup.altLeagueIds[side] : 0;
}

const char16_t *MSETUP_getSideName(int32_t side)
{
    // The pointer leads into the state, so the text changes with the next team set on that side.
    return validSide(side) ? g_setup.sideNames[side] : u"";
}

void MSETUP_setPreferredTeam(int32_t leagueId, int32_t teamId)
{
    g_setup.preferredLeague = (uint16_t)leagueId;
    g_setup.preferredTeam = (uint16_t)teamId;
}

int32_t MSETUP_getPreferredLeague()
{
    return g_setup.preferredLeague;
}

int32_t MSETUP_getPreferredTeam()
{
    return g_setup.preferredTeam;
}

void MSETUP_setRegionText(int32_t textId)
{
    g_setup.regionText = (uint16_t)textId;
}

int32_t MSETUP_getRegionText()
{
    return g_setup.regionText;
}

int32_t MSETUP_getSpareWord1()
{
    return g_setup.spareWords[0];
}

int32_t MSETUP_getSpareWord2()
{
    return g_setup.spareWords[1];
}

void MSETUP_setSpareWords(int32_t first, int32_t second)
{
    g_setup.spareWords[0] = (uint16_t)first;
    g_setup.spareWords[1] = (uint16_t)second;
}

void MSETUP_setRestoreFlag(uint32_t value)
{
    g_setup.restoreFlag = value;
}

uint32_t MSETUP_getRestoreFlag()
{
    return g_setup.restoreFlag;
}

void MSETUP_restoreSetup()
{
    if (!g_setup.restoreRequest && !SAVE_isApplyRequested() && !g_setup.restoreFlag)
        return;
    SettingsRecord *settings = SETTINGS_get();
    // Defaults go in first and the saved settings over them; the other way round would wipe the
    // saved choices.
    SETTINGS_setDefaults(settings, NETGAME_control(NET_INSESSION, nullptr, 0) ? NETWORK_DEFAULTS : 0);
    SAVE_applySettings();
    KVDB_resetStats();
    TMGMT_clearConfirmFlag();
    g_setup.restoreRequest = 0;
    FE_applyAudioSettings(SETTINGS_get());
    // The language is read after the saves were applied, so that the database follows the user's
    // choice.
    KVDB_setLanguage(SETTINGS_getLanguage(SETTINGS_get()));
    g_setup.restoreFlag = 0;
}

void MSETUP_getTeamRatings(int32_t teamId, int32_t *overall, int32_t *out2, int32_t *out3, int32_t *out4,
                           int32_t *out5)
{
    KvdbTeamRecord team;
    bool known = teamRecord(teamId, &team);
    const uint32_t values[5] = {team.overallRating, team.lineRatings[3], team.lineRatings[0], team.lineRatings[2],
                                team.lineRatings[1]};
    int32_t *outs[5] = {overall, out2, out3, out4, out5};
    for (int32_t i = 0; i < 5; i++) {
        // A null output is skipped, so callers can ask for single ratings.
        if (outs[i])
            *outs[i] = known ? percent(values[i]) : 0;
    }
}

const char16_t *MSETUP_fitTeamName(const KvdbTeamRecord *team, int32_t maxWidth)
{
    if (!team)
        return u"";
    if (textWidth(team->name) <= maxWidth)
        return team->name;
    if (textWidth(team->shortName) <= maxWidth)
        return team->shortName;
    // This one is not measured and may still be wider than maxWidth. Like the other names it
    // points into the caller's record and lasts as long as that does.
    return team->abbreviation;
}

void MSETUP_refreshFlags(Screen *screen)
{
    for (uint32_t id : FLAG_OBJECTS) {
        if (FrontEndObject *flag = FEOBJ_findChild(screen, id)) {
            FEOBJ_send(flag, FLAG_REDRAW, 0, 0);
            FEOBJ_send(flag, FLAG_SHOW, 0, 0);
        }
    }
}

void MSETUP_freeBuffers()
{
    // The loop variable refers to the state's own pointer, so clearing it makes a second call free
    // nothing.
    for (void *&buffer : g_setup.buffers) {
        if (buffer)
            MEM_free(buffer);
        buffer = nullptr;
    }
}

uint32_t MSETUP_testFlags(uint32_t mask)
{
    // Gives the matching bits themselves, not 1: flags of 6 tested with 4 give 4.
    return g_setup.setupFlags & mask;
}

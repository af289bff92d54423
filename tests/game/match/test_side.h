// A side record built in code for the match's tests: the team record, the
// squad's player records and entries and a team sheet laid out from three
// tactic sets, with squad player k on the k-th used lane of set 0, filled
// by name as the match reads them.
#pragma once

#include "game/data/db/msetup.h"
#include "game/match/team.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"
#include "game/match/teamsheet.h"

#include <cstring>

struct TestSquadPlayer {
    uint16_t id;
    uint8_t positionClass;
    uint8_t rating;
    uint8_t profile;
    uint8_t injured;
    uint16_t sceneWord;
    uint8_t skills[TEAM_SKILLS]; // a1-a12
};

struct TestTacticSet {
    uint8_t descriptor[4];
    uint8_t keeperFlag;
    uint8_t rows[3];
    uint8_t mentality;
    uint8_t settings[5]; // style, setting1-4
};

struct TestTeam {
    uint16_t id;
    uint8_t formationCode;
    uint8_t squadSize;
    TestTacticSet sets[SHEET_SETCOUNT];
    uint16_t takers[SHEET_TAKERCOUNT];
    TestSquadPlayer players[MATCH_SQUAD];
};

// The test club: squad player k has id 101 + k, class k % 19, rating 50 + k,
// profile k % 4, skills k % 7, 1, 2, ... (a1 first); player 2 has the scene
// word 120 and player 5 is injured. Set 0 is a 4-4-2 (rows 2, 4, 1), set 1 a
// 3-5-2 (rows 1, 9, 2), set 2 a 0-5-4-1 (rows 5, 4, 0) without goalkeeper.
inline TestTeam testClub(uint16_t id = 7, uint8_t squadSize = 16)
{
    TestTeam t = {};
    t.id = id;
    t.formationCode = 2;
    t.squadSize = squadSize;
    t.sets[0] = {{1, 4, 4, 2}, 1, {2, 4, 1}, 2, {1, 2, 3, 0, 1}};
    t.sets[1] = {{1, 3, 5, 2}, 1, {1, 9, 2}, 3, {0, 0, 0, 0, 0}};
    t.sets[2] = {{0, 5, 4, 1}, 0, {5, 4, 0}, 0, {4, 2, 3, 1, 3}};
    const uint16_t takers[SHEET_TAKERCOUNT] = {102, 103, 104, 105, 255, 106, 107, 108, 109};
    std::memcpy(t.takers, takers, sizeof takers);
    const uint8_t skills[TEAM_SKILLS] = {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4};
    for (int32_t k = 0; k < squadSize; k++) {
        TestSquadPlayer &p = t.players[k];
        p.id = (uint16_t)(101 + k);
        p.positionClass = (uint8_t)(k % 19);
        p.rating = (uint8_t)(50 + k);
        p.profile = (uint8_t)(k % 4);
        p.injured = k == 5;
        p.sceneWord = k == 2 ? 120 : 0;
        std::memcpy(p.skills, skills, sizeof skills);
        p.skills[0] = (uint8_t)(k % 7);
    }
    return t;
}

// The side's records, as the match set-up points at them.
struct TestSideRecords {
    KvdbTeamRecord team;
    TeamSheet sheet;
    KvdbPlayerRecord players[MATCH_SQUAD];
    KvdbStatsRecord entries[MATCH_SQUAD];
};

inline TestSideRecords &testSideRecords(uint32_t side)
{
    static TestSideRecords records[2];
    return records[side & 1];
}

inline void layOutTestSheet(TeamSheet *sheet, const TestTeam &t)
{
    std::memset(sheet, 0, sizeof *sheet);
    sheet->teamId = t.id;
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++) {
        const TestTacticSet &from = t.sets[s];
        TacticSet &set = sheet->tacticSets[s];
        uint8_t *bytes = reinterpret_cast<uint8_t *>(&set);
        std::memcpy(bytes, from.settings, 5);
        std::memcpy(set.lineCounts, from.descriptor, 4);
        set.hasKeeper = from.keeperFlag;
        std::memcpy(set.lineShapes, from.rows, 3);
        FORM_resolveUnits(&set.hasKeeper, set.units);
        LINEUP_flagLanes(bytes, set.lineCounts);
        LINEUP_numberSet(bytes, (uint32_t)(from.descriptor[0] + from.descriptor[1] + from.descriptor[2] +
                                           from.descriptor[3]));
        set.mentality = from.mentality;
    }
    const uint8_t *d0 = t.sets[0].descriptor;
    sheet->lineupSize = (uint8_t)(d0[0] + d0[1] + d0[2] + d0[3]);
    int32_t k = 0;
    for (LaneEntry &lane : sheet->tacticSets[0].slots)
        if (lane.used && k < t.squadSize)
            lane.playerId = t.players[k++].id;
    std::memcpy(sheet->takers, t.takers, sizeof t.takers);
}

// The side's record of the match set-up from the team: eleven on the pitch,
// the result thresholds -1.
inline void installTestSide(uint32_t side, const TestTeam &t)
{
    TestSideRecords &r = testSideRecords(side);
    std::memset(&r, 0, sizeof r);
    MatchTeamSetup *setup = MSETUP_getSide((int32_t)side);
    std::memset(setup, 0, sizeof *setup);
    r.team.id = t.id;
    r.team.formationFamily = t.formationCode;
    layOutTestSheet(&r.sheet, t);
    for (int32_t k = 0; k < t.squadSize; k++) {
        const TestSquadPlayer &p = t.players[k];
        KvdbPlayerRecord &player = r.players[k];
        player.id = p.id;
        player.clubPosition = p.positionClass;
        player.selectionWeight = p.rating;
        player.pinfo4 = p.profile;
        player.pinfo10 = p.sceneWord;
        std::memcpy(player.attributes, p.skills, TEAM_SKILLS);
        r.entries[k].playerId = p.id;
        r.entries[k].teamId = t.id;
        r.entries[k].injury = p.injured;
        setup->squadPlayers[k] = &player;
        setup->squadStatus[k] = &r.entries[k];
    }
    setup->teamRecord = &r.team;
    setup->sheet = &r.sheet;
    setup->squadCount = t.squadSize;
    setup->onPitch = MATCH_TEAM_PLAYERS;
    setup->trailerThreshold = setup->levelThreshold = setup->leaderThreshold = -1;
}

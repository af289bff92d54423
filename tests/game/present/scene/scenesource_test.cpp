// The scene source from the match set-up: the kit choice's records for two
// clubs whose home kits clash, a player's looks from his database record,
// and the assistants as the officials' module moves them, tick by tick.
#include "game/present/scene/scenesource.h"

#include "game/match/kit.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/snapshot.h"
#include "game/present/scene/snapshotsource.h"
#include "game/present/world.h"
#include "tests/game/match/referee/referee_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A club whose two kits are a shirt colour each, the rest of the record zero.
KvdbTeamRecord club(uint16_t id, uint8_t home, uint8_t away)
{
    KvdbTeamRecord r{};
    r.id = id;
    r.crest = 1;
    r.kit1[KVDB_KIT_DESIGN] = 2;
    r.kit2[KVDB_KIT_DESIGN] = 2;
    for (int32_t i = 1; i <= 3; i++)
        r.kit1[i] = home, r.kit2[i] = away;
    return r;
}

class SceneSourceTest : public RefereeTest {
protected:
    void SetUp() override
    {
        RefereeTest::SetUp();
        teams_[0] = club(11, 3, 12);
        teams_[1] = club(12, 3, 20); // the same home shirt as the first club
        for (int32_t side = 0; side < 2; side++) {
            MatchTeamSetup *s = MSETUP_getSide(side);
            s->teamRecord = &teams_[side];
            s->onPitch = 2;
            for (int32_t i = 0; i < 2; i++)
                s->squadPlayers[i] = &players_[side][i];
        }
        KvdbPlayerRecord &p = players_[0][1];
        p.id = 501;
        p.clubNumber = 9;
        p.pinfo5 = 2;   // skin
        p.pinfo6 = 7;   // head (hair) model
        p.pinfo7 = 3;   // hair colour
        p.pinfo8 = 5;   // face variant
        p.pinfo9 = 12;  // face
        p.pinfo10 = 140; // his own head
        KIT_resetCycle();
    }
    void TearDown() override
    {
        for (int32_t side = 0; side < 2; side++)
            *MSETUP_getSide(side) = MatchTeamSetup{};
        RefereeTest::TearDown();
    }
    KvdbTeamRecord teams_[2];
    KvdbPlayerRecord players_[2][2] = {};
};

} // namespace

TEST_F(SceneSourceTest, KitsComeFromTheKitChoice)
{
    SETTINGS_setKitCheck(SETTINGS_get(), 1);
    SCENE_captureSource();
    const SceneSource &s = *SCENE_source();
    EXPECT_EQ(s.kits[0].awayStrip, 0) << "the home side keeps its home kit";
    EXPECT_EQ(s.kits[1].awayStrip, 1) << "the away side changes out of the clash";
    EXPECT_EQ(s.kits[0].colours[0], 3);
    EXPECT_EQ(s.kits[1].colours[0], 20) << "its away shirt";
    EXPECT_EQ(s.teams[0].crest, 1);
    // The goalkeepers' and the referee's kits, numbered as their files are.
    EXPECT_GE(s.kits[2].kitNumber, 1);
    EXPECT_LE(s.kits[3].kitNumber, 10);
    EXPECT_NE(s.kits[2].kitNumber, s.kits[3].kitNumber);
    EXPECT_GE(s.kits[4].kitNumber, 1);
    EXPECT_LE(s.kits[4].kitNumber, 4);
}

TEST_F(SceneSourceTest, AKitRecordsWordsGoToTheirPlaces)
{
    KitRecord r{};
    for (int32_t i = 0; i < KIT_WORDS; i++)
        r.words[i] = 100 + i;
    r.words[0] = 1;
    const struct {
        bool keeper;
        int32_t kit, away;
    } cases[] = {{false, 117, 1}, {true, 118, 0}};
    for (const auto &c : cases) {
        SceneKitChoice k;
        SCENE_kitFromRecord(r, c.keeper, &k);
        EXPECT_EQ(k.kitNumber, c.kit);
        EXPECT_EQ(k.shortsNumber, 119);
        EXPECT_EQ(k.socksNumber, 120);
        for (int32_t i = 0; i < 8; i++)
            EXPECT_EQ(k.colours[i], 103 + i);
        EXPECT_EQ(k.awayStrip, c.away);
    }
}

TEST_F(SceneSourceTest, APlayersLooksComeFromHisRecord)
{
    SCENE_captureSource();
    const ScenePlayerSource &p = SCENE_source()->teams[0].players[1];
    EXPECT_EQ(p.playerId, 501);
    EXPECT_EQ(p.skin, 2);
    EXPECT_EQ(p.head, 7);
    EXPECT_EQ(p.hair, 3);
    EXPECT_EQ(p.faceVariant, 5);
    EXPECT_EQ(p.face, 12);
    EXPECT_EQ(p.uniqueHead, 140);
    EXPECT_EQ(SCENE_source()->teams[0].players[0].uniqueHead, 0) << "no head of his own";
    WORLD_buildScene();
    const ScenePerson &person = WORLD_sceneDescription()->persons[1];
    EXPECT_EQ(person.skinTone, 2);
    EXPECT_EQ(person.hairColour, 3);
    EXPECT_EQ(person.hairModel, 7);
    EXPECT_EQ(person.faceVariant, 5);
    EXPECT_EQ(person.uniqueHeadNumber, 140);
    EXPECT_EQ(person.shirtNumber, 9);
}

TEST_F(SceneSourceTest, TheAssistantsFollowTheOfficialsModule)
{
    for (int32_t t = 0; t < 40; t++) {
        tick();
        for (uint32_t k = 0; k < 2; k++) {
            SnapshotPerson person{};
            WORLD_livePerson(23 + (int32_t)k, &person);
            EXPECT_EQ(person.position[0], LINESMAN_getX(k)) << "tick " << t;
            EXPECT_EQ(person.position[2], LINESMAN_getZ(k)) << "tick " << t;
            EXPECT_EQ(person.block, LINESMAN_getPoseBuffer(k));
            EXPECT_NE(person.block, nullptr);
        }
    }
}

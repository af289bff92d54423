// The cup set-up's stored form: every field at its saved position, little-endian.
#include "game/data/tourn/cupsetup.h"

#include "engine/mem/byteorder.h"

namespace {

// Walks the stored bytes in field order; one routine per direction keeps the
// order written down once per record (the walk below is shared by both).
struct SetupCursor {
    uint8_t *out;       // writing when set
    const uint8_t *in;  // reading otherwise
    int32_t at;

    template <typename T> void field(T &value)
    {
        if (out)
            MEM_putle(out + at, (uint32_t)value, (int32_t)sizeof(T));
        else
            value = (T)MEM_getle(in + at, (int32_t)sizeof(T));
        at += (int32_t)sizeof(T);
    }
    template <typename T, size_t N> void field(T (&values)[N])
    {
        for (T &value : values)
            field(value);
    }
};

void walk(SetupCursor &c, CupSetup &s)
{
    c.field(s.rebuild);
    c.field(s.cupType);
    c.field(s.userTeamCount);
    c.field(s.reserved3);
    c.field(s.userTeams);
    c.field(s.seeds);
    CupSetupSeason &season = s.season;
    c.field(season.seasonNumber);
    c.field(season.spare94);
    c.field(season.leagueIndex);
    c.field(season.qualificationKind);
    c.field(season.qualificationCode);
    c.field(season.relegationCount);
    c.field(season.promotionCount);
    c.field(season.lowerDivisionCount);
    c.field(season.lowerDivision);
    c.field(season.seasonTeams);
    c.field(season.honourFlags);
    c.field(season.listA);
    c.field(season.listB);
    c.field(season.listC);
    c.field(season.nextLeague);
    CupSetupFrontEnd &fe = s.frontEnd;
    c.field(fe.comps);
    c.field(fe.news);
    c.field(fe.newsSpare);
    c.field(fe.compAnnounced);
    c.field(fe.userAnnounced);
    c.field(s.cupTeams);
    c.field(s.userFormat);
    c.field(s.userTeamTotal);
    c.field(s.userGroups);
    c.field(s.userQualifiers);
    c.field(s.userTieLegs);
    c.field(s.userFinalLegs);
    c.field(s.userStartMonth);
    c.field(s.userMeetings);
    c.field(s.name);
}

} // namespace

void TOURN_readSetup(CupSetup *setup, const uint8_t *bytes)
{
    SetupCursor c{nullptr, bytes, 0};
    walk(c, *setup);
}

void TOURN_writeSetup(const CupSetup *setup, uint8_t *bytes)
{
    SetupCursor c{bytes, nullptr, 0};
    CupSetup copy = *setup;
    walk(c, copy);
}

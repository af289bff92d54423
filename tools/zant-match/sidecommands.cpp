// zant-match's scenario commands on the side records and the competition's
// settings, so that a scripted match can end on a league table's verdict.
#include "tools/zant-match/sidecommands.h"

#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/settings.h"

#include <cstdio>
#include <iterator>

namespace {

// The last field is the index of the argument written as a word: 1 for side, whose WORD becomes a
// number through SCMD_word, and -1 for stage, which takes only a number.
constexpr SideCommand kCommands[] = {
    {"side", 3, "side T WORD N", 1},
    {"stage", 1, "stage N", -1},
};

// The order must match the cases in word(): entries 0 to 3 are single fields and the rest index
// projections from 4, so "bestWin" (7) is projections[3].
const char *const kWords[] = {"position", "size",     "played",     "rounds",    "worstWin",
                              "worstLoss", "worstDraw", "bestWin", "bestLoss", "bestDraw"};
constexpr int32_t kWordCount = (int32_t)std::size(kWords);

int32_t *word(MatchTeamSetup *s, int32_t w)
{
    // w is not range-checked, so it must be an index SCMD_word found, not its -1.
    switch (w) {
    case 0: return &s->tablePosition;
    case 1: return &s->tableSize;
    case 2: return &s->played;
    case 3: return &s->roundsTotal;
    default: return &s->projections[w - 4];
    }
}

} // namespace

const SideCommand *SCMD_find(const std::string &name)
{
    for (const SideCommand &c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

int32_t SCMD_word(const std::string &name, const std::string &w)
{
    if (name != "side")
        return -1;
    for (int32_t i = 0; i < kWordCount; i++)
        if (w == kWords[i])
            return i;
    return -1;
}

const char *SCMD_check(const std::string &name, const std::vector<int32_t> &a)
{
    // Tested first because a[0] is the stage here, not a team.
    if (name == "stage")
        return a[0] >= 0 && a[0] <= 255 ? nullptr : "a stage is from 0 to 255";
    if (a[0] != 0 && a[0] != 1)
        return "a team is 0 or 1";
    return a[2] >= 0 && a[2] <= 255 ? nullptr : "a side record's table word is from 0 to 255";
}

void SCMD_run(const std::string &name, const std::vector<int32_t> &a)
{
    if (name == "stage") {
        SETTINGS_setCompetitionStage(SETTINGS_get(), a[0]);
        // Prints the stage read back from the settings, not the argument.
        std::printf("tick %u: stage %d\n", AI_getTickCount(), SETTINGS_getCompetitionStage(SETTINGS_get()));
        return;
    }
    *word(MSETUP_getSide(a[0]), a[1]) = a[2];
    std::printf("tick %u: side %d %s %d\n", AI_getTickCount(), a[0], kWords[a[1]], a[2]);
}

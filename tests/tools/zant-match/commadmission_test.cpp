// Whole headless matches heard: over 20 seeds no phrase the commentary
// speaks breaks its repeat rule (a class 14 phrase once a match, any other
// class above 0 never again inside its interval), whistles and verdicts
// included. The link phrase is spoken apart by the linking rules.
#include "game/audio/comm/commphrases.h"
#include "game/audio/comm/commqueue.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

struct Spoken {
    uint32_t tick;
    uint16_t id;
};

// The accepted lines of a commentary log: "tick period clock id ..." with
// the word "accepted" after the queue and mode.
std::vector<Spoken> spoken(const std::string &path)
{
    std::vector<Spoken> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" accepted ") == std::string::npos)
            continue;
        std::istringstream words(line);
        uint32_t tick = 0, id = 0;
        std::string period, clock;
        words >> tick >> period >> clock >> id;
        out.push_back({tick, (uint16_t)id});
    }
    return out;
}

TEST(CommentaryAdmission, TwentySeedsSpeakNothingTheRepeatRuleForbids)
{
    TempFolder folder;
    size_t total = 0;
    for (int seed = 1; seed <= 20; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::string log = folder.file("comm" + std::to_string(seed) + ".txt");
        std::string command = std::string(ZANT_MATCH_PATH) + " --seed " + std::to_string(seed) +
                              " --halves 2 --commentary-log " + log + " > " + folder.file("out.txt");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<Spoken> said = spoken(log);
        EXPECT_FALSE(said.empty());
        total += said.size();
        std::map<uint16_t, uint32_t> last;
        for (const Spoken &s : said) {
            if (s.id == COMM_LINKPHRASE)
                continue;
            const PhraseInfo &info = COMM_phraseInfo(s.id);
            auto seen = last.find(s.id);
            if (info.repeatClass > 0 && seen != last.end()) {
                EXPECT_NE(info.repeatClass, COMM_ONCEAMATCH) << s.id << " said twice in the match";
                EXPECT_GE(s.tick - seen->second, COMM_repeatInterval(info.repeatClass)) << s.id << " at " << s.tick;
            }
            last[s.id] = s.tick;
        }
    }
    EXPECT_GT(total, 20u * 20u) << "the matches were heard";
}

} // namespace

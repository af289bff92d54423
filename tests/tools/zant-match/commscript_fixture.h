// The commentary over the cues' bare match with the event bus and a speech
// channel that plays each phrase for 100 ticks: scripted scenes raise the
// match's events, the phrase log (CLOG_line) is kept for a golden text, and
// what the channel said is kept with its ticks.
#pragma once

#include "game/audio/comm/commphrases.h"
#include "game/audio/comm/commtimed.h"
#include "game/audio/commentary.h"
#include "tests/game/audio/comm/comm_fixture.h"
#include "tools/zant-match/commlog.h"

#include <deque>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>


constexpr uint32_t TICKSPERCLOCK = 4; // 2700 clock units a half: 10800 ticks
constexpr int32_t PHRASETICKS = 100;

struct Said {
    uint32_t tick;
    uint16_t id;
};

// The speech channel: what plays and what waits, each with its ticks left.
struct Channel {
    std::deque<int32_t> left;
    int32_t played = 0; // ticks the front one has played
    std::vector<Said> said;
};
inline Channel g_channel;

inline bool play(uint16_t id, uint8_t variant, uint8_t mode)
{
    Channel &c = g_channel;
    if (variant >= CLOG_variants(id) || mode > 2 || (mode == 0 && !c.left.empty()))
        return false;
    if (mode == 2) {
        c.left.clear();
        c.played = 0;
    }
    c.left.push_back(PHRASETICKS);
    c.said.push_back({AI_getTickCount(), id});
    return true;
}

inline void advance()
{
    Channel &c = g_channel;
    if (c.left.empty())
        return;
    c.played++;
    if (--c.left.front() == 0) {
        c.left.pop_front();
        c.played = 0;
    }
}

inline std::string g_log;

inline void logged(uint16_t id, uint8_t variant, int32_t queue, int32_t mode, int32_t accepted)
{
    const MatchStateBlock *b = AI_getState();
    int32_t clock = b->periodDuration ? (int32_t)((uint64_t)b->periodSeconds * 2700 / b->periodDuration) : -1;
    g_log += CLOG_line(b->tickCount, b->periodIndex, clock, id, variant, queue, mode, accepted) + "\n";
}

class EventScript : public CommTest {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLOG_loadTexts(std::string(ZANT_ASSETS_DIR) + "/audio/speech/english/phrases.txt", &error))
            << error;
        CommTest::SetUp();
        g_channel = Channel{};
        g_log.clear();
        CommSpeechLayer layer = {
            play, [] { return (int32_t)g_channel.left.size(); },
            [] { return g_channel.left.empty() ? 0 : g_channel.played * 1000 / 60; },
            [](uint16_t id) { return CLOG_variants(id); },
        };
        COMM_setSpeechLayer(&layer);
        int32_t most = 0;
        for (uint16_t id = 0; id < COMM_PHRASES; id++)
            most = std::max(most, CLOG_variants(id));
        MAUD_state().maxVariants = (uint8_t)most;
        RAND_seed(2001);
        MAUD_reset();
        COMM_setPlayLog(logged);
        EVENT_reset();
        MAUD_registerListeners();
        setMode(2);
    }
    void TearDown() override
    {
        COMM_setPlayLog(nullptr);
        EVENT_reset();
        CommTest::TearDown();
    }
    uint32_t indexOf(MatchPlayer *p)
    {
        for (uint32_t i = 0; i < 22; i++)
            if (MATCH_getPlayer(i) == p)
                return i;
        return 0xFFFFFFFF;
    }
    void raise(uint32_t id, std::initializer_list<int32_t> words = {})
    {
        int32_t payload[25] = {};
        int i = 0;
        for (int32_t w : words)
            payload[i++] = w;
        EVENT_raise(id, payload);
    }
    void raisePlayer(uint32_t id, MatchPlayer *p) { raise(id, {(int32_t)indexOf(p)}); }
    // The match's ticks, its clock and the speech channel running.
    void run(uint32_t n)
    {
        MatchStateBlock *b = AI_getState();
        for (uint32_t i = 0; i < n; i++) {
            b->tickCount++;
            if (b->tickCount % TICKSPERCLOCK == 0)
                b->periodSeconds++;
            advance();
            MAUD_tick();
        }
    }
    void runToMinute(uint32_t minute)
    {
        while (AI_getState()->periodSeconds < minute)
            run(1);
    }
    void startPeriod(uint32_t index, uint32_t kind)
    {
        AI_getState()->periodIndex = index;
        AI_getState()->periodKind = kind;
        AI_getState()->periodSeconds = 0;
        raise(50);
    }
    MatchPlayer *home(int n) { return MATCH_getTeam(0)->players[n]; }
    MatchPlayer *away(int n) { return MATCH_getTeam(1)->players[n]; }
};

// The log against its golden text (ZANT_UPDATE_GOLDENS=1 rewrites it), and no
// phrase of a repeat class above 0 said twice inside its interval.
inline void expectGoldenLog(const char *name)
{
    std::filesystem::path golden = std::filesystem::path(ZANT_GOLDEN_DIR) / "commentary" / name;
    const char *update = std::getenv("ZANT_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << g_log;
    }
    std::ifstream in(golden, std::ios::binary);
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(g_log, want.str());
    std::map<uint16_t, uint32_t> last;
    for (const Said &s : g_channel.said) {
        const PhraseInfo &info = COMM_phraseInfo(s.id);
        auto seen = last.find(s.id);
        if (info.repeatClass > 0 && seen != last.end()) {
            EXPECT_NE(info.repeatClass, COMM_ONCEAMATCH) << s.id << " said twice in the match";
            EXPECT_GE(s.tick - seen->second, COMM_repeatInterval(info.repeatClass)) << s.id << " at " << s.tick;
        }
        last[s.id] = s.tick;
    }
}

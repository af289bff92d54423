// The commentary over the cues' bare match, with a recording speech layer:
// every phrase handed to it is kept as {id, variant, mode}; how many
// variants each phrase has, whether the layer takes a phrase, and what the
// channel reports (busy count, play position) are the test's to set.
#pragma once

#include "game/audio/comm/commqueue.h"
#include "game/audio/comm/commspeech.h"
#include "game/audio/comm/commstate.h"
#include "game/data/db/msetup.h"
#include "game/match/stats.h"
#include "tests/game/audio/maud/maud_fixture.h"

#include <map>
#include <set>

struct Spoken {
    uint16_t id;
    uint8_t variant;
    uint8_t mode;
    bool operator==(const Spoken &o) const { return id == o.id && variant == o.variant && mode == o.mode; }
};

struct RecordingSpeech {
    std::vector<Spoken> played;
    std::map<uint16_t, int32_t> variants; // absent: defaultVariants
    int32_t defaultVariants = 3;
    std::set<uint16_t> refuse;           // the layer says no to these
    bool refuseAll = false;
    int32_t busy = 0;
    int32_t elapsed = 0;
};

inline RecordingSpeech &recorder()
{
    static RecordingSpeech r;
    return r;
}

inline CommSpeechLayer recordingLayer()
{
    return {
        [](uint16_t id, uint8_t v, uint8_t mode) {
            RecordingSpeech &r = recorder();
            if (r.refuseAll || r.refuse.count(id))
                return false;
            r.played.push_back({id, v, mode});
            return true;
        },
        [] { return recorder().busy; },
        [] { return recorder().elapsed; },
        [](uint16_t id) {
            auto it = recorder().variants.find(id);
            return it != recorder().variants.end() ? it->second : recorder().defaultVariants;
        },
    };
}

class CommTest : public MaudTest {
protected:
    void SetUp() override
    {
        recorder() = RecordingSpeech{};
        CommSpeechLayer layer = recordingLayer();
        COMM_setSpeechLayer(&layer);
        MaudTest::SetUp();
        MSETUP_clearSides();
        STATS_get()->goals[0] = STATS_get()->goals[1] = 0;
        AI_getState()->periodDuration = 2700;
        AI_getState()->phase = 9;
        RAND_seed(11);
    }
    void TearDown() override
    {
        MaudTest::TearDown();
        COMM_setSpeechLayer(nullptr);
    }
    std::vector<uint16_t> ids() const
    {
        std::vector<uint16_t> out;
        for (const Spoken &s : recorder().played)
            out.push_back(s.id);
        return out;
    }
    // The ids spoken, the link phrase left out.
    std::vector<uint16_t> lines() const
    {
        std::vector<uint16_t> out;
        for (const Spoken &s : recorder().played)
            if (s.id != COMM_LINKPHRASE)
                out.push_back(s.id);
        return out;
    }
    void clearSpoken() { recorder().played.clear(); }
    // Every offer taken: the link phrase's and the others' chance draws
    // still run, but no phrase is refused by its chance.
    void tick(int n = 1) { ticks(n); }
    void setGoals(uint32_t a, uint32_t b)
    {
        STATS_get()->goals[0] = a;
        STATS_get()->goals[1] = b;
    }
    // The minute on the 45-minute scale, with a period length of 2700.
    void atMinute(uint32_t m) { AI_getState()->periodSeconds = m; }
};

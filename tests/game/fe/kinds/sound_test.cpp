// The sound object: which request of a frame is played through the play
// hook, who may request, its hooks and messages, and the silence of a
// screen change.
#include "game/fe/core/widget.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The hooks are plain functions, so they write to one shared list. A test that goes on after a
// check clears it.
std::vector<std::string> &calls()
{
    static std::vector<std::string> c;
    return c;
}

int32_t playHook(int32_t id)
{
    calls().push_back("play " + std::to_string(id));
    return 0;
}
int32_t startHook()
{
    calls().push_back("start");
    return 0;
}
int32_t stopHook()
{
    calls().push_back("stop");
    return 0;
}
int32_t volumeHook(int32_t value)
{
    calls().push_back("volume " + std::to_string(value));
    return 0;
}

using Calls = std::vector<std::string>;

// Installs a play hook that writes down its calls and opens a page with three objects. Tests make
// requests, run FE_update and compare the list.
class SoundObject : public fetest::FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
        calls().clear();
        sound = WIDGET_soundObject();
        ASSERT_NE(sound, nullptr);
        // Message 1703 takes the function in a and the hook's number in b: 0 is start, 1 stop, 2
        // play and 4 volume.
        FEOBJ_send(sound, 1703, (intptr_t)playHook, 2);
        SCREEN_register("page", fetest::traceScreen, 25);
        layout("page.lbi", {}, {object("PLAN"), object("DISA"), object("MUTE")});
        FE_gotoScreen("page", 0);
        FE_update();
        // Entering the page may already have called hooks, so the list is emptied for the test.
        calls().clear();
    }
    FrontEndObject *find(const char *id) { return SCREEN_findObject(SCREEN_top(), lbi::id(id)); }
    FrontEndObject *sound = nullptr;
};

TEST_F(SoundObject, OneRequestAFrameIsPlayedTheHighestPriorityAndTheLaterOfEquals)
{
    struct Request {
        const char *object; // null: no object
        int32_t sound, priority;
    };
    struct Case {
        const char *what;
        bool disabled; // the sound object disabled before the requests
        std::vector<Request> requests;
        Calls played;
    } cases[] = {
        {"equal priorities: the later", false, {{"PLAN", 4, 2}, {"PLAN", 6, 2}}, {"play 6"}},
        {"a lower priority does not replace", false, {{"PLAN", 6, 2}, {"PLAN", 4, 0}}, {"play 6"}},
        {"back is taken and then replaced", false, {{nullptr, 7, 0}, {nullptr, 1, 0}}, {"play 1"}},
        {"back alone is never played", false, {{nullptr, 7, 0}}, {}},
        {"numbers outside 0..7 are ignored", false, {{nullptr, 3, 0}, {nullptr, 8, 2}, {nullptr, -1, 2}}, {"play 3"}},
        {"a muted sound is not requested", false, {{"MUTE", 4, 2}}, {}},
        {"another sound of the muting object is", false, {{"MUTE", 5, 2}}, {"play 5"}},
        {"a disabled object requests nothing", false, {{"DISA", 3, 2}}, {}},
        {"while disabled objects are refused", true, {{"PLAN", 3, 0}}, {}},
        {"while disabled a request of no object is kept, not played", true, {{nullptr, 3, 0}}, {}},
    };
    find("DISA")->flags |= FEOBJ_DISABLED;
    // Bit n mutes sound n, here sound 4, so sound 5 from the same object still gets through.
    find("MUTE")->muteMask = 1u << 4;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.disabled)
            WIDGET_soundDisable();
        // All requests of a case come before a single update, so they compete for the one sound of
        // that frame.
        for (const Request &r : c.requests)
            WIDGET_playSound(r.object ? find(r.object) : nullptr, r.sound, r.priority);
        FE_update();
        EXPECT_EQ(calls(), c.played);
        calls().clear();
        // The sound object outlives the case, so it is enabled again, its request is cancelled and
        // one more update is run, to keep anything from reaching the next case.
        WIDGET_soundEnable();
        WIDGET_cancelSound();
        FE_update();
        calls().clear();
    }
}

TEST_F(SoundObject, EnablingDropsARequestKeptWhileDisabled)
{
    WIDGET_soundDisable();
    WIDGET_playSound(nullptr, 3, 0);
    // The request is held and not refused, which is why enabling has to drop it; otherwise the old
    // sound would be heard late.
    EXPECT_EQ(WIDGET_pendingSound(), 3);
    FE_update();
    EXPECT_EQ(calls(), Calls{});
    WIDGET_soundEnable();
    FE_update();
    EXPECT_EQ(calls(), Calls{});
}

TEST_F(SoundObject, AnyObjectPassesRequestsAndVolumeOnToTheSoundObject)
{
    FEOBJ_send(sound, 1703, (intptr_t)volumeHook, 4);
    // Message 1700 takes the sound in a and the priority in b, while 1702 takes the volume in b.
    // The request is made first but listed last, because it waits for the update.
    FEOBJ_send(find("PLAN"), 1700, 5, 0);
    FEOBJ_send(find("PLAN"), 1702, 0, 40);
    WIDGET_soundVolume(nullptr, 70);
    FE_update();
    EXPECT_EQ(calls(), (Calls{"volume 40", "volume 70", "play 5"}));
}

TEST_F(SoundObject, HooksAreSetByNumberAndCalledOnLoadAndUnload)
{
    FEOBJ_send(sound, 1703, (intptr_t)startHook, 0);
    FEOBJ_send(sound, 1703, (intptr_t)stopHook, 1);
    // 5 is not a hook number, so nothing is set and the volume message below leaves no trace.
    FEOBJ_send(sound, 1703, (intptr_t)volumeHook, 5);
    FEOBJ_send(sound, OMSG_LOAD, 0, 0);
    FEOBJ_send(sound, OMSG_UNLOAD, 0, 0);
    FEOBJ_send(sound, 1702, 0, 9);
    EXPECT_EQ(calls(), (Calls{"start", "stop"}));
}

TEST_F(SoundObject, OnlyThePositionKeyIsAConfigurationKey)
{
    char key[1024] = "POSITION";
    // The answer is 1 for a key the object takes and 0 for one it does not.
    EXPECT_EQ(FEOBJ_send(sound, OMSG_PROPERTY, (intptr_t)key, 0), 1);
    std::strcpy(key, "FNAME");
    EXPECT_EQ(FEOBJ_send(sound, OMSG_PROPERTY, (intptr_t)key, 0), 0);
}

TEST_F(SoundObject, RequestsMadeDuringAScreenChangeAreLost)
{
    // Entering focuses the default object, which asks for sound 1.
    layout("next.lbi", {lbi::id("FOCU")}, {object("FOCU")});
    SCREEN_register("next", fetest::traceScreen, 25);
    FE_gotoScreen("next", 0);
    FE_update();
    // The second update would play a request that had been kept past the change of screen.
    FE_update();
    EXPECT_EQ(calls(), Calls{});
    // The focus did move, so the silence above is that of a lost request and not of a missing one.
    EXPECT_EQ(SCREEN_focusedObject()->id, lbi::id("FOCU"));
    // Afterwards a focus move is heard.
    FEOBJ_send(SCREEN_focusedObject(), OMSG_FOCUS, (intptr_t)SCREEN_top(), 0);
    FE_update();
    EXPECT_EQ(calls(), Calls{"play 1"});
}

} // namespace

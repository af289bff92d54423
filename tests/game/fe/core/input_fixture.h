// A front end fed through the controller manager: a keyboard and a mouse
// whose readers report what the test sets, one manager tick and one receive
// before each front-end frame, and a screen "page" that writes down every
// input message it gets with the frame whose device report caused it (the
// manager's table brings a tick's record one frame later).
#pragma once

#include "game/app/ctrl.h"
#include "game/comm/netgame.h"
#include "game/fe/core/input.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <string>
#include <vector>

namespace fetest {

struct DeviceInput {
    uint8_t special = 0;
    uint16_t key = 0;
    uint32_t mouse = 0;
};

inline DeviceInput &deviceInput()
{
    static DeviceInput input;
    return input;
}

inline void keyboardReader(InputDevice *, PadSample *sample)
{
    sample->specialkey = deviceInput().special;
    sample->key = deviceInput().key ? deviceInput().key : sample->key;
    sample->updated = 1;
}

inline void mouseReader(InputDevice *, PadSample *sample)
{
    sample->mouse = deviceInput().mouse;
    sample->updated = 1;
}

inline uint32_t pointerWord(int32_t x, int32_t y, bool left = false, bool right = false)
{
    return ((uint32_t)x & 0x7FF) | ((uint32_t)y & 0x7FF) << 11 | (left ? 1u << 22 : 0) | (right ? 1u << 23 : 0);
}

struct InputEvent {
    int32_t frame;
    int32_t message;
    uint32_t value;
    bool operator==(const InputEvent &o) const
    {
        return frame == o.frame && message == o.message && value == o.value;
    }
};

inline std::vector<InputEvent> &inputEvents()
{
    static std::vector<InputEvent> e;
    return e;
}

inline int32_t &frameNumber()
{
    static int32_t n = 0;
    return n;
}

inline int32_t inputScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message == SMSG_PRESS || message == SMSG_RELEASE || message == SMSG_SPECIALKEY ||
        message == SMSG_POINTERMOVED)
        inputEvents().push_back({frameNumber() - 1, message, (uint32_t)value});
    return SCREEN_defaultHandler(screen, message, object, value);
}

inline std::ostream &operator<<(std::ostream &out, const InputEvent &e)
{
    return out << "{frame " << e.frame << ", " << e.message << ", 0x" << std::hex << e.value << std::dec << "}";
}

class InputFrontEnd : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        deviceInput() = DeviceInput{};
        inputEvents().clear();
        frameNumber() = 0;
        NETGAME_control(0, nullptr, 0);
        CTRL_command(0, nullptr, 0);
        CTRL_registerDevice(1, 1, 0, keyboardReader, nullptr);
        CTRL_registerDevice(2, 2, 1, mouseReader, nullptr);
        start();
    }
    void TearDown() override
    {
        FrontEnd::TearDown();
        CTRL_command(1, nullptr, 0);
        NETGAME_control(1, nullptr, 0);
    }
    // Opens "page" with these objects and focuses nothing.
    void openPage(const std::vector<lbi::Object> &objects, uint32_t focus = 0)
    {
        SCREEN_register("page", inputScreen, 25);
        layout("page.lbi", {focus}, objects);
        FE_gotoScreen("page", 0);
        frame();
        inputEvents().clear();
    }
    // One frame with the devices reporting this.
    static void frame(DeviceInput input)
    {
        deviceInput() = input;
        frame();
    }
    static void frame()
    {
        CTRL_command(2, nullptr, 0);
        CTRL_command(3, nullptr, 0);
        FE_update();
        frameNumber()++;
    }
    static std::vector<InputEvent> takeEvents()
    {
        std::vector<InputEvent> e = inputEvents();
        inputEvents().clear();
        return e;
    }
};

} // namespace fetest

// The camera tests' fixture: a heap, the pitch, a match view filled by hand
// and camera data written by the data builder from a source made in code.
#pragma once

#include "game/present/cam.h"
#include "game/present/camera/camerarec.h"
#include "game/present/matchview.h"
#include "tools/zantdata/camera_writer.h"

#include "game/match/event.h"
#include "game/match/pitch.h"
#include "tests/support/heap_zero.h"

#include <vector>

// A setup every camera can run: follows the ball at (0, 1000, -2000) from it.
inline CameraSourceSetup plainSetup()
{
    CameraSourceSetup s;
    s.target = 1;
    s.fov = 9000;
    s.adjust[CAM_CUSTOMFOV] = 9000;
    s.adjust[CAM_FOVMAX] = 12000;
    s.offset[1] = 1000;
    s.offset[2] = -2000;
    s.widthX = 8000;
    s.widthZ = 12000;
    s.followDivisor = 4;
    s.heightDivisor = 2;
    s.highBall[0] = 100000; // never high
    s.highBall[4] = 4;
    s.looseBall[0] = 40000; // never loose
    s.looseBall[1] = 2;
    s.looseBall[4] = 4;
    s.headingRate = 4;
    s.pitchRate = 4;
    s.seen = true;
    return s;
}

inline CameraSource plainSource()
{
    CameraSource src;
    for (auto &list : src.lists)
        list.push_back(std::vector<long>(25, 0));
    for (auto &s : src.setups)
        s = plainSetup();
    return src;
}

inline int &cameraEvents()
{
    static int n = 0;
    return n;
}

inline void countCameraEvents(uint32_t id, const void *)
{
    if (id == 147)
        cameraEvents()++;
}

class CameraTest : public HeapZeroTest {
protected:
    std::vector<uint8_t> bytes;

    void SetUp() override
    {
        HeapZeroTest::SetUp();
        PITCH_init(2);
        EVENT_reset();
        EVENT_setTap(countCameraEvents);
        cameraEvents() = 0;
        *MATCHVIEW_get() = MatchView{};
        view().phase = 9;
        view().owner = -1;
        for (auto &team : view().roleSlots)
            team[0] = team[1] = team[2] = -1;
    }

    void TearDown() override
    {
        CAM_shutdown();
        EVENT_setTap(nullptr);
        HeapZeroTest::TearDown();
    }

    MatchView &view() { return *MATCHVIEW_get(); }

    void start(const CameraSource &src)
    {
        bytes = CAMW_bytes(src);
        ASSERT_EQ(CAM_init(bytes.data(), (uint32_t)bytes.size(), 0), 1u);
    }

    void ball(int32_t x, int32_t y, int32_t z)
    {
        view().ball[0] = x << 16;
        view().ball[1] = y << 16;
        view().ball[2] = z << 16;
    }

    CameraState &state() { return *CAM_state(); }
};

// Test fixture of the surroundings' objects: the scene's render core over
// the stub driver at 640 x 480, a clear scene description, texture pages,
// and files planted in the resource manifest as the builder writes them.
#pragma once

#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/heap.h"
#include "game/app/resmanifest.h"
#include "game/match/event.h"
#include "game/present/r3d/r3d.h"
#include "game/present/world.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/sceneview.h"
#include "game/present/scene/worldparts.h"
#include "game/present/tpage/tpage.h"
#include "tests/game/present/r3d/r3dtesting.h"
#include "tests/support/refz_driver.h"
#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/rav_writer.h"
#include "tools/zantdata/scenefiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <list>
#include <string>
#include <vector>

// Builds a complete small scene for each test and takes it down again, so that the process-wide
// heaps, profile, manifest and scene description don't leak from one test to the next. Tests plant
// generated files in manifest records, run the loaders, aim the camera with look and count driver
// calls in the stub's log. The fixture owns the planted bytes while the records only point at
// them, so teardown must clear those pointers before the manifest is unloaded and the bytes are
// destroyed.
class Surroundings : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        // 8 << 20 is 8 MiB. A failed assertion here skips the test's body, but TearDown still
        // runs.
        ASSERT_GT(MEM_init(8 << 20), 0);
        ASSERT_EQ(stub_.open(), 1);
        // The profile is global, so it is kept before being cleared and is put back in TearDown.
        saved_ = profile();
        profile() = MachineProfile{};
        profile().word[9] = 16;
        DISPLAY_setsize(640, 480, 16);
        RES_init();
        EVENT_reset();
        MatchSceneDescription &d = *WORLD_sceneDescription();
        // Clears whatever the last test left; the fields below are the defaults that tests then
        // override.
        d = MatchSceneDescription{};
        d.fieldOfView = 0.8f;
        d.stadium = 4;
        d.crowdSetting = 2;
        d.adBoardSet = 14;
        // Four x, y, z points at ground level, 3400 wide and 5000 long about the centre. The
        // tests' expected rectangles are worked out from the 1700 and 2500.
        const float corners[12] = {1700, 0, 2500, -1700, 0, 2500, -1700, 0, -2500, 1700, 0, -2500};
        std::memcpy(d.pitchCorners, corners, sizeof corners);
        TPAGE_init(70, 1000);
        R3D_setOption(R3D_OPTION_LAYERS, 14);
        R3D_beginScene();
        WORLD_manager().light = R3D_createLight();
        WORLD_setDetailLevel(100);
        // Uses the field of view set above, so the description has to be filled first.
        R3D_setView(0, 0, 640, 480, d.fieldOfView, 4.0f / 3);
    }
    void TearDown() override
    {
        R3D_endScene();
        WORLD_closeFiles();
        TPAGE_shutdown();
        WORLD_manager().light = nullptr;
        // These pointers lead into buffers the fixture owns, so they are dropped before the
        // manifest unloads.
        for (int32_t entry : planted_)
            RES_record(entry)->data = nullptr;
        RES_unloadall();
        profile() = saved_;
        // The stub is a member and dies with the fixture, so the driver pointer must not outlast
        // it.
        BLINTH_setdriver(nullptr);
        MEM_shutdown();
    }
    // Returns the live profile by reference with its const removed, so that writes reach the code
    // under test.
    static MachineProfile &profile() { return const_cast<MachineProfile &>(*DISPLAY_machineprofile()); }
    // A model, held relocated as the resource loader leaves it.
    void plant(int32_t entry, const RavFile &file)
    {
        // The list keeps each buffer in place while later plants add more, so the record's pointer
        // stays good until the fixture ends.
        std::vector<uint8_t> &bytes = held_.emplace_back();
        std::string error;
        // A failure returns from this helper only; the calling test goes on.
        ASSERT_TRUE(RAVW_write(file, &bytes, &error)) << error;
        ResRecord *r = RES_record(entry);
        r->data = RES_relocate(bytes.data(), (uint32_t)bytes.size());
        // The recorded size is four less than the written file: 1000 bytes are recorded as 996.
        r->size = (uint32_t)bytes.size() - 4;
        planted_.push_back(entry);
    }
    // Any other file, as read.
    void plantBytes(int32_t entry, std::vector<uint8_t> bytes)
    {
        std::vector<uint8_t> &kept = held_.emplace_back(std::move(bytes));
        ResRecord *r = RES_record(entry);
        r->data = kept.data();
        r->size = (uint32_t)kept.size();
        planted_.push_back(entry);
    }
    void plantShapes(int32_t shapes, int32_t layout, const std::vector<FshShape> &s)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(FSHW_write("SHPI", "G264", s, &bytes, &error)) << error;
        plantBytes(shapes, bytes);
        // A negative layout entry means shapes alone, as for the cover.
        if (layout < 0)
            return;
        // Named by the process: the suites' cases run side by side.
        std::string path = ::testing::TempDir() + "/surroundings_layout_" + std::to_string(getpid()) + ".tpl";
        ASSERT_TRUE(SCENEF_writeLayout(path, s, &error)) << error;
        std::vector<uint8_t> text;
        FILE *f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // c is an int so that a byte of 0xFF isn't taken for EOF.
        for (int c; (c = std::fgetc(f)) != EOF;)
            text.push_back((uint8_t)c);
        std::fclose(f);
        std::remove(path.c_str());
        plantBytes(layout, text);
    }
    // View slot 0 from a camera at (x, y, z) turned by pitch and heading.
    void look(float pitch, float heading, float x, float y, float z)
    {
        R3D_setViewMatrix(0, R3D_cameraMatrix(pitch, heading, 0, x, y, z));
        // The position goes into the description as well as the matrix, so that code reading
        // either one sees the same camera.
        WORLD_sceneDescription()->cameraPosition[0] = x;
        WORLD_sceneDescription()->cameraPosition[1] = y;
        WORLD_sceneDescription()->cameraPosition[2] = z;
    }
    // Counts occurrences that don't overlap, anywhere in the log, so a longer call name containing
    // the text counts too. The text must not be empty, since the search advances by its length.
    size_t count(const std::string &what) const
    {
        std::string log = stub_.log();
        size_t n = 0;
        for (size_t at = 0; (at = log.find(what, at)) != std::string::npos; at += what.size())
            n++;
        return n;
    }

    HeldStub stub_;
    MachineProfile saved_;
    std::list<std::vector<uint8_t>> held_;
    std::vector<int32_t> planted_;
};

// A front end over an in-memory art folder: layouts by file name, a screen
// handler and an object kind that write every message they get into one
// trace, and the sound requests the stand-in recorded.
#pragma once

#include "engine/mem/heap.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/core/widget.h"
#include "game/fe/res/feres.h"
#include "tests/game/fe/core/lbi_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace fetest {

// Kind 11 has no row of its own among the front end's kinds: the tests' kind.
constexpr uint8_t KIND_TRACE = 11;

// A static inside an inline function gives every file that includes this header the same map. Its
// keys are in the form lower() makes.
inline std::map<std::string, std::vector<uint8_t>> &files()
{
    static std::map<std::string, std::vector<uint8_t>> f;
    return f;
}

inline std::vector<std::string> &trace()
{
    static std::vector<std::string> t;
    return t;
}

// Reads the high byte first, so 0x41424344 becomes "ABCD".
inline std::string idText(uint32_t id)
{
    std::string s;
    for (int i = 3; i >= 0; i--)
        s += (char)(id >> (8 * i));
    return s;
}

// Gives names one spelling, so "Art\Page.LBI" and "art/page.lbi" find the same entry. The lambda
// takes an unsigned char because tolower is undefined for negative values.
inline std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Hands out a copy in a heap block of its own, so the map's bytes stay as they were for the next
// load. An unknown name or a failed allocation gives null.
inline void *loadHook(const char *name, int32_t flags)
{
    auto f = files().find(lower(name));
    if (f == files().end())
        return nullptr;
    void *block = MEM_alloc("TESTFILE", (int32_t)f->second.size(), flags);
    if (block)
        std::memcpy(block, f->second.data(), f->second.size());
    return block;
}

inline int32_t existsHook(const char *name)
{
    return files().count(lower(name)) ? 1 : 0;
}

inline int32_t sizeHook(const char *name)
{
    // A missing file and an empty one both answer 0; existsHook tells them apart.
    auto f = files().find(lower(name));
    return f == files().end() ? 0 : (int32_t)f->second.size();
}

// Messages worth a line: everything but ticks and draws unless asked for.
inline bool &traceTicks()
{
    static bool on = false;
    return on;
}

// The line is written before the default handler runs, so messages which that handler sends on
// appear after the one that caused them. A tick line also carries its value, as in "S page 9 3".
inline int32_t traceScreen(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    if (message != SMSG_TICK || traceTicks())
        trace().push_back(std::string("S ") + screen->name + " " + std::to_string(message) +
                          (message == SMSG_TICK ? " " + std::to_string(value) : ""));
    return SCREEN_defaultHandler(screen, message, object, value);
}

// Draws and overlap notices get words of their own in place of a number, so a test can pick them
// out. Ticks leave no line here even when traceTicks() is on, and a null object goes straight to
// the default handler.
inline int32_t traceKind(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    if (object && message != OMSG_TICK && message != OMSG_DRAW && message != OMSG_OVERLAP)
        trace().push_back("O " + idText(object->id) + " " + std::to_string(message));
    if (object && message == OMSG_OVERLAP)
        trace().push_back("overlap " + idText(object->id));
    if (object && message == OMSG_DRAW)
        trace().push_back("draw " + idText(object->id));
    return FEOBJ_defaultHandler(object, message, a, b);
}

// SetUp builds from the heap up to the resource hooks, and TearDown goes back in the reverse
// order. The front end itself is started by start(), so a derived fixture chooses when that
// happens.
class FrontEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        MEM_resetheaps();
        MEM_defaultflags = 0;
        // The heap is 8 << 20 bytes, or 8 MiB. A fatal assertion is used because the rest of the
        // setup would make no sense without it.
        ASSERT_GT(MEM_init(8 << 20), 0);
        FERES_init(0, "", "", "");
        FERES_setLoadHook(0, loadHook);
        FERES_setLoadHook(1, loadHook);
        FERES_setExistsHook(existsHook);
        FERES_setSizeHook(sizeHook);
        files().clear();
        trace().clear();
        traceTicks() = false;
        WIDGET_clearRequests();
    }
    void TearDown() override
    {
        // The front end goes first, while the resources and the heap beneath it still exist.
        FE_shutdown();
        FERES_shutdown();
        FERES_setLoadHook(0, nullptr);
        FERES_setLoadHook(1, nullptr);
        FERES_setExistsHook(nullptr);
        FERES_setSizeHook(nullptr);
        MEM_shutdown();
    }
    // The front end started, the tests' kind registered, "backgnd" open.
    void start(int32_t inmatch = 0)
    {
        // The test kind is registered before the first update, and the trace and the sound
        // requests are cleared after it. A test therefore sees only what it causes itself.
        FE_init(inmatch);
        FEOBJ_registerKind(KIND_TRACE, traceKind);
        FE_update();
        trace().clear();
        WIDGET_clearRequests();
    }
    // Stores the file under its lowered name; a second layout of the same name replaces the first.
    static void layout(const std::string &file, const lbi::Header &header, const std::vector<lbi::Object> &objects)
    {
        files()[lower(file)] = lbi::build(header, objects).bytes;
    }
    static lbi::Object object(const char *id, float x = 0, float y = 0, float w = 10, float h = 10)
    {
        lbi::Object o;
        o.id = lbi::id(id);
        o.x = x;
        o.y = y;
        o.w = w;
        o.h = h;
        return o;
    }
    // Empties the trace as it returns it, so two calls in a row give the second one nothing.
    static std::vector<std::string> take()
    {
        std::vector<std::string> t = trace();
        trace().clear();
        return t;
    }
    // Unlike take(), this leaves the requests in place; WIDGET_clearRequests removes them.
    static std::vector<int32_t> sounds()
    {
        std::vector<int32_t> s;
        for (int32_t i = 0; i < WIDGET_requestCount(); i++)
            s.push_back(WIDGET_request(i));
        return s;
    }
};

} // namespace fetest

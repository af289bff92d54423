// The front end's fonts as the game loads them from an install folder that
// zantdata fe wrote: through the install loader, which checks and strips
// their trailer.
#include "tools/zantdata/fe/fe_command.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/app/installfile.h"
#include "tests/game/app/install_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class FeInstall : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        std::string error;
        ASSERT_TRUE(FE_writeinstall(install_, &error)) << error;
        installed();
    }
};

TEST_F(FeInstall, EveryFontLoadsWithItsSheetAndEvenGlyphs)
{
    const struct {
        const char *file;
        bool latin;
    } fonts[] = {{"engfont0.ffn", true},  {"engfont2.ffn", true},  {"grkfont0.ffn", true}, {"grkfont2.ffn", true},
                 {"hebfont0.ffn", true},  {"hebfont2.ffn", true},  {"jpnfont0.ffn", false}, {"jpnfont2.ffn", false},
                 {"korfont0.ffn", false}, {"korfont2.ffn", false}};
    for (const auto &font : fonts) {
        char name[64];
        std::snprintf(name, sizeof name, "data\\feart\\%s", font.file);
        int32_t size = 0;
        auto *data = static_cast<uint8_t *>(INSTALL_loadfile(name, nullptr, 0, 0, 0, 0, &size));
        ASSERT_NE(nullptr, data) << font.file;
        EXPECT_EQ(0, std::memcmp(data, "FNTF", 4)) << font.file;
        EXPECT_EQ((uint32_t)size, MEM_getle(data + 4, 4)) << font.file << ": the trailer is stripped";
        uint32_t glyphs = MEM_getle(data + 10, 2);
        const uint8_t *table = data + MEM_getle(data + 20, 4);
        const uint8_t *sheet = data + MEM_getle(data + 28, 4);
        EXPECT_EQ(122, sheet[0]) << font.file << ": a 4-bit sheet";
        uint32_t previous = 0;
        for (uint32_t n = 0; n < glyphs; n++) {
            uint32_t code = MEM_getle(table + 12 * n, 2);
            if (font.latin && n < 224) {
                EXPECT_EQ(32 + n, code) << font.file << ": codes 32 to 255 run on";
            }
            EXPECT_TRUE(n == 0 || code > previous) << font.file << ": sorted";
            EXPECT_EQ(0u, MEM_getle(table + 12 * n + 4, 2) % 2) << font.file << " code " << code;
            previous = code;
        }
        EXPECT_GE(glyphs, font.latin ? 224u : 95u) << font.file;
        MEM_free(data);
    }
}

} // namespace

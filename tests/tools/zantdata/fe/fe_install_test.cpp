// The front end's fonts as the game loads them from an install folder that
// zantdata fe wrote: through the install loader, which checks and strips
// their trailer.
#include "tools/zantdata/fe/fe_command.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/app/installfile.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fontman.h"
#include "tests/game/app/install_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Writes the front end's files into the test's install folder and loads the fonts from it through
// the game's own code. The first test takes each font's bytes from the install loader and walks
// the header, the glyph table and the sheet. The second goes through the font manager and looks at
// the handles and the font in use while one file is spoilt. The set-up has an order: the base
// class first, then the files into install_, then installed().
class FeInstall : public InstallTest {
protected:
    void SetUp() override
    {
        InstallTest::SetUp();
        std::string error;
        // A fatal failure here leaves SetUp before installed(), and Google Test then does not run
        // the test's body.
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
        // The length at byte 4 counts the font without its trailer, so it equals the loaded size
        // only when the loader has taken the trailer off.
        EXPECT_EQ((uint32_t)size, MEM_getle(data + 4, 4)) << font.file << ": the trailer is stripped";
        // The header's numbers are little-endian: the glyph count at byte 10, and at 20 and 28 the
        // offsets of the glyph table and the sheet from the start of the font.
        uint32_t glyphs = MEM_getle(data + 10, 2);
        const uint8_t *table = data + MEM_getle(data + 20, 4);
        const uint8_t *sheet = data + MEM_getle(data + 28, 4);
        EXPECT_EQ(122, sheet[0]) << font.file << ": a 4-bit sheet";
        uint32_t previous = 0;
        for (uint32_t n = 0; n < glyphs; n++) {
            uint32_t code = MEM_getle(table + 12 * n, 2);
            // Record 33, for example, must hold code 65, the letter A. From record 224 on only the
            // rising order is asked for.
            if (font.latin && n < 224) {
                EXPECT_EQ(32 + n, code) << font.file << ": codes 32 to 255 run on";
            }
            // The first record has none before it to compare with; after that an equal code fails
            // too, so no code may stand twice.
            EXPECT_TRUE(n == 0 || code > previous) << font.file << ": sorted";
            // Two 4-bit pixels share a byte, so an even x makes a glyph begin on a whole byte.
            EXPECT_EQ(0u, MEM_getle(table + 12 * n + 4, 2) % 2) << font.file << " code " << code;
            previous = code;
        }
        EXPECT_GE(glyphs, font.latin ? 224u : 95u) << font.file;
        // The loaded block is the test's to free, once for each font.
        MEM_free(data);
    }
}

// The language's row of fonts as the front end loads it at entry: a file the
// install lacks, or one that fails its trailer check, keeps its handle at -1
// and text in that font falls back to font 0.
TEST_F(FeInstall, ALanguagesFontsLoadAndOneThatCannotKeepsItsHandleAtMinusOne)
{
    const std::string large = install_ + "/data/feart/engfont2.ffn";
    const auto whole = std::filesystem::file_size(large);
    const struct {
        const char *what;
        void (*spoil)(const std::string &file, uintmax_t size);
    } cases[] = {
        {"every file there", [](const std::string &, uintmax_t) {}},
        {"font 2 cut short", [](const std::string &file, uintmax_t size) { std::filesystem::resize_file(file, size / 2); }},
        {"font 2 missing", [](const std::string &file, uintmax_t) { std::filesystem::remove(file); }},
    };
    for (const auto &c : cases) {
        c.spoil(large, whole);
        FM_init(5, 25, FM_PATHSOFT);
        FEDRAW_initTextState();
        FEDRAW_loadLanguageFonts(0);
        // A case whose function is not the first one's has spoilt the file.
        const bool spoilt = c.spoil != cases[0].spoil;
        EXPECT_GE(FEDRAW_fontHandle(0), 0) << c.what;
        EXPECT_EQ(FEDRAW_fontHandle(1), -1) << c.what << ": English has no font 1";
        if (spoilt) {
            EXPECT_EQ(FEDRAW_fontHandle(2), -1) << c.what;
        } else {
            EXPECT_GE(FEDRAW_fontHandle(2), 0) << c.what;
        }
        FEDRAW_setFont(2);
        EXPECT_EQ(FEDRAW_state()->font, spoilt ? 0 : 2) << c.what;
        FEDRAW_unloadFonts();
        FEDRAW_freeFonts();
    }
}

} // namespace

/*
 * Checks which message text the application shows. Language files built byte by byte go into the
 * fixture's install folder, and the returned UTF-16 text is compared, mostly after narrowing to
 * ASCII. The cases run from a text found in the file, through the built-in text for a missing id
 * or damaged file, to the language taken from the environment.
 */
#include "game/app/apptext.h"

#include "engine/mem/byteorder.h"
#include "tests/game/app/install_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// A one-language text file holding texts by id (remapped), laid out by hand.
Bytes locfile(const std::vector<std::pair<uint16_t, std::u16string>> &texts)
{
    size_t count = texts.size();
    // One offset per text follows the section's 16-byte head, so two texts put the strings at 20 +
    // 16 + 8 = 44.
    size_t section = 20, strings = section + 16 + 4 * count;
    Bytes b(strings, 0);
    MEM_putle(b.data() + 8, 1, 4);
    MEM_putle(b.data() + 12, 1, 2);
    MEM_putle(b.data() + 16, (uint32_t)section, 4);
    MEM_putle(b.data() + section + 12, (uint32_t)count, 4);
    for (size_t i = 0; i < count; i++) {
        // Offsets count from the section, not the file: the first of two texts gets 44 - 20 = 24.
        MEM_putle(b.data() + section + 16 + 4 * i, (uint32_t)(b.size() - section), 4);
        for (char16_t unit : texts[i].second + u'\0')
            b.push_back((uint8_t)unit), b.push_back((uint8_t)(unit >> 8));
    }
    size_t list = b.size();
    b.resize(list + 16 + 4 * count, 0);
    MEM_putle(b.data() + 4, (uint32_t)list, 4);
    MEM_putle(b.data() + list + 8, (uint32_t)count, 4);
    for (size_t i = 0; i < count; i++) {
        // Each list entry pairs an id with its text's position, two bytes each.
        MEM_putle(b.data() + list + 16 + 4 * i, texts[i].first, 2);
        MEM_putle(b.data() + list + 18 + 4 * i, (uint32_t)i, 2);
    }
    return b;
}

std::string narrow(const char16_t *text)
{
    std::string out;
    for (; *text; text++)
        out += *text < 0x80 ? (char)*text : '?';
    return out;
}

class AppTextTest : public InstallTest {
protected:
    void writeloc(const char *file, const Bytes &bytes) { folder.write("install/data/cmn/fe/" + std::string(file), bytes); }
};

TEST_F(AppTextTest, TextFileTextsTakeOnlyTheirNumbers)
{
    writeloc("english.loc", locfile({{4055, u"Reinstall ZANT %d (%d MB)."}, {4057, u"%s %n %x 100%% %d %d %d"}}));
    installed();
    EXPECT_EQ("Reinstall ZANT 2001 (60 MB).", narrow(APP_messagetext(APP_MSG_NOTINSTALLED, -1)));
    // Only the first two %d are filled, with 2001 and 60; the third and the other marks stay as
    // written.
    EXPECT_EQ("%s %n %x 100%% 2001 60 %d", narrow(APP_messagetext(APP_MSG_COLOURDEPTH, -1)))
        << "a text file's marks are never a format";
    EXPECT_EQ("Reinstall ZANT 2001 (60 MB).", narrow(APP_messagetext(9, -1))) << "an unknown kind is kind 0";
}

TEST_F(AppTextTest, WithoutATextTheBuiltInTextOfTheLanguage)
{
    writeloc("english.loc", locfile({{4055, u"Reinstall ZANT %d."}}));
    installed();
    EXPECT_EQ("ZANT 2001 is not installed correctly. Please reinstall.",
              narrow(APP_messagetext(APP_MSG_MEMORY, -1)))
        << "the file lacks id 4058";
    EXPECT_EQ(u"ZANT 2001 est mal install\u00e9. Merci de renouveler l'op\u00e9ration.",
              std::u16string(APP_messagetext(APP_MSG_COLOURDEPTH, 2)))
        << "no french.loc: kind 2 gives the installation text in French";
    EXPECT_EQ("ZANT 2001 is not installed correctly. Please reinstall.", narrow(APP_messagetext(0, 11)))
        << "a language without a built-in text takes the first";
    // Read as a header, bytes 4 to 7 give a list offset of 0x08070605, far past these 21 bytes.
    writeloc("german.loc", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
    EXPECT_EQ("ZANT 2001 ist nicht korrekt installiert. Bitte neu installieren.", narrow(APP_messagetext(0, 3)))
        << "a damaged text file";
}

TEST_F(AppTextTest, BeforeTheRegistryTheSystemLanguage)
{
    EnvValue lang("LANG", "it_IT.UTF-8");
    EXPECT_EQ("ZANT 2001 non ? installato correttamente. Si prega di reinstallarlo.",
              narrow(APP_messagetext(APP_MSG_NOTINSTALLED, -1)));
}

} // namespace

// The edit box and its edit line: the length and width limits, the key
// rules and filters, Hebrew entry, the character selector's rings,
// activation, and texts given and taken back.
#include "game/fe/kinds/editbox.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/match/settings.h"
#include "tests/game/fe/kinds/list_fixture.h"
#include "tests/support/fe_gridfont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hebrew and English are set as the install language; Greek and Japanese are just handed to
// EDIT_selectorNext.
constexpr int32_t HEBREW = 10;
constexpr int32_t GREEK = 9;
constexpr int32_t JAPANESE = 11;
constexpr int32_t ENGLISH = 0;

class EditBox : public listtest::Lists {
protected:
    // The base opens the page first; the plain key table, the grid font and the languages must
    // stand before a box is made, because the expected widths, characters and typing direction
    // rest on them.
    void SetUp() override
    {
        Lists::SetUp();
        listtest::loadPlainKeys();
        fegridfontuse();
        SETTINGS_setInstallLanguage(ENGLISH);
        SETTINGS_setDefaultsLanguage(ENGLISH);
    }
    void TearDown() override
    {
        // The languages are global settings and one test leaves Hebrew behind, so both go back to
        // English here for the tests after it.
        SETTINGS_setInstallLanguage(ENGLISH);
        SETTINGS_setDefaultsLanguage(ENGLISH);
        FM_shutdown();
        Lists::TearDown();
    }
    // Makes a box by hand instead of from a layout: the part is filled first and OMSG_LOAD sent
    // last, so loading finds the limits in place. The longest text is counted in characters, the
    // width in pixels.
    FrontEndObject *box(int16_t longest, float width = 400, int16_t lines = 1)
    {
        FrontEndObject *o = FEOBJ_create(KIND_EDITBOX, page);
        EditBoxPart *b = EDITBOX_part(o);
        o->width = width;
        o->height = 20;
        b->line.longest = longest;
        b->line.boxWidth = width;
        b->line.lineHeight = 10;
        b->line.lines = lines;
        FEOBJ_send(o, OMSG_LOAD, 0, 0);
        return o;
    }
    static void type(FrontEndObject *o, const std::string &keys)
    {
        uint32_t word = 0;
        // A key arrives as a release with its code in the second argument and a pointer word of 0
        // in the first. Going through uint8_t keeps a char above 127 from turning into a negative
        // code.
        for (char k : keys)
            FEOBJ_send(o, OMSG_RELEASE, (intptr_t)&word, (uint8_t)k);
    }
    static std::u16string text(FrontEndObject *o)
    {
        // The buffer is cleared beforehand and much longer than the texts used here, the longest
        // of which may have 20 characters.
        char16_t out[64] = {};
        FEOBJ_send(o, EDITBOX_GETTEXT, (intptr_t)out, 0);
        return out;
    }
    static const EditLine &line(FrontEndObject *o)
    {
        return EDITBOX_part(o)->line;
    }
};

TEST_F(EditBox, TheLongestTextRefusesTheNextKey)
{
    FrontEndObject *o = box(3);
    WIDGET_clearRequests();
    // The toggle opens the box for typing and puts the whole front end into text entry; a second
    // one closes both again.
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    EXPECT_TRUE(FE_inTextEntry());
    EXPECT_EQ(sounds(), (std::vector<int32_t>{2}));
    WIDGET_clearRequests();
    EditLine &l = EDITBOX_part(o)->line;
    // EDIT_key answers 0 for a key it took and gives the code back for one it refused. Here 'a' is
    // the first of three characters, and 'd' would be the fourth.
    EXPECT_EQ(EDIT_key(&l, 'a', nullptr), 0);
    type(o, "bc");
    EXPECT_EQ(EDIT_key(&l, 'd', nullptr), 'd');
    // Without a held key there is nothing to stop and no sound.
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(text(o), u"abc");
    // An inactive box takes no keys.
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    EXPECT_FALSE(FE_inTextEntry());
    FEOBJ_send(o, EDITBOX_SETTEXT, (intptr_t)u"", 0);
    type(o, "xy");
    EXPECT_EQ(text(o), u"");
}

TEST_F(EditBox, ASingleLineIsCutBackToTheBoxWidth)
{
    // The grid font's characters are 8 pixels wide: five fill 40.
    FrontEndObject *o = box(10, 40);
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    type(o, "abcde");
    // A text has to stay narrower than the box: five characters make exactly 40 and the fifth is
    // cut off, four make 32 and stay.
    EXPECT_EQ(text(o), u"abcd");
    EXPECT_EQ(line(o).cursor, 4);
    type(o, "f");
    EXPECT_EQ(text(o), u"abcd");
}

TEST_F(EditBox, AWrappingLineKeepsToItsLines)
{
    // A width of 44 holds five characters of 8, so "abcd" and "efgh" fill the two lines and "ij"
    // would need a third.
    FrontEndObject *o = box(20, 44, 2);
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    type(o, "abcd efgh ij");
    // The key that would start a third line is taken back: the next one
    // replaces it.
    std::u16string t = text(o);
    // The refused character still stands in the text at the cursor, which did not move past it;
    // that is why the text is one longer than the cursor. The 'k' is then written over it.
    uint16_t cursor = line(o).cursor;
    EXPECT_EQ(t.size(), (size_t)cursor + 1);
    type(o, "k");
    EXPECT_EQ(line(o).cursor, cursor);
    EXPECT_EQ(text(o).size(), t.size());
    EXPECT_EQ(text(o).back(), u'k');
}

// The filter is a plain function with no data of its own, so its calls are counted in a global.
int32_t g_asked = 0;
int32_t countingFilter(int32_t code)
{
    g_asked++;
    return code != u'q';
}

TEST_F(EditBox, KeysPassTheRuleOrTheFilter)
{
    FrontEndObject *o = box(10);
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    EditLine &l = EDITBOX_part(o)->line;
    g_asked = 0;
    // Return is refused before the filter is asked, so the count stays 0.
    EXPECT_EQ(EDIT_key(&l, 13, countingFilter), 13);
    EXPECT_EQ(g_asked, 0);
    EXPECT_EQ(EDIT_key(&l, 'q', countingFilter), 'q');
    EXPECT_EQ(EDIT_key(&l, 'r', countingFilter), 0);
    // One question each for 'q' and 'r', whatever the answer was.
    EXPECT_EQ(g_asked, 2);
    // A code the key table has no character for is taken without effect.
    EXPECT_EQ(EDIT_key(&l, 300, countingFilter), 0);
    // A character rule other than 0 and 1 accepts nothing.
    l.rule = 2;
    EXPECT_EQ(EDIT_key(&l, 's', nullptr), 's');
    EXPECT_EQ(text(o), u"r");
    // A filter takes the place of the character rule: the rule is still 2, which accepts nothing,
    // yet 's' and 't' now get in and just 'q' is kept out.
    FEOBJ_send(o, EDITBOX_SETFILTER, (intptr_t)countingFilter, 0);
    type(o, "qst");
    EXPECT_EQ(text(o), u"rst");
}

TEST_F(EditBox, BackspaceDeletesBeforeTheCursorOrAtItForHebrew)
{
    FrontEndObject *o = box(10);
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    WIDGET_clearRequests();
    // With nothing to delete, backspace does nothing and makes no sound.
    FEOBJ_send(o, EDITBOX_BACKSPACE, 0, 0);
    EXPECT_TRUE(sounds().empty());
    type(o, "abc");
    EditLine &l = EDITBOX_part(o)->line;
    // The cursor is put between 'a' and 'b', so the key removes the 'a' before it and steps back
    // to 0.
    l.cursor = 1;
    type(o, "\b");
    EXPECT_EQ(text(o), u"bc");
    EXPECT_EQ(l.cursor, 0);

    // The language is changed before the second box is made, so that box works as a Hebrew one
    // from its loading on.
    SETTINGS_setInstallLanguage(HEBREW);
    FrontEndObject *h = box(10);
    FEOBJ_send(h, OMSG_TOGGLE, 0, 0);
    // Each Hebrew key goes in at the cursor, which stays at 0 and pushes the earlier text on: 'x',
    // then "yx". Backspace takes the character at the cursor, again the one typed last.
    type(h, "xy");
    EXPECT_EQ(text(h), u"yx");
    EXPECT_EQ(line(h).cursor, 0);
    type(h, "\b");
    EXPECT_EQ(text(h), u"x");
    EXPECT_EQ(line(h).cursor, 0);
}

TEST_F(EditBox, TextsGivenAndTakenBack)
{
    FrontEndObject *o = box(4);
    // Five characters meet a limit of four and the last is dropped. The text is then full, so the
    // cursor stands on its last character, 3, and not after it; the selector takes up that
    // character.
    FEOBJ_send(o, EDITBOX_SETTEXT, (intptr_t)u"Hello", 0);
    EXPECT_EQ(text(o), u"Hell");
    EXPECT_EQ(line(o).cursor, 3);
    EXPECT_EQ(line(o).selector, u'l');
    // Clearing asks for an active box.
    FEOBJ_send(o, EDITBOX_CLEAR, 0, 0);
    EXPECT_EQ(text(o), u"Hell");
    FEOBJ_send(o, EDITBOX_SETTEXT, (intptr_t)u"ab  ", 0);
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    EXPECT_EQ(line(o).cursor, 3);
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    // Closing the box cuts the trailing blanks, so "ab  " is kept as "ab".
    EXPECT_EQ(std::u16string(line(o).text), u"ab");
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    FEOBJ_send(o, EDITBOX_CLEAR, 0, 0);
    EXPECT_EQ(text(o), u"");
    EXPECT_EQ(line(o).selector, u' ');
}

TEST_F(EditBox, TheCursorMovesWithinTheText)
{
    FrontEndObject *o = box(4);
    FEOBJ_send(o, EDITBOX_SETTEXT, (intptr_t)u"ab", 0);
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    // Two of four characters are used, so the cursor may stand one past the last, at 2, and goes
    // no further.
    EXPECT_EQ(line(o).cursor, 2);
    FEOBJ_send(o, EDITBOX_CURSORNEXT, 0, 0);
    EXPECT_EQ(line(o).cursor, 2);
    FEOBJ_send(o, EDITBOX_CURSORBACK, 0, 0);
    FEOBJ_send(o, EDITBOX_CURSORBACK, 0, 0);
    EXPECT_EQ(line(o).cursor, 0);
    WIDGET_clearRequests();
    // Already at the start: the cursor stays and sound 6 tells of it.
    FEOBJ_send(o, EDITBOX_CURSORBACK, 0, 0);
    EXPECT_EQ(line(o).cursor, 0);
    EXPECT_EQ(sounds(), (std::vector<int32_t>{6}));
    FEOBJ_send(o, EDITBOX_CURSORNEXT, 0, 0);
    EXPECT_EQ(line(o).cursor, 1);
}

TEST(EditSelector, TheRingsOfEachLanguage)
{
    // The rows pin the joints of each ring. The English one runs blank, digits, capitals, small
    // letters, 192 to 246, 248 to 255 and round to the blank, passing over 247. With Greek or
    // Hebrew as the text language it closes after 'z'. The Japanese one goes on from 'z' to 12449,
    // up to 12532, then 12540. A code outside it enters at the blank going on and at 12540 going
    // back.
    const struct {
        const char *name;
        int32_t text, defaults, direction;
        uint32_t from, to;
    } rows[] = {
        {"blank on", ENGLISH, ENGLISH, 1, u' ', u'0'},
        {"9 on", ENGLISH, ENGLISH, 1, u'9', u'A'},
        {"Z on", ENGLISH, ENGLISH, 1, u'Z', u'a'},
        {"z on", ENGLISH, ENGLISH, 1, u'z', 192},
        {"246 on", ENGLISH, ENGLISH, 1, 246, 248},
        {"255 on", ENGLISH, ENGLISH, 1, 255, u' '},
        {"a letter on", ENGLISH, ENGLISH, 1, u'c', u'd'},
        {"blank back", ENGLISH, ENGLISH, -1, u' ', 255},
        {"0 back", ENGLISH, ENGLISH, -1, u'0', u' '},
        {"A back", ENGLISH, ENGLISH, -1, u'A', u'9'},
        {"a back", ENGLISH, ENGLISH, -1, u'a', u'Z'},
        {"192 back", ENGLISH, ENGLISH, -1, 192, u'z'},
        {"248 back", ENGLISH, ENGLISH, -1, 248, 246},
        {"Greek z on", GREEK, ENGLISH, 1, u'z', u' '},
        {"Greek blank back", GREEK, ENGLISH, -1, u' ', u'z'},
        {"Hebrew blank back", HEBREW, ENGLISH, -1, u' ', u'z'},
        {"katakana from z", JAPANESE, JAPANESE, 1, u'z', 12449},
        {"katakana on", JAPANESE, JAPANESE, 1, 12449, 12450},
        {"katakana's last letter", JAPANESE, JAPANESE, 1, 12532, 12540},
        {"katakana's end", JAPANESE, JAPANESE, 1, 12540, u' '},
        {"katakana outside the ring", JAPANESE, JAPANESE, 1, 20000, u' '},
        {"katakana blank back", JAPANESE, JAPANESE, -1, u' ', 12540},
        {"katakana's first back", JAPANESE, JAPANESE, -1, 12449, u'z'},
        {"katakana's end back", JAPANESE, JAPANESE, -1, 12540, 12532},
        {"katakana outside back", JAPANESE, JAPANESE, -1, 20000, 12540},
    };
    // The row lists the languages before the direction and codes; the call wants the code and the
    // direction first.
    for (const auto &row : rows)
        EXPECT_EQ(EDIT_selectorNext(row.from, row.direction, row.text, row.defaults), row.to) << row.name;
}

TEST_F(EditBox, TheSelectorSkipsCodesWithoutGlyphs)
{
    FrontEndObject *o = box(4);
    FEOBJ_send(o, EDITBOX_SETTEXT, (intptr_t)u"9", 0);
    FEOBJ_send(o, OMSG_TOGGLE, 0, 0);
    // The cursor goes back onto the '9', so the selector's character replaces it rather than being
    // put after it.
    EDITBOX_part(o)->line.cursor = 0;
    FEOBJ_send(o, EDITBOX_SELECTORNEXT, 0, 0);
    EXPECT_EQ(text(o), u"A");
    FEOBJ_send(o, EDITBOX_SELECTORBACK, 0, 0);
    EXPECT_EQ(text(o), u"9");
    // The grid font stops at '~': code 127 on has no glyph up to 255, so
    // the ring goes round to the blank.
    EDITBOX_part(o)->line.selector = u'~';
    FEOBJ_send(o, EDITBOX_SELECTORNEXT, 0, 0);
    EXPECT_EQ(line(o).selector, u' ');
    // ';' is never offered: ':' stands for it.
    EDITBOX_part(o)->line.selector = u':';
    FEOBJ_send(o, EDITBOX_SELECTORNEXT, 0, 0);
    EXPECT_EQ(line(o).selector, u':');
}

} // namespace

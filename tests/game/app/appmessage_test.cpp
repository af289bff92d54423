/*
 * Checks the application's message box without showing one. A replacement answerer records the
 * title, text and style it receives in g_asked and returns the answer the case put there. The
 * cases then compare the style asked for, the answer translated back, and whether the severity
 * argument ends the process. Endings are tested in child processes, because a real exit would take
 * the test program with it.
 */
#include "game/app/appmessage.h"

#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Asked {
    std::string title, text;
    // No style has reached the answerer yet; the tests compare against non-negative button styles.
    int style = -1;
    int answer = SYS_ANSWER_OK;
};
Asked g_asked;

int answerer(const char *title, const char *text, int style)
{
    g_asked.title = title;
    g_asked.text = text;
    g_asked.style = style;
    return g_asked.answer;
}

class AppMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_asked = Asked();
        // The answerer is process-wide, so the earlier one is kept and put back in TearDown.
        previous_ = SYS_setmsganswerer(answerer);
    }
    void TearDown() override { SYS_setmsganswerer(previous_); }
    SysMsgAnswerer previous_ = nullptr;
};

struct KindCase {
    int32_t kind;
    int style;
    int hostanswer;
    int32_t answer;
};

TEST_F(AppMessage, ButtonKindsAndAnswers)
{
    // The last row feeds back 99, which is no known answer, and expects it to count as cancel.
    const KindCase cases[] = {
        {APP_ABORTRETRYIGNORE, SYS_MSG_ABORTRETRYIGNORE, SYS_ANSWER_RETRY, APP_ANSWER_RETRY},
        {APP_ABORTRETRYIGNORE, SYS_MSG_ABORTRETRYIGNORE, SYS_ANSWER_IGNORE, APP_ANSWER_IGNORE},
        {APP_OK, SYS_MSG_OK, SYS_ANSWER_OK, APP_ANSWER_OK},
        {APP_OKCANCEL, SYS_MSG_OKCANCEL, SYS_ANSWER_CANCEL, APP_ANSWER_CANCEL},
        {APP_RETRYCANCEL, SYS_MSG_RETRYCANCEL, SYS_ANSWER_RETRY, APP_ANSWER_RETRY},
        {APP_YESNO, SYS_MSG_YESNO, SYS_ANSWER_NO, APP_ANSWER_NO},
        {APP_YESNOCANCEL, SYS_MSG_YESNOCANCEL, SYS_ANSWER_YES, APP_ANSWER_YES},
        {APP_YESNOCANCEL, SYS_MSG_YESNOCANCEL, 99, APP_ANSWER_CANCEL},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.kind);
        g_asked.answer = c.hostanswer;
        EXPECT_EQ(c.answer, APP_messagebox(u"Title", u"Text", c.kind, 0));
        // The warning style is added to every button kind.
        EXPECT_EQ(c.style | SYS_MSG_WARNING, g_asked.style);
        EXPECT_EQ("Title", g_asked.title);
    }
}

TEST_F(AppMessage, DefaultTitleAndWideTextReachTheHostBox)
{
    APP_messagebox(nullptr, u"ZANT 2001 est mal install\u00e9.", APP_OK, 0);
    EXPECT_EQ("ZANT 2001 Demo", g_asked.title);
    // The wide text arrives as UTF-8, so U+00E9 becomes the two bytes C3 A9.
    EXPECT_EQ("ZANT 2001 est mal install\xc3\xa9.", g_asked.text);
}

struct SeverityCase {
    int32_t severity;
    int32_t kind;
    int hostanswer;
    bool ends;
};

TEST_F(AppMessage, SeverityDecidesTheEnd)
{
    // The answer matters only together with its severity: No ends the program under APP_ENDONNO,
    // yet severity 9 matches no rule and the same answer returns.
    const SeverityCase cases[] = {
        {APP_ENDALWAYS, APP_OK, SYS_ANSWER_OK, true},
        {APP_ENDONCANCEL, APP_OKCANCEL, SYS_ANSWER_CANCEL, true},
        {APP_ENDONCANCEL, APP_OKCANCEL, SYS_ANSWER_OK, false},
        {APP_ENDONABORT, APP_ABORTRETRYIGNORE, SYS_ANSWER_ABORT, true},
        {APP_ENDONABORT, APP_ABORTRETRYIGNORE, SYS_ANSWER_IGNORE, false},
        {APP_ENDONNO, APP_YESNO, SYS_ANSWER_NO, true},
        {APP_ENDONNO, APP_YESNO, SYS_ANSWER_YES, false},
        {9, APP_YESNO, SYS_ANSWER_NO, false},
    };
    for (const SeverityCase &c : cases) {
        SCOPED_TRACE(c.severity);
        g_asked.answer = c.hostanswer;
        // Rows that must not end call the box directly, so an unexpected exit would stop the whole
        // test run.
        if (c.ends)
            EXPECT_EXIT(APP_messagebox(nullptr, u"x", c.kind, c.severity), ::testing::ExitedWithCode(1), "");
        else
            APP_messagebox(nullptr, u"x", c.kind, c.severity);
    }
}

TEST_F(AppMessage, UnknownButtonKindIsAbortRetryIgnoreAndEnds)
{
    g_asked.answer = SYS_ANSWER_IGNORE;
    // Severity 0 ends nothing for the known kinds above, but kind 7 ends with code 1 even when the
    // answer is ignore.
    EXPECT_EXIT(APP_messagebox(nullptr, u"x", 7, 0), ::testing::ExitedWithCode(1), "");
    // The buttons the box had, told by an answerer that ends the child.
    EXPECT_EXIT(
        {
            SYS_setmsganswerer([](const char *, const char *, int style) -> int {
                // What a child records in g_asked never reaches the parent, so the style comes
                // back as an exit code, 5 for a match and 6 otherwise.
                std::exit(style == (SYS_MSG_ABORTRETRYIGNORE | SYS_MSG_WARNING) ? 5 : 6);
            });
            APP_messagebox(nullptr, u"x", 7, 0);
        },
        ::testing::ExitedWithCode(5), "");
}

TEST_F(AppMessage, ExitCodeOfAnOrderlyEnd)
{
    // The fifth argument replaces the exit code 1 seen in the other endings, and the text must
    // appear on standard error.
    EXPECT_EXIT(APP_messagebox(nullptr, u"Version", APP_OK, APP_ENDALWAYS, 0), ::testing::ExitedWithCode(0), "Version");
}

TEST_F(AppMessage, WidenCopiesBytesAndCutsLongTexts)
{
    // Each byte becomes one unit of the same value, with no UTF-8 decoding: 0xE9 gives U+00E9.
    const char16_t *wide = APP_widen("a\xe9");
    EXPECT_EQ(u'a', wide[0]);
    EXPECT_EQ(char16_t(0xE9), wide[1]);
    EXPECT_EQ(0, wide[2]);
    std::string longtext(5000, 'z');
    wide = APP_widen(longtext.c_str());
    // Of 5000 characters 2999 are kept, at indexes 0 to 2998, and the terminator takes index 2999.
    EXPECT_EQ(0, wide[2999]);
    EXPECT_EQ(u'z', wide[2998]);
}

} // namespace

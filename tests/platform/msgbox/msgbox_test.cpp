/*
 * Checks message boxes answered without a user: the title and text go to standard error, and the
 * style decides the answer. An installed answerer takes over the answer but not the printing, and
 * it stays in place until it is removed.
 */
#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MsgBox, HeadlessBoxTakesTheDefaultAnswer)
{
    // The default is not simply the first button: abort-retry-ignore gives ignore and retry-cancel
    // gives cancel, so a caller that loops on retry comes to an end.
    struct Case {
        int style;
        int answer;
    } cases[] = {
        {SYS_MSG_OK, SYS_ANSWER_OK},
        {SYS_MSG_OKCANCEL | SYS_MSG_ERROR, SYS_ANSWER_OK},
        {SYS_MSG_ABORTRETRYIGNORE | SYS_MSG_WARNING, SYS_ANSWER_IGNORE},
        {SYS_MSG_RETRYCANCEL, SYS_ANSWER_CANCEL},
        {SYS_MSG_YESNO | SYS_MSG_QUESTION, SYS_ANSWER_YES},
        {SYS_MSG_YESNOCANCEL, SYS_ANSWER_YES},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(SYS_msgbox("Title", "Text", c.style), c.answer) << c.style;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Title\nText\n");
    }
}

TEST(MsgBox, TextEndingInANewLineGetsNoSecond)
{
    testing::internal::CaptureStderr();
    // The text's own newline ends its line. The null title and text of the second call print as
    // two empty lines, which are the last two newlines expected.
    SYS_msgbox("T", "line\n", SYS_MSG_OK);
    SYS_msgbox(nullptr, nullptr, SYS_MSG_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "T\nline\n\n\n");
}

// The answerer below captures nothing, so it hands what it was asked to the test through this
// variable.
std::string g_asked;

TEST(MsgBox, InstalledAnswererDecides)
{
    SysMsgAnswerer previous = SYS_setmsganswerer([](const char *title, const char *text, int style) {
        g_asked = std::string(title) + "|" + text + "|" + std::to_string(style);
        return (int)SYS_ANSWER_RETRY;
    });
    EXPECT_EQ(previous, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SYS_msgbox("Disk", "Insert", SYS_MSG_RETRYCANCEL), SYS_ANSWER_RETRY);
    // The text still goes to standard error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Disk\nInsert\n");
    EXPECT_EQ(g_asked, "Disk|Insert|5");
    // Left installed, the answerer would go on deciding the boxes of later tests.
    SYS_setmsganswerer(nullptr);
}

} // namespace

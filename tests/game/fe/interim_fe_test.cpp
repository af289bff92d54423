/*
 * Checks that LANG_text answers with a placeholder holding the id, negative ids included.
 */
#include "game/fe/text/lang.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InterimLang, EveryTextIdAnswersThatItHasNoText)
{
    EXPECT_EQ(std::u16string(LANG_text(1064)), u"id 1064: NO TEXT");
    EXPECT_EQ(std::u16string(LANG_text(-7)), u"id -7: NO TEXT");
}

} // namespace

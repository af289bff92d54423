// The built-in font's committed glyphs are what the data builder writes from
// the face today, and a face that cannot be read is refused with its name.
#include "tools/zantdata/fontdefault_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string committed()
{
    std::ifstream in(std::string(ZANT_GOLDEN_DIR) + "/../../engine/font/defaultfont_data.cpp", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(FontDefault, TheCommittedGlyphsAreWhatTheBuilderWrites)
{
    std::string text, error;
    ASSERT_TRUE(FONTDEFAULT_source(FONTDEFAULT_facepath(), &text, &error)) << error;
    const std::string file = committed();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(text == file) << "zantdata font-default engine/font/defaultfont_data.cpp writes it again";
    EXPECT_NE(text.find("// 142\n"), std::string::npos);
}

TEST(FontDefault, AFaceThatCannotBeReadIsRefused)
{
    std::string text, error;
    EXPECT_FALSE(FONTDEFAULT_source("/nonexistent/face.ttf", &text, &error));
    EXPECT_NE(error.find("/nonexistent/face.ttf"), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
}

} // namespace

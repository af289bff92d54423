/*
 * Checks which address lists the writer accepts, then runs the project's own two lists through the
 * same check after they are installed.
 */
#include "tools/zantdata/weburl_writer.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WebUrlWriter, ListsOfAddressesTheGameCanTakeAreWritten)
{
    // A text may have up to 255 bytes, so 256 is refused, as is one that is empty or only white
    // space. The error must be set exactly when the text is refused.
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {"http://a/ http://b/\n", true}, {std::string(255, 'x'), true}, {std::string(256, 'x'), false},
        {" \n\t", false},                {"", false},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(WEBURLW_check(c.text, &error), c.ok) << c.text.size() << " bytes";
        EXPECT_EQ(error.empty(), c.ok);
    }
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    std::string error;
    ASSERT_TRUE(WEBURLW_writeInstall(temp.path(), &error)) << error;
    for (const char *name : {"data/system/zanturl.dat", "data/system/mmurl.dat"}) {
        std::vector<uint8_t> bytes = temp.read(name);
        EXPECT_TRUE(WEBURLW_check(std::string(bytes.begin(), bytes.end()), &error)) << name;
    }
}

} // namespace

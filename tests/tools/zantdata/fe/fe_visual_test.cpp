// Right-to-left texts are stored in the order the front end draws them.
#include "tools/zantdata/fe/fe_visual.h"

#include <gtest/gtest.h>

namespace {

TEST(FeVisual, RightToLeftTextsAreStoredAsTheyAreSeen)
{
    struct Case {
        const char16_t *reading, *seen;
    } cases[] = {
        {u"Quit ZANT 2001?", u"Quit ZANT 2001?"},                  // no right-to-left letter: as it is
        {u"\u05DB\u05DF?", u"?\u05DF\u05DB"},                       // the mark ends the sentence on the left
        {u"\u05D0\u05D1 ZANT 2001", u"ZANT 2001 \u05D1\u05D0"},     // a Latin run keeps its order
        {u"%d \u05E9\u05E2", u"\u05E2\u05E9 %d"},                   // and so does a placeholder
        {u"\u05D0 (\u05D1)", u"(\u05D1) \u05D0"},                   // brackets mirror
        {u"\u05D0\u05D1\\n\u05D2\u05D3", u"\u05D1\u05D0\\n\u05D3\u05D2"}, // each line on its own
        {u"\u05D0 %s \u05D1 %d", u"%d \u05D1 %s \u05D0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FEVIS_displayOrder(c.reading), std::u16string(c.seen)) << std::u16string(c.reading).size();
}

} // namespace

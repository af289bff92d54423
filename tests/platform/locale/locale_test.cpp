/*
 * Runs a table of locale settings through LOCALE_langid and LOCALE_text and compares both answers.
 * The three environment variables are set anew for each row before the calls.
 */
#include "platform/locale/locale.h"

#include "tests/support/env_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The settings count in the order of the fields: fr_CA in all wins over de_DE and en_US, while an
// empty all gives way to messages. An unknown locale has id 0 and an empty text, not a row of
// zeros.
struct LocaleCase {
    const char *all, *messages, *lang;
    uint32_t id;
    const char *text;
};

TEST(Locale, IdsOfTheEnvironmentsLocale)
{
    const LocaleCase cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", 0x0409, "00000409"},
        {nullptr, nullptr, "en_CA.UTF-8", 0x1009, "00001009"},
        {nullptr, nullptr, "fr_CA", 0x0C0C, "00000c0c"},
        {nullptr, nullptr, "es_MX.UTF-8@x", 0x080A, "0000080a"},
        {nullptr, nullptr, "de_DE.UTF-8", 0x0007, "00000007"},
        {nullptr, nullptr, "en_GB.UTF-8", 0x0009, "00000009"},
        {nullptr, nullptr, "en", 0x0009, "00000009"},
        {"fr_CA.UTF-8", "de_DE", "en_US", 0x0C0C, "00000c0c"},
        {"", "de_DE", "en_US", 0x0007, "00000007"},
        {nullptr, nullptr, "C.UTF-8", 0, ""},
        {nullptr, nullptr, "POSIX", 0, ""},
        {nullptr, nullptr, nullptr, 0, ""},
        {nullptr, nullptr, "xx_YY", 0, ""},
    };
    for (const LocaleCase &c : cases) {
        EnvValue all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(none)"));
        EXPECT_EQ(c.id, LOCALE_langid());
        // Room for eight hexadecimal digits and the terminator, as in "00000409" for 0x0409.
        char text[9];
        LOCALE_text(text);
        EXPECT_STREQ(c.text, text);
    }
}

} // namespace

// The languages the registry value "Language" names, by index, each with its
// text file in "data\cmn\fe\". The install layer reads it, and the data
// builder's install step checks a language against it.
#pragma once

#include <cstdint>

struct InstallLanguage {
    const char *name;
    const char *file;
};

inline constexpr InstallLanguage INSTALL_LANGUAGE_TABLE[] = {
    {"english", "english.loc"}, {"american", "american.loc"}, {"french", "french.loc"},
    {"german", "german.loc"},   {"italian", "italian.loc"},   {"spanish", "spanish.loc"},
    {"swedish", "swedish.loc"}, {"dutch", "dutch.loc"},       {"portbrzl", "brazport.loc"},
    {"greek", "greek.loc"},     {"hebrew", "hebrew.loc"},     {"japanese", "japan.loc"},
    {"korean", "korean.loc"},   {"debug", "debug.loc"},
};

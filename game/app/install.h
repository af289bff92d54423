// Where the game is installed and in which language: read from the
// registry at start-up, and every data file's full name built from them.
#pragma once

#include <cstdint>

// The install folder's bytes with its terminator, and so every full name's.
constexpr int32_t INSTALL_PATHSIZE = 256;

// Languages, as the registry value "Language" names them.
constexpr int32_t INSTALL_ENGLISH = 0;
constexpr int32_t INSTALL_AMERICAN = 1;
constexpr int32_t INSTALL_LANGUAGES = 14;

// Start-up: the current folder and language 0 until the registry has been
// read, then the registry's install folder, made the current folder. Missing
// or wrong values end the program with start-up message kind 0.
void INSTALL_locate();
// Reads "Language" and "Install Dir"; 1, or the program ends.
int32_t INSTALL_readregistry();
// Clears the started flag: loads return null from now on.
void INSTALL_shutdown();
int32_t INSTALL_isstarted();

// The stored language once started; before, the registry's by the same rule,
// -1 when it cannot be read.
int32_t INSTALL_language();
// 1 when the user's locale is one of the four North American ones.
int32_t INSTALL_isnorthamerica();
// The system language's index, -1 when it has none.
int32_t INSTALL_systemlanguage();
// The language's text file name ("english.loc"), null outside 0..13.
const char *INSTALL_langfile(int32_t language);

// The install folder, ending in "\".
const char *INSTALL_folder();

// Writes the full name into out (INSTALL_PATHSIZE bytes): a name beginning
// with '!' without the mark, any other after the install folder. 1; 0 and an
// empty out when the full name would not fit.
int32_t INSTALL_makepath(char *out, const char *name);

// A data build in a test folder speaks only what the build's own install tree
// has not already spoken: espeak over every phrase takes minutes, the copy
// of its recordings a fraction of a second.
#pragma once

#include "tests/support/temp_folder.h"

#include <filesystem>
#include <system_error>

// Copies the build's recordings beside FOLDER's "install" tree, where a data
// build into FOLDER/install looks for them. Without them the build speaks.
inline void TEST_seedSpeechCache(const TempFolder &folder)
{
#ifdef ZANT_SPEECH_CACHE_DIR
    std::error_code error;
    std::filesystem::copy(ZANT_SPEECH_CACHE_DIR, folder.file("speech-cache"),
                          std::filesystem::copy_options::recursive, error);
#else
    (void)folder;
#endif
}

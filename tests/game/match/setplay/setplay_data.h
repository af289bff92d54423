// Set plays for the tests: plays from text sources, the shipped plays, and
// archives of plays for SETPLAY_loadScripts.
#pragma once

#include "game/match/setplay/playfile.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/setplay_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

inline std::vector<uint8_t> SPTEST_play(const std::string &text)
{
    SetPlaySource s;
    std::string error;
    EXPECT_TRUE(SPSRC_parse(text, "test", &s, &error)) << error;
    return s.play;
}

inline std::vector<SetPlaySource> SPTEST_shipped()
{
    std::vector<SetPlaySource> plays;
    std::string error;
    std::filesystem::path folder = sourcetree("assets/setplays");
    EXPECT_TRUE(SPSRC_readFolder(folder.string(), &plays, &error)) << error;
    return plays;
}

// The shipped plays with entry n's play file replaced.
inline std::vector<uint8_t> SPTEST_archive(int n = -1, const std::vector<uint8_t> &play = {})
{
    std::vector<SetPlaySource> plays = SPTEST_shipped();
    if (n >= 0)
        plays[n].play = play;
    std::vector<uint8_t> archive;
    std::string error;
    EXPECT_TRUE(SPSRC_archive(plays, &archive, &error)) << error;
    return archive;
}

inline void SPTEST_put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

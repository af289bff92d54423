// Save-file fuzz inputs as edits of sound files: records of a 32-bit
// position and a byte. A position below 2^31 (taken modulo the file's size)
// gets the byte; one with the top bit set cuts the file there. The sound
// files are a user data file with every piece written and slot 1 holding a
// ten-team user league over a small world, saved after three rounds.
#pragma once

#include "engine/file/filesys.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/fetm/fetm.h"
#include "game/data/save/save.h"
#include "game/data/tourn/tourn_record.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/match/settings.h"
#include "tests/game/data/kvdb_edits.h"
#include "tests/game/data/kvdb_memory.h"
#include "tests/game/data/tourn_world.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct SaveFuzzBase {
    KvdbMemoryWorld world;
    std::string folder;
    std::vector<uint8_t> user, game;
};

inline std::vector<uint8_t> saveFuzzRead(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void saveFuzzWrite(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
}

// Starts the database, the file system over a new user folder (under
// parent), the save system and the cup played for the rounds, and writes the
// sound files. The heap must be up.
inline bool saveFuzzStart(SaveFuzzBase *base, const std::string &parent = "/tmp", int32_t rounds = 3)
{
    std::string pattern = parent + "/zant-save-fuzz-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back(0);
    if (!mkdtemp(folder.data()))
        return false;
    base->folder = folder.data();
    setenv("ZANT_USER_DIR", base->folder.c_str(), 1);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    KVDB_initStats(0, 1000);
    if (!base->world.attach(tournSmallWorld({{13, tournIds(1, 20)}})) || FILESYS_init(0, 0, 0) != 1)
        return false;
    SETTINGS_setDefaults(SETTINGS_get(), 0);
    SETTINGS_setLanguage(SETTINGS_get(), 99); // the images are in memory: no switch to files
    SAVE_init();
    FETM_initCup(0, 0);
    CupSetup setup{};
    setup.cupType = 32;
    setup.userTeamCount = 1;
    for (int32_t i = 0; i < 10; ++i)
        setup.cupTeams[i] = (uint16_t)(i + 1);
    setup.userTeams[0] = 10;
    setup.userTeamTotal = 10;
    setup.userGroups = 1;
    setup.userMeetings = 2;
    for (int32_t i = 0; i < TOURN_SEEDS; ++i)
        setup.seeds[i] = (uint32_t)(7 * i + 3);
    FETM_startCup(FETM_getCup(), &setup);
    for (int32_t r = 0; r < rounds; ++r) {
        TOURN_advance(FETM_getCup());
        if (!FETM_getCup()->stop)
            TOURN_playUserFixture(FETM_getCup());
        FETM_getCup()->stop = 0;
    }
    SAVE_writeSettings();
    SAVE_writeTeamHeader();
    for (auto writer : {SAVE_writeDbChanges1, SAVE_writeDbChanges2, SAVE_writeDbChanges4, SAVE_writeDbChanges8})
        writer();
    if (SAVE_saveGame(0, 1) != 1)
        return false;
    base->user = saveFuzzRead(base->folder + "/ZANT01");
    base->game = saveFuzzRead(base->folder + "/game0001.01");
    return !base->user.empty() && !base->game.empty();
}

inline void saveFuzzStop(SaveFuzzBase *base)
{
    FETM_purgeCup();
    SAVE_shutdown();
    FILESYS_shutdown();
    KVDB_detach();
    KVDB_freeTables();
    KVDB_freeStats();
    std::remove((base->folder + "/ZANT01").c_str());
    std::remove((base->folder + "/game0001.01").c_str());
    std::remove(base->folder.c_str());
    unsetenv("ZANT_USER_DIR");
}

inline void saveFuzzEdit(std::vector<uint8_t> &file, const uint8_t *data, size_t size)
{
    for (size_t at = 0; at + 5 <= size && !file.empty(); at += 5) {
        uint32_t position = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (uint32_t)data[at + 3] << 24;
        if (position & 0x80000000u)
            file.resize((position & 0x7FFFFFFF) % file.size());
        else
            file[position % file.size()] = data[at + 4];
    }
}

// The edited user data file loaded: the load's result.
inline int32_t saveFuzzLoadSettings(const SaveFuzzBase &base, const uint8_t *data, size_t size)
{
    std::vector<uint8_t> file = base.user;
    saveFuzzEdit(file, data, size);
    saveFuzzWrite(base.folder + "/ZANT01", file);
    return SAVE_loadSettings();
}

// The edited saved game of slot 1 loaded over the sound directory.
inline int32_t saveFuzzLoadGame(const SaveFuzzBase &base, const uint8_t *data, size_t size)
{
    std::vector<uint8_t> file = base.game;
    saveFuzzEdit(file, data, size);
    saveFuzzWrite(base.folder + "/ZANT01", base.user);
    saveFuzzWrite(base.folder + "/game0001.01", file);
    SAVE_resetDirectory();
    SAVE_readDirectory(0);
    return SAVE_loadGame(0, 1);
}

#include "platform/fs/filestale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A process id that ran and ended: a child reaped at once.
pid_t endedpid()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

void touch(const fs::path &path)
{
    std::ofstream(path) << "x";
}

// Only the replacing write's own temporaries of processes that ended go,
// in every folder below; a running writer's and any other name stay.
TEST(StaleTemporaries, OnlyTheDeadWritersTemporariesGo)
{
    fs::path root = fs::temp_directory_path() / ("stale-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data" / "audio");
    std::string dead = std::to_string(endedpid()), alive = std::to_string(getpid());
    const struct {
        fs::path name;
        bool stays;
    } files[] = {
        {root / (".kvdb.dbi." + dead + ".0.tmp"), false},
        {root / "data" / "audio" / (".sfx.big." + dead + ".17.tmp"), false},
        {root / ("." + dead + ".3.tmp"), true}, // no name before the process id
        {root / (".kvdb.dbi." + alive + ".1.tmp"), true},
        {root / ("kvdb.dbi." + dead + ".0.tmp"), true}, // not hidden
        {root / (".kvdb.dbi." + dead + ".x.tmp"), true},
        {root / (".kvdb.dbi." + dead + ".0.tmp.bak"), true},
        {root / "notes.tmp", true},
        {root / "kvdb.dbi", true},
    };
    for (const auto &f : files)
        touch(f.name);
    EXPECT_EQ(fileremovestale(root.c_str()), 2);
    for (const auto &f : files)
        EXPECT_EQ(fs::exists(f.name), f.stays) << f.name;
    EXPECT_EQ(fileremovestale(root.c_str()), 0);
    EXPECT_EQ(fileremovestale((root / "missing").c_str()), 0);
    fs::remove_all(root);
}

} // namespace

// netlab launcher: plays the outside lobby launcher against a game. It
// writes the launch file into the game's per-user folder, opens the game's
// shared block "ZANT2001", advances its counter every second, posts one
// command with the watch flag set and prints the result the game posts.
#pragma once

#include <string>

struct LauncherOptions {
    std::string userDir;
    std::string file;
    int command = 1;
    double timeout = 300; // seconds
};

bool NLLAUNCH_parse(int argc, char **argv, LauncherOptions *options);
// 0 when a result came (printed as "result N"), 1 when the launch file or
// the block could not be had, 2 when the time ran out.
int NETLAB_launcher(const LauncherOptions &options);

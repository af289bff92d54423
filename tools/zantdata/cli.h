// What every zantdata subcommand shares: exit codes, messages and whole-file
// reads and writes on the host's file system.
#pragma once

#include "tools/toolfile/toolfile.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int ZDCLI_DONE = 0;
constexpr int ZDCLI_FAILED = 1;
constexpr int ZDCLI_USAGE = 2;

// Prints "zantdata: MESSAGE" on standard error; returns ZDCLI_FAILED.
int ZDCLI_failed(const std::string &message);

// The most an input file may hold (the usage says so).
constexpr uint64_t ZDCLI_INPUTMAX = TOOLFILE_INPUTMAX;

// Reads a whole input file. Only a regular file of at most ZDCLI_INPUTMAX
// bytes is read: a folder, a device or a pipe is refused. On failure error
// (when given) says why, beginning with the path: "PATH: is a directory".
bool ZDCLI_readfile(const std::string &path, std::vector<uint8_t> *bytes, std::string *error = nullptr);

// Writes through the file layer's replacing write, as the game's saves are:
// beside the target, synced and renamed over it, so a failed or killed write
// leaves the old file whole; a device named as the output is written in
// place, never replaced.
bool ZDCLI_writefile(const std::string &path, const std::vector<uint8_t> &bytes);

// Removes the temporaries that an earlier run, killed while writing, left in
// the output folder, and says how many on standard error.
void ZDCLI_removestale(const std::string &folder);

// Makes the folder and its parents; true when it exists afterwards.
bool ZDCLI_makefolders(const std::string &path);

// The last component of a path with '/' separators.
std::string ZDCLI_basename(const std::string &path);

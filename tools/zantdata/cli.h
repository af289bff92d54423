// What every zantdata subcommand shares: exit codes, messages and whole-file
// reads and writes on the host's file system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int ZDCLI_DONE = 0;
constexpr int ZDCLI_FAILED = 1;
constexpr int ZDCLI_USAGE = 2;

// Prints "zantdata: MESSAGE" on standard error; returns ZDCLI_FAILED.
int ZDCLI_failed(const std::string &message);

bool ZDCLI_readfile(const std::string &path, std::vector<uint8_t> *bytes);

// Writes beside the target and renames, so a failed write leaves the old file.
bool ZDCLI_writefile(const std::string &path, const std::vector<uint8_t> &bytes);

// Makes the folder and its parents; true when it exists afterwards.
bool ZDCLI_makefolders(const std::string &path);

// The last component of a path with '/' separators.
std::string ZDCLI_basename(const std::string &path);

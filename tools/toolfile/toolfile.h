// Whole-file reads and writes for the tools' command lines. An input is a
// regular file of bounded size (a folder, a device or a pipe is refused, so
// "/dev/zero" is never read without end); an output that is not a regular
// file (a device such as /dev/null) is written where it is, never replaced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The most an input file may hold.
constexpr uint64_t TOOLFILE_INPUTMAX = 256u << 20;

// Reads a whole input file. On failure error (when given) says why,
// beginning with the path: "PATH: is a directory".
bool TOOLFILE_read(const std::string &path, std::vector<uint8_t> *bytes, std::string *error = nullptr);
bool TOOLFILE_readtext(const std::string &path, std::string *text, std::string *error = nullptr);

// False when path names something that exists and is not a regular file: a
// write there goes into it in place, since renaming a new file over it would
// replace a device node or a link's target.
bool TOOLFILE_replaceable(const std::string &path);

// Writes a whole output file: through the file layer's replacing write
// (beside the target, synced and renamed over it, so a failed write leaves
// the old file whole), or in place where the name is not replaceable. A
// folder is refused. On failure error (when given) says why, with the path.
bool TOOLFILE_write(const std::string &path, const void *data, size_t size, std::string *error = nullptr);

// The tree's own files a test reads (assets, fixtures beside the tests),
// found from the source folder the build names. __FILE__ is no guide: a
// compiler cache with a base folder makes it relative to the build folder,
// and a test that changes its working folder then finds nothing.
#pragma once

#include <filesystem>
#include <string>

#ifndef ZANT_SOURCE_DIR
#error "the test build names the source folder (ZANT_SOURCE_DIR)"
#endif

// The path below the source folder ("assets/db").
inline std::filesystem::path sourcetree(const std::string &relative)
{
    return std::filesystem::path(ZANT_SOURCE_DIR) / relative;
}

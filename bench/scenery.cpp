// The data builder's scenery: every stadium, net, board and pitch-side file
// from the project's sources under assets/scenery/, written into a fresh
// folder (the part of "zantdata data" they take; reported, no goal).
#include "tools/zantdata/cli.h"
#include "tools/zantdata/scenery/scenery.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string source(const char *name)
{
    std::vector<uint8_t> bytes;
    ZDCLI_readfile(std::string(ZANT_ASSETS_DIR) + "/scenery/" + name, &bytes);
    return std::string(bytes.begin(), bytes.end());
}

void BM_SceneryWrite(benchmark::State &state)
{
    std::string stadia = source("stadia.txt"), sponsors = source("sponsors.txt");
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("bench_scenery_" + std::to_string(getpid()));
    for (auto _ : state) {
        std::string error;
        if (!SCENERY_write(stadia, sponsors, folder.string(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SceneryWrite)->Unit(benchmark::kMillisecond);

} // namespace

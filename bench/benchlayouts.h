// Layouts compiled from the data sources for the front-end benchmarks, and
// the load hooks that hand each to the front end by the end of its name.
#pragma once

#include "engine/mem/heap.h"
#include "tools/zantdata/fe/layout_source.h"
#include "tools/zantdata/fe/layout_writer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct BenchPage {
    const char *file; // what the front end asks for, ending the path
    std::vector<uint8_t> bytes;
};

inline std::vector<BenchPage> &BENCH_pages()
{
    static std::vector<BenchPage> pages;
    return pages;
}

inline std::vector<uint8_t> BENCH_compiled(const std::string &source)
{
    LayoutSource layout;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!LAYOUTS_read(std::string(ZANT_ASSETS_DIR) + "/fe/layouts/" + source, &layout, &error) ||
        !LAYOUTW_write(layout, &bytes, &error))
        std::fprintf(stderr, "%s\n", error.c_str());
    return bytes;
}

inline void *BENCH_loadPage(const char *name, int32_t flags)
{
    for (const BenchPage &page : BENCH_pages()) {
        size_t n = std::strlen(name), k = std::strlen(page.file);
        if (n < k || std::strcmp(name + n - k, page.file) != 0)
            continue;
        void *block = MEM_alloc("BENCHLBI", (int32_t)page.bytes.size(), flags);
        if (block)
            std::memcpy(block, page.bytes.data(), page.bytes.size());
        return block;
    }
    return nullptr;
}

inline int32_t BENCH_pageExists(const char *name)
{
    for (const BenchPage &page : BENCH_pages())
        if (std::strstr(name, page.file))
            return 1;
    return 0;
}

// zantdata: the data builder's command.
#include "tools/zantdata/commands.h"

#include "engine/mem/heap.h"

#include <cstdio>

// Sets up the 64 MiB engine heap first, then hands the arguments to the command.
int main(int argc, char **argv)
{
    if (!MEM_init(64 << 20)) {
        std::fputs("zantdata: no memory\n", stderr);
        return 1;
    }
    return ZANTDATA_run(argc, argv);
}

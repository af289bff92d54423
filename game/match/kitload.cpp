// The team kit-type table from the database folder, installed for the kit
// choice.
#include "game/match/kit.h"

#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/fe/res/feres.h"

namespace {

// Reads the kit-type table file into a stack buffer and installs it through KIT_setTypeTable for
// the kit choice to use.
constexpr const char *kTableFile = "kittypes.dat";

} // namespace

void KIT_loadTypeTable()
{
    // Emptying the table first means both early returns below leave none installed, even after an
    // earlier successful load.
    KIT_setTypeTable(nullptr, 0);
    void *block = FERES_loadFile(FERES_COMMONPATH, kTableFile, 0, 0, FERES_PLAIN);
    if (!block) {
        PRINT_printf(PRINT_ALERT, "KIT_loadTypeTable - %s cannot be loaded\n", kTableFile);
        return;
    }
    KitTypeRow rows[KIT_TYPEROWS];
    int32_t n = KIT_readTypeTable(static_cast<const uint8_t *>(block), (size_t)MEM_blocksize(block), rows,
                                  KIT_TYPEROWS);
    // The parsed rows no longer need block, so one release serves both outcomes.
    FERES_free(block);
    if (n < 0) {
        PRINT_printf(PRINT_ALERT, "KIT_loadTypeTable - %s is damaged\n", kTableFile);
        return;
    }
    KIT_setTypeTable(rows, n);
}

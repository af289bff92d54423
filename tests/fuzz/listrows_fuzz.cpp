// Fuzz entry for the list box's column formats and row texts: formats come
// from layouts and screens, rows from the database, saves and typed names.
// The input is a shape byte, a format line, then row lines; the list gets
// the format, every row appended and set again, a cell edited, drawn,
// objects placed and items deleted. Nothing may leave the item slots or
// the cell records.
#include "tests/fuzz/listrows_input.h"

#include "engine/mem/heap.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/kinds/listbox.h"

#include <cstddef>
#include <cstdint>

namespace {

bool setUp()
{
    MEM_defaultflags = 0;
    if (MEM_init(8 << 20) <= 0)
        return false;
    FE_init(0);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    LISTFUZZ_run(data, size);
    return 0;
}

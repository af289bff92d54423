// Fuzz entry for "credits.txt": any bytes read as the credits' UTF-16 TAB
// fields. The parser must stay inside the buffer, keep to its 130 blocks
// and 100 lines a block, and give every block and line back.
#include "game/fe/screens/start/creditlist.h"

#include "engine/mem/heap.h"
#include "game/fe/res/feres.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        MEM_init(32 << 20);
        FERES_init(0, "", "", "");
        return true;
    }();
    (void)ready;
    std::vector<char16_t> text(size / 2);
    if (!text.empty())
        std::memcpy(text.data(), data, text.size() * 2);
    CreditList list;
    int32_t blocks = credit_list(&list, text.data(), (int32_t)text.size());
    if (blocks > CREDIT_MAXBLOCKS)
        __builtin_trap();
    for (int32_t b = 0; b < list.count; b++)
        if (list.blocks[b]->count > CREDIT_MAXLINES)
            __builtin_trap();
    CREDITS_freeList(&list);
    return 0;
}

// What the list box's fuzz target does with one input, shared with the
// check of its seeds: the number of columns the format gave.
#pragma once

#include "game/fe/core/feobj.h"
#include "game/fe/kinds/listbox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds a list box from the first byte, then drives it with messages from load to destroy, using
// the first line as its format and the later ones as rows. The sizes are set before the load
// message, and the rows go in after the format. An empty input, or an object without a list box
// part, gives -1.
inline int32_t LISTFUZZ_run(const uint8_t *data, size_t size)
{
    if (size == 0)
        return -1;
    uint8_t shape = data[0];
    // Starting with one line keeps lines[0] valid when the input is only the shape byte.
    std::vector<std::u16string> lines(1);
    for (size_t i = 1; i < size; i++) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += (char16_t)data[i];
    }
    FrontEndObject *o = FEOBJ_create(KIND_LISTBOX, nullptr);
    ListBoxPart *l = LISTBOX_part(o);
    if (!l)
        return -1;
    o->width = 300;
    o->height = 100;
    l->perRow = (int16_t)(1 + (shape & 3));
    l->rows = (int16_t)(1 + (shape >> 2 & 7));
    l->visibleRows = 2;
    l->visiblePerRow = 2;
    l->rowHeight = 20;
    l->itemWidth = 100;
    // The top three bits give 1 to 64 in steps of 9: shape 0xE0 gives 1 + 7 * 9 = 64, exactly the
    // length of copy below.
    l->charsPerItem = (int16_t)(1 + (shape >> 5) * 9);
    l->editLongest = 12;
    if (shape & 0x80)
        l->flags |= LIST_RING | LIST_WRAP;
    FEOBJ_send(o, OMSG_LOAD, 0, 0);
    FEOBJ_send(o, LIST_SETFORMAT, (intptr_t)lines[0].c_str(), 0);
    // Read now, because o is destroyed before the return.
    int32_t columns = l->columns;
    for (size_t i = 1; i < lines.size(); i++) {
        FEOBJ_send(o, LIST_APPEND, (intptr_t)lines[i].c_str(), 0);
        FEOBJ_send(o, LIST_SETROW, (intptr_t)lines[i].c_str(), (intptr_t)(i - 1));
    }
    FEOBJ_send(o, LIST_EDITSTART, 0, (intptr_t)(shape & 1));
    uint32_t word = 0;
    FEOBJ_send(o, OMSG_RELEASE, (intptr_t)&word, 'a');
    FEOBJ_send(o, LIST_EDITEND, 0, 0);
    FEOBJ_markDirty(o);
    FEOBJ_send(o, OMSG_DRAW, 0, 0);
    FEOBJ_send(o, LIST_MOVEDOWN, 0, 0);
    FEOBJ_send(o, SCROLL_PAGEDOWN, 0, 0);
    FrontEndObject *other = FEOBJ_create(KIND_LISTBOX, nullptr);
    if (other) {
        other->id = 0x37202020;
        FEOBJ_send(o, LIST_PLACEOBJECT, (intptr_t)other, 0);
        FEOBJ_send(other, OMSG_DESTROY, 0, 0);
    }
    FEOBJ_send(o, LIST_REMEMBER, 0, 0);
    char16_t copy[64] = {};
    if (l->charsPerItem <= 64)
        FEOBJ_send(o, LIST_COPYREMEMBERED, (intptr_t)copy, 0);
    FEOBJ_send(o, LIST_DELETE, 0, 0);
    FEOBJ_send(o, OMSG_UNLOAD, 0, 0);
    FEOBJ_send(o, OMSG_DESTROY, 0, 0);
    return columns;
}

// The object kinds in their registration order: the kind table is searched
// from its first row, so the order is the one every layout was made against.
#include "game/fe/core/feobj.h"

#include "game/fe/core/widget.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/interim_kind.h"
#include "game/fe/kinds/listbox.h"

void FEOBJ_registerAllKinds()
{
    FEOBJ_registerKind(2, FEOBJ_plainKindHandler);  // choice cycler
    FEOBJ_registerKind(15, FEOBJ_plainKindHandler); // formation diagram
    FEOBJ_registerKind(4, LISTBOX_handler, &LISTBOX_layout); // list box
    FEOBJ_registerKind(12, FEOBJ_plainKindHandler); // filled shape
    FEOBJ_registerKind(13, FEOBJ_plainKindHandler); // outline shape
    FEOBJ_registerKind(28, FEOBJ_plainKindHandler); // hooked shape
    FEOBJ_registerKind(1, FEOBJ_plainKindHandler);  // static text
    FEOBJ_registerKind(23, WIDGET_soundHandler);    // sound object
    FEOBJ_registerKind(20, FEOBJ_plainKindHandler); // group container
    FEOBJ_registerKind(0, FEOBJ_plainKindHandler);  // picture
    FEOBJ_registerKind(5, FEOBJ_plainKindHandler);  // bar gauge
    FEOBJ_registerKind(8, FEOBJ_plainKindHandler);  // captioned button
    FEOBJ_registerKind(7, FEOBJ_plainKindHandler);  // animated flag
    FEOBJ_registerKind(9, FEOBJ_plainKindHandler);  // slider
    FEOBJ_registerKind(6, FEOBJ_plainKindHandler);  // scroll bar
    FEOBJ_registerKind(19, FEOBJ_plainKindHandler); // colour box
    FEOBJ_registerKind(17, FEOBJ_plainKindHandler); // tournament tree and group table
    FEOBJ_registerKind(18, FEOBJ_plainKindHandler); // video
    FEOBJ_registerKind(22, FEOBJ_plainKindHandler); // text item
    FEOBJ_registerKind(10, FEOBJ_plainKindHandler); // check box
    FEOBJ_registerKind(14, EDITBOX_handler, &EDITBOX_layout); // edit box
    FEOBJ_registerKind(29, FEOBJ_plainKindHandler); // shape row
    FEOBJ_registerKind(24, FEOBJ_plainKindHandler); // rounded shape
    FEOBJ_registerKind(25, FEOBJ_plainKindHandler); // rounded shape, corners
    FEOBJ_registerKind(27, FEOBJ_plainKindHandler); // rounded shape, arcs
    FEOBJ_registerKind(26, FEOBJ_plainKindHandler); // plain object
    FEOBJ_registerKind(3, FEOBJ_plainKindHandler);  // mouse pointer
    FEOBJ_registerKind(21, FEOBJ_plainKindHandler); // chat box
}

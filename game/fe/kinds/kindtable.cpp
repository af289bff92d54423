// The object kinds in their registration order: the kind table is searched
// from its first row, so the order is the one every layout was made against.
#include "game/fe/core/feobj.h"

#include "game/fe/core/widget.h"
#include "game/fe/kinds/animflag.h"
#include "game/fe/kinds/button.h"
#include "game/fe/kinds/chatbox.h"
#include "game/fe/kinds/checkbox.h"
#include "game/fe/kinds/colourbox.h"
#include "game/fe/kinds/cycler.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/formation.h"
#include "game/fe/kinds/gauge.h"
#include "game/fe/kinds/group.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/kinds/mouse.h"
#include "game/fe/kinds/picture.h"
#include "game/fe/kinds/scroll.h"
#include "game/fe/kinds/shaperow.h"
#include "game/fe/kinds/shapes.h"
#include "game/fe/kinds/slider.h"
#include "game/fe/kinds/text.h"
#include "game/fe/kinds/tree.h"
#include "game/fe/kinds/video.h"

void FEOBJ_registerAllKinds()
{
    FEOBJ_registerKind(2, WIDGET_cyclerHandler, WIDGET_cyclerLayout()); // choice cycler
    FEOBJ_registerKind(15, WIDGET_formationHandler, WIDGET_formationLayout()); // formation diagram
    FEOBJ_registerKind(4, LISTBOX_handler, &LISTBOX_layout); // list box
    FEOBJ_registerKind(12, WIDGET_shapeHandler, WIDGET_shapeLayout()); // filled shape
    FEOBJ_registerKind(13, WIDGET_shapeHandler, WIDGET_shapeLayout()); // outline shape
    FEOBJ_registerKind(28, WIDGET_shapeHandler, WIDGET_shapeLayout()); // hooked shape
    FEOBJ_registerKind(1, WIDGET_staticTextHandler, WIDGET_staticTextLayout()); // static text
    FEOBJ_registerKind(23, WIDGET_soundHandler);    // sound object
    FEOBJ_registerKind(20, WIDGET_groupHandler, WIDGET_groupLayout()); // group container
    FEOBJ_registerKind(0, WIDGET_pictureHandler, WIDGET_pictureLayout()); // picture
    FEOBJ_registerKind(5, WIDGET_gaugeHandler, WIDGET_gaugeLayout()); // bar gauge
    FEOBJ_registerKind(8, WIDGET_buttonHandler, WIDGET_buttonLayout()); // captioned button
    FEOBJ_registerKind(7, WIDGET_animFlagHandler, WIDGET_animFlagLayout()); // animated flag
    FEOBJ_registerKind(9, WIDGET_sliderHandler, WIDGET_sliderLayout()); // slider
    FEOBJ_registerKind(6, WIDGET_scrollBarHandler, WIDGET_scrollBarLayout()); // scroll bar
    FEOBJ_registerKind(19, WIDGET_colourBoxHandler, WIDGET_colourBoxLayout()); // colour box
    FEOBJ_registerKind(17, WIDGET_treeHandler, WIDGET_treeLayout()); // tournament tree and group table
    FEOBJ_registerKind(18, WIDGET_videoHandler, WIDGET_videoLayout()); // video
    FEOBJ_registerKind(22, WIDGET_textItemHandler, WIDGET_textItemLayout()); // text item
    FEOBJ_registerKind(10, WIDGET_checkBoxHandler, WIDGET_checkBoxLayout()); // check box
    FEOBJ_registerKind(14, EDITBOX_handler, &EDITBOX_layout); // edit box
    FEOBJ_registerKind(29, WIDGET_shapeRowHandler, WIDGET_shapeRowLayout()); // shape row
    FEOBJ_registerKind(24, WIDGET_roundedHandler, WIDGET_roundedLayout()); // rounded shape
    FEOBJ_registerKind(25, WIDGET_roundedHandler, WIDGET_roundedLayout()); // rounded shape, corners
    FEOBJ_registerKind(27, WIDGET_roundedHandler, WIDGET_roundedLayout()); // rounded shape, arcs
    FEOBJ_registerKind(26, WIDGET_plainHandler); // plain object
    FEOBJ_registerKind(3, WIDGET_mouseHandler, WIDGET_mouseLayout()); // mouse pointer
    FEOBJ_registerKind(21, WIDGET_chatHandler, WIDGET_chatLayout()); // chat box
    WIDGET_resetChat();
}

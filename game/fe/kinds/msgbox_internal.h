// The message box's state as its own files change it.
#pragma once

#include "game/fe/kinds/msgbox.h"

MessageBoxState *MSGBOX_mutableState();

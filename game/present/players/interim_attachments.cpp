// INTERIM attachments: the assistant referees' flags and the trophy are
// objects of modules not built yet, so there are none to hang from a hand.
#include "game/present/players/pmodelattach.h"

RenderInstance *PMODEL_linesmanFlag(int32_t)
{
    return nullptr;
}

RenderInstance *PMODEL_trophy()
{
    return nullptr;
}

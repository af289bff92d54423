// Stand-in for the turning preview until the model, its motions and its
// drawing are built: the editors can install and call every hook, nothing
// is shown, and no player has a head of his own.
#include "game/present/preview/preview.h"

int32_t MODEL_create(const PreviewPlayer *, int32_t)
{
    return 0;
}

void MODEL_destroy()
{
}

void MODEL_update()
{
}

void MODEL_draw()
{
}

void MODEL_setPlayer(const PreviewPlayer *)
{
}

bool MODEL_headExists(int32_t)
{
    return false;
}

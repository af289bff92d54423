// INTERIM face animation: off, so heads keep their rest face points.
#include "game/present/players/interim_face.h"

int32_t FACE_isEnabled()
{
    return 0;
}

int32_t FACE_mixFrame(int32_t actor, int16_t *points)
{
    (void)actor;
    (void)points;
    return -1;
}

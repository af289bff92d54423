// Whether the scene objects give their shapes to texture slots at load.
// Off for now: page textures are made during the match load, before the
// display mode is set, and the texture manager gives them no pixel format,
// so drawing a slot into one ends the load ("UNABLE TO CONVERT", then "Not
// enough texture memory"). The objects still claim and bind their slots.
#pragma once

constexpr bool WORLD_SLOTIMAGES = false;

// The in-match menus' art as match textures. While a replay plays behind a
// menu, the menu is drawn through the match's texture pages and finds each
// picture by its four-character key alone, so every shape of the "pause"
// package goes into the match's misc shapes under its own key.
#pragma once

#include "tools/zantdata/fsh_writer.h"

#include <string>
#include <vector>

// The shapes of the "pause" package of assets/fe/art, in package order;
// opaque shapes stay RGB 565 and the others become ARGB 4444, the kinds the
// pages hold. A key that a shape of an earlier member already has keeps its
// first picture. False with the reason when the recipes are refused.
bool MENUPAGES_shapes(const std::string &assets, std::vector<FshShape> *out, std::string *error);

// The menus' shapes whose keys none of the match's own shapes has: a key
// both have (the cards' "RED1") keeps the match's picture, which the
// menus then draw too, so the match looks as it did.
std::vector<FshShape> MENUPAGES_untaken(const std::vector<FshShape> &menus, const std::vector<FshShape> &match);

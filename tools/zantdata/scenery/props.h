// The small scene objects' files: the kick arrow and its shadow, the
// assistants' flag, the corner flag and its flutter, the advertising boards
// and their shadow, the trophies, and the line and misc textures.
#pragma once

#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/rav_writer.h"

#include <string>
#include <vector>

// Along +x from the origin, five segments on nodes 1-5 (node k+1 at the
// end of segment k, so turning a node bends the rest), texture "arro".
RavFile PROPS_arrow();
RavFile PROPS_arrowShadow();
// A short stick with a cloth of two triangles, textures "red" and "yel".
RavFile PROPS_lineFlag();
// A pole with a cloth at its top, texture "cfl0" (the flutter's frames are
// misc shapes "cfl0".."cfl3").
RavFile PROPS_cornerFlag();
// The flutter's texture animation.
bool PROPS_cornerFlagAnimation(std::vector<uint8_t> *block, std::string *error);
// Boards round the largest pitch, panels "adb1".."adbN" for n panel images;
// and their shadow on the grass.
RavFile PROPS_boards(int32_t panels);
RavFile PROPS_boardShadow();
// The trophy of the name ("wcup", "euro", "copp", "u22"), its one texture of
// the same name.
RavFile PROPS_trophy(const std::string &name);
std::vector<FshShape> PROPS_trophyShapes(const std::string &name);
// "line": the pitch markings' texture.
std::vector<FshShape> PROPS_lineShapes();
// The misc shapes: the two competition logos, the flags' cloth colours, the
// net and its bars, the arrow and the corner flag's frames.
std::vector<FshShape> PROPS_miscShapes();

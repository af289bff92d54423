// Every file of the pitch's surroundings, written into the install tree's
// data\enviro from the sources under assets/scenery/.
#pragma once

#include "tools/zantdata/fsh_writer.h"

#include <string>
#include <vector>

// Writes them below root (the install folder); false with the reason (a
// source's file and line when it is refused).
bool SCENERY_writeInstall(const std::string &root, std::string *error);
// The same from sources held in memory and written into folder; the menus'
// art joins the misc shapes, but for the keys the scenery's own shapes have.
bool SCENERY_write(const std::string &stadia, const std::string &sponsors, const std::string &folder,
                   std::string *error, const std::vector<FshShape> &menuArt = {});

// "zantdata data": the players' models and textures (data\player) and the
// pitch and ball (data\enviro).
#pragma once

#include <string>

bool PLAYERS_writeInstall(const std::string &root, std::string *error);

// zantdata setplays: the set plays' archive "stplay.dti" from their sources.
#pragma once

#include <string>

// zantdata setplays [FOLDER [OUT]]: defaults assets/setplays and stplay.dti.
int SETPLAYW_command(int argc, char **argv);
// The install tree's data\cmn\be\stplay.dti from the default sources.
bool SETPLAYW_writeInstall(const std::string &root, std::string *error);

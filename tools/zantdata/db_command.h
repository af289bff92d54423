// "zantdata db OUT": the database images of the world in assets/db.
#pragma once

#include <string>

// zantdata db OUT: writes "kvdb.dbi", the 13 "kvdb_%s.dbi" and the 5
// "kvdbp%s.dbi" into the folder OUT and prints each file's size.
int DB_command(int argc, char **argv);

// The install tree's copies, in data/cmn/fe below root. For "zantdata data".
bool DB_writeinstall(const std::string &root, std::string *error);

// Writes the files of the world built from the sources folder into folder;
// with report, one line per file: its name and size.
bool DB_writefiles(const std::string &sources, const std::string &folder, bool report, std::string *error);

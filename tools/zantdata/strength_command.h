// zantdata strength-table: the computer-score strength table of the
// competitions, ranked from the database's own world so that the table and
// the images the game loads cannot disagree.
#pragma once

#include "tools/zantdata/kvdb_world.h"

#include <cstdint>
#include <string>
#include <vector>

struct StrengthRow {
    uint16_t team;
    uint16_t strength;
};

// The table's rows, strongest first (the end row not included): the fixed
// teams at their strengths, then the world's other teams by the rating the
// game gives them (its four line ratings), each strength taking its count.
// False with the reason when the world lacks a fixed team or has too few.
bool STRENGTH_rows(const KvdbwWorld &world, std::vector<StrengthRow> *rows, std::string *error);
// The rows as the game's C++ table.
std::string STRENGTH_tableSource(const std::vector<StrengthRow> &rows);

// zantdata strength-table SOURCES OUT: SOURCES is the folder of the database
// text sources (assets/db).
int STRENGTH_command(int argc, char **argv);

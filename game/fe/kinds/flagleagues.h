// The leagues that have a flag file: its name joins "flags\", the file and
// ".fsh". The data builder writes the files from the same table.
#pragma once

#include <cstdint>

struct FlagLeague {
    int32_t league;
    const char *file;
};

constexpr FlagLeague FLAG_LEAGUES[] = {
    {80, "austria1"}, {4, "belgium1"}, {7, "brazil"},   {10, "denmark1"}, {13, "england1"}, {16, "france1"},
    {19, "germany1"}, {22, "greece1"}, {25, "holland1"}, {28, "israel"},  {31, "italy"},    {83, "korea1"},
    {41, "norway"},   {50, "scotland"}, {53, "spain"},  {56, "sweden"},   {78, "internat"}, {77, "restwrld"},
    {75, "wcup"},     {69, "efa"},      {64, "ecc"},    {39, "mls"},
};

// The phrase ids the commentary's built routines say, as runs of ids: the
// data builder lists any without a text, since such a phrase is never heard.
#pragma once

#include <cstdint>

struct CommSaidRun {
    uint16_t first, last;
};

constexpr CommSaidRun COMM_SAID_RUNS[] = {
    {0, 0},       {2, 2},       {159, 159},   {286, 286},   {288, 291},   {294, 294},   {298, 299},
    {301, 324},   {326, 326},   {328, 328},   {330, 330},   {332, 332},   {334, 349},   {353, 353},
    {441, 441},   {567, 568},   {579, 585},   {697, 724},   {726, 728},   {750, 754},   {804, 805},
    {809, 819},   {836, 839},   {843, 846},   {848, 849},   {915, 915},   {996, 1038},  {1080, 1080},
    {1097, 1097}, {1099, 1099}, {1302, 1334}, {1363, 1366}, {1368, 1380}, {1393, 1403},
};

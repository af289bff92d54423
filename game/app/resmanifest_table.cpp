// The built-in resource manifest: the match scene's and the 3D player
// preview's records, in record order.
#include "game/app/resmanifest_table.h"

#include "engine/file/filesys.h"

// Groups: 0 the match data files, 1 models, archives and other data read
// into memory, 2 textures and texture pages (from the high end of the heap).
// Kind 3 records name the archive record in the directory field.
const ResRecord RES_builtinrecords[RES_BUILTINRECORDS] = {
    {"moai.viv", 0, 0, 1, RES_FILE, RES_MAP | RES_READONLY, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 0
    {"aiseqs.tbi", 0, 0, 1, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 1
    {"aiscript.viv", 0, 0, 1, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 2
    {"camera.dat", 0, 0, 1, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 3
    {"camrep.dat", 0, 0, 1, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 4
    {"stplay.dti", 0, 0, 1, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 5
    {"formdata.kpr", 0, 0, 1, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 6
    {"ball.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 7
    {"ball.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 8
    {"ball.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 9
    {"ball.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 10
    {"crnrflag.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 11
    {"lineflag.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 12
    {"net.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 13
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 14
    {"netsh01.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 15
    {"netsh01.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 16
    {"netp.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 17
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 18
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 19
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 20
    {"indic.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 21
    {"indic.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 22
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 23
    {"adbd04cd.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 24
    {"", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 25
    {"adbord04.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 26
    {"adbord.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 27
    {"kickarrw.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 28
    {"arrwshdw.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 29
    {"arrow.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 30
    {"arrow.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 31
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 32
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 33
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 34
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 35
    {"sideline.big", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 36
    {"secu.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 37
    {"came.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 38
    {"foto.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 39
    {"apla.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 40
    {"aspl.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 41
    {"acch.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 42
    {"gcan.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 43
    {"hcch.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 44
    {"hpla.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 45
    {"hsch.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 46
    {"hspl.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 47
    {"botl.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 48
    {"cshd.rav", 1, 0, 36, RES_ENTRY, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 49
    {"fllh.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 50
    {"slp04cd.slk", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 51
    {"sideline.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 52
    {"sideline.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 53
    {"flare.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 54
    {"flare.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 55
    {"flare.txt", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 56
    {"flsm.txt", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 57
    {"fllight.txt", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 58
    {"particle.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 59
    {"particle.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 60
    {"pit04cd.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 61
    {"pit04cd.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 62
    {"pit04cd.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 63
    {"pitc01cd.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 64
    {"pitc01cd.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 65
    {"pitd01cd.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 66
    {"pitd01cd.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 67
    {"pitln01.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 68
    {"pitln01.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 69
    {"pitsh01.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 70
    {"pits04cd.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 71
    {"misc16.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 72
    {"misc16.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 73
    {"crnrflag.txb", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 74
    {"crwd04cd.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 75
    {"crowdhi.fsh", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 76
    {"crowdhi.tpl", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 77
    {"crowdhi.txb", 2, 0, 3, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 78
    {"sky04cd.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 79
    {"side04cd.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 80
    {"stad04cd.rav", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 81
    {"stad04cd.fsh", 2, 0, 4, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 82
    {"stad04cd.tpl", 2, 0, 4, RES_FILE, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 83
    {"", 1, 0, 4, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 84
    {"head.big", 1, 0, 5, RES_FILE, RES_MAP, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 85
    {"player.big", 1, 0, 5, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 86
    {"texture.big", 1, 0, 5, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 87
    {"layhi.tpl", 2, 0, 87, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 88
    {"laymed.tpl", 2, 0, 87, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 89
    {"laylow.tpl", 2, 0, 87, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 90
    {"layalpha.tpl", 2, 0, 87, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 91
    {"skin001.fsh", 2, 0, 87, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 92
    {"skin002.fsh", 2, 0, 87, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 93
    {"skin003.fsh", 2, 0, 87, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 94
    {"skin004.fsh", 2, 0, 87, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 95
    {"pkshared.fsh", 2, 0, 87, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 96
    {"face.big", 1, 0, 5, RES_FILE, RES_MAP | RES_READONLY, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 97
    {"hair.big", 1, 0, 5, RES_FILE, RES_MAP | RES_READONLY, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 98
    {"jnum.big", 1, 0, 5, RES_FILE, RES_MAP | RES_READONLY, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 99
    {"kits.big", 1, 0, 5, RES_HANDLE, FILEOPEN_READ, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 100
    {"jh00001.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 101
    {"gk00001.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 102
    {"ja00002.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 103
    {"gk00002.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 104
    {"ref001.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 105
    {"sh001.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 106
    {"sh002.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 107
    {"sk001.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 108
    {"sk002.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 109
    {"paljer.fsh", 2, 0, 5, RES_ASGIVEN, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 110
    {"flags.big", 1, 0, 5, RES_FILE, RES_MAP | RES_READONLY, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 111
    {"flh00000.fsh", 2, 0, 111, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 112
    {"fla00000.fsh", 2, 0, 111, RES_ENTRY, 0x10, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 113
    {"", 1, 0, 3, RES_FILE, RES_RELOCATE, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 114
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 115
    {"", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 116
    {"rparms.txt", 1, 0, 3, RES_FILE, 0, nullptr, nullptr, 0, {nullptr, -1, 0}, 0}, // 117
};

// Indexed by the directory field of kind 0 and 1 records, so the order must not change: record 82
// holds 4 and becomes "data\enviro\stad04cd.fsh". Entries 3 and 4 have the same text but are
// separate slots, so RES_setdirectory on 3 leaves records 82 to 84 where they are. No built-in
// record uses 0 or 2. The loader puts in the backslash before the file name, so a path ends
// without one. RES_init copies this table, and run-time changes go to the copy.
const ResDirectory RES_builtindirectories[RES_BUILTINDIRECTORIES] = {
    {"data\\cmn\\fe"},
    {"data\\cmn\\be"},
    {"data\\popups"},
    {"data\\enviro"},
    {"data\\enviro"},
    {"data\\player"},
};

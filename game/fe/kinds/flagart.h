// The flag art: league badge and team flag shape files in a small cache,
// their shapes put as frames on a picture object.
#pragma once

#include <cstdint>

struct Screen;

constexpr int32_t FLAGART_FILESLOTS = 4;
constexpr int32_t FLAGART_PICTURES = 4;
constexpr int32_t FLAGART_SLOTSHAPES = 80;
constexpr int32_t FLAGART_RESTOFWORLD = 77;

void FLAGART_init();
void FLAGART_free();
// Picture slot p (0..3) shows league n's badge on the screen's object.
void FLAGART_setLeagueBadge(int32_t p, Screen *screen, uint32_t objectId, int32_t league);
// Picture slot p shows flag f of league L (the league's file loaded when
// the slot showed another league).
void FLAGART_setFlag(int32_t p, Screen *screen, uint32_t objectId, int32_t league, int32_t flag);

// A number as its four decimal digits ("0012"); a badge's id shifted so it
// meets no flag's.
uint32_t FLAGART_numberId(int32_t n);
uint32_t FLAGART_badgeId(uint32_t id);
// The league's flag file ("flags\austria1.fsh"), null for a league without one.
const char *FLAGART_leagueFile(int32_t league, char *buffer, int32_t size);
// Loads (or shares) a file in the cache: slot + 1, 0 when it cannot.
int32_t FLAGART_loadFile(const char *name);
// Users of a cache slot (0..3), 0 outside.
int32_t FLAGART_fileUsers(int32_t slot);

// The player models: bodies, arms, heads, hair and shadows at their detail
// levels, built on the motion skeleton, and the two archives that hold them
// ("player.big" and "head.big").
#pragma once

#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/players/skeleton.h"
#include "tools/zantdata/rav_writer.h"

#include <string>
#include <vector>

// The head numbers: those the face table gives a match's players and every
// head number the database gives a player (0..31), which the player
// editor's preview shows as it is; the hair models (every style but bald 1).
constexpr int32_t PLAYERS_HEADCOUNT = 32;
extern const int32_t PLAYERS_HEADS[PLAYERS_HEADCOUNT];
constexpr int32_t PLAYERS_HAIRSTYLES = 16;
constexpr int32_t PLAYERS_BALD = 1;

// detail 0..3: "hbody", "mbody", "lbody", "slbody" (detail 0 with the model).
RavFile PLAYERS_body(const PlayerSkeleton &s, int32_t detail);
RavFile PLAYERS_arms(const PlayerSkeleton &s, int32_t detail);
// Detail 0 takes the head number; 1..3 are the shared "mhead", "lhead", "slhead".
RavFile PLAYERS_head(const PlayerSkeleton &s, int32_t detail, int32_t head);
RavFile PLAYERS_hair(const PlayerSkeleton &s, int32_t detail, int32_t style);
// 0 "hshadow", 1 "lshadow".
RavFile PLAYERS_shadow(const PlayerSkeleton &s, int32_t level);

// The members of "player.big" and "head.big"; false with the reason.
bool PLAYERS_archives(const PlayerSkeleton &s, std::vector<BigMember> *player, std::vector<BigMember> *head,
                      std::string *error);

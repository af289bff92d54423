// The stadium's sound per match: the crowd layer, crowd event sequences and,
// in rain, the rain ambience.
#pragma once

#include <cstdint>

constexpr int32_t CROWD_RECORDS = 15;

void CROWD_load();
void CROWD_free();
int CROWD_isloaded();
void CROWD_event(uint16_t kind, uint16_t level);
void CROWD_startlayer(uint16_t level);
void CROWD_setlayerintensity(uint16_t level);
void CROWD_setlevel(uint16_t level);
void CROWD_applylayervolume();
void CROWD_applyvolume();
void CROWD_fadeevents(int32_t ticks);
void CROWD_react(int32_t level);
void CROWD_setvolume(uint16_t intensity, int32_t time);
void CROWD_setmood(int32_t level);
void CROWD_refresh();
void CROWD_pause();
void CROWD_resume();
void CROWD_update();

// Checks a "crowd.inf" table against its size and the size of "crowd.cat":
// 1 when every kind's numbers rise within the offset table and every offset
// lies inside the catalogue.
int CROWD_checkevents(const uint8_t *inf, int32_t infsize, int32_t catsize);
// Active event records (sequences playing).
int32_t CROWD_activeevents();
// The rain voice of layer i, -1 without one.
int32_t CROWD_rainvoice(int32_t i);

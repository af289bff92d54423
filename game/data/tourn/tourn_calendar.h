// The cup calendar: the date a user cup's next round is played on, moved on
// by the step lists, and the saved date that round processing steps from.
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>

// Flag 0: the automatic step from the current date (user cups); 1: the given
// step from the saved date, stored as both dates.
void TOURN_advanceDate(TournamentRecord *cup, int32_t step, int32_t fromSaved);
void TOURN_startUserCalendar(TournamentRecord *cup);
void TOURN_advanceFromToday(TournamentRecord *cup);
void TOURN_advanceTwoWeeks(TournamentRecord *cup);

int32_t TOURN_monthLength(int32_t month);
// Weekday of the 1st of a month (0..6).
int32_t TOURN_monthWeekday(int32_t month);
// The first matchday of a month in season year 0 or 1.
int32_t TOURN_firstMatchday(int32_t year, int32_t month);

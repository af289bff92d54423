// What the options handler, its row table and its row actions share: the
// row record, the screen's state and the actions the table names.
#pragma once

#include "game/match/settings.h"

#include <cstdint>

struct Screen;
struct OptionsRow;

using OptionsChange = void (*)(Screen *screen, OptionsRow *row, int32_t direction);
using OptionsRefresh = void (*)(Screen *screen, OptionsRow *row);
using OptionsSetter = void (*)(SettingsRecord *record, int32_t value);
using OptionsGetter = int32_t (*)(const SettingsRecord *record);

// The disabling conditions, one flag byte each.
enum : int32_t {
    OPTIONS_OFF_MATCH,
    OPTIONS_OFF_PRACTICE,
    OPTIONS_OFF_NOTDRIVER,
    OPTIONS_OFF_LOCK,
    OPTIONS_OFF_COMPETITION,
    OPTIONS_OFF_ONELANGUAGE,
    OPTIONS_OFF_CONDITIONS
};

struct OptionsRow {
    int8_t position;
    OptionsChange change;
    OptionsRefresh refresh;
    OptionsRefresh pageEntered;
    uint16_t label;
    uint8_t choiceCount;
    uint8_t spare0;
    const uint16_t *choices;
    OptionsSetter setter;
    OptionsGetter getter;
    uint8_t *variable;
    uint8_t off[OPTIONS_OFF_CONDITIONS];
    uint8_t state; // bit 0: disabled
    uint8_t spare1;
};

struct OptionsChoiceList {
    uint32_t count;
    const uint32_t *values;
    const uint16_t *texts;
};

constexpr int32_t OPTIONS_PAGES = 6;
constexpr int32_t OPTIONS_PERPAGE = 10;

struct OptionsState {
    SettingsRecord *active;
    SettingsRecord copy;
    const OptionsChoiceList *languages;
    uint8_t page;
    uint8_t languageIndex;
    uint8_t dirty;
    uint32_t session;
};

OptionsState *OPTIONS_state();
OptionsRow *OPTIONS_row(int32_t page, int32_t position);
// The language lists: the full one, or the single entry of the defaults
// language when that is one of the languages offered alone (else null).
const OptionsChoiceList *OPTIONS_fullLanguages();
const OptionsChoiceList *OPTIONS_singleLanguage(uint32_t language);

// The objects of a row's position.
struct OptionsRowObjects {
    uint32_t arrows[2];
    uint32_t list;
    uint32_t valueBar;
    uint32_t label;
    uint32_t bar;
};
const OptionsRowObjects &OPTIONS_objects(int32_t position);

// The row's current value: the getter on the working copy, else the
// variable's byte, else 0.
int32_t OPTIONS_value(const OptionsRow *row);
void OPTIONS_store(OptionsRow *row, int32_t value);
int32_t OPTIONS_selection(Screen *screen, const OptionsRow *row);
int32_t OPTIONS_inPractice();

void OPTIONS_buildPage(Screen *screen);
void OPTIONS_setRowState(Screen *screen, OptionsRow *row, int32_t message);
void OPTIONS_updateResetSave(Screen *screen);
void OPTIONS_showStadium(Screen *screen);

void OPTIONS_changeChoice(Screen *screen, OptionsRow *row, int32_t direction);
void OPTIONS_changePage(Screen *screen, OptionsRow *row, int32_t direction);
void OPTIONS_changeLanguage(Screen *screen, OptionsRow *row, int32_t direction);
void OPTIONS_changeStadium(Screen *screen, OptionsRow *row, int32_t direction);
void OPTIONS_changeRefereeRandom(Screen *screen, OptionsRow *row, int32_t direction);
void OPTIONS_stepStrictness(Screen *screen, OptionsRow *row, int32_t direction);
void OPTIONS_stepDetail(Screen *screen, OptionsRow *row, int32_t direction);
void OPTIONS_changeVolume(Screen *screen, OptionsRow *row, int32_t direction);
void OPTIONS_changeCommentary(Screen *screen, OptionsRow *row, int32_t direction);

void OPTIONS_refreshRow(Screen *screen, OptionsRow *row);
void OPTIONS_refreshLanguage(Screen *screen, OptionsRow *row);
void OPTIONS_refreshStrictness(Screen *screen, OptionsRow *row);
void OPTIONS_refreshDetail(Screen *screen, OptionsRow *row);
void OPTIONS_refreshBookings(Screen *screen, OptionsRow *row);
void OPTIONS_refreshOffside(Screen *screen, OptionsRow *row);
void OPTIONS_refreshChoreo(Screen *screen, OptionsRow *row);
void OPTIONS_refreshHudFlagA(Screen *screen, OptionsRow *row);
void OPTIONS_refreshPracticeLock(Screen *screen, OptionsRow *row);
void OPTIONS_refreshCommentaryVolume(Screen *screen, OptionsRow *row);

// A strictness or detail value brought into its row's range.
int32_t OPTIONS_clampStrictness(int32_t value);
int32_t OPTIONS_clampDetail(int32_t value);

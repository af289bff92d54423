// What an arrow of an options row changes: the value list's selection
// stored into the working copy, and the rows that also step a slider, show
// a stadium, switch the language or are heard at once.
#include "game/fe/screens/options/options_internal.h"

#include "game/data/db/kvdb_files.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/screens/screenkit.h"

#include <algorithm>

namespace {

constexpr int32_t SLIDER_SET = 1300;
constexpr int32_t TITLE_LANGUAGE = 2400;

// The list already holds the selection to store, so the rows that use this helper have no need of
// the arrow's direction.
void storeSelection(Screen *screen, OptionsRow *row)
{
    OPTIONS_store(row, OPTIONS_selection(screen, row));
}

} // namespace

int32_t OPTIONS_clampStrictness(int32_t value)
{
    // Row 4 of page 2 is the strictness row, and its number of choices sets the top: with 5
    // choices the range is 0 to 4. The row needs at least one choice, as std::clamp requires the
    // low bound not to exceed the high one.
    const OptionsRow *row = OPTIONS_row(2, 4);
    return std::clamp(value, 0, row->choiceCount - 1);
}

int32_t OPTIONS_clampDetail(int32_t value)
{
    return std::clamp(value, 0, 100);
}

void OPTIONS_changeChoice(Screen *screen, OptionsRow *row, int32_t)
{
    storeSelection(screen, row);
}

void OPTIONS_changePage(Screen *screen, OptionsRow *row, int32_t)
{
    OptionsState *s = OPTIONS_state();
    uint8_t before = s->page;
    storeSelection(screen, row);
    // The page number picks the rows in OPTIONS_buildPage, so it is brought into range first: 6
    // becomes 5.
    if (s->page >= OPTIONS_PAGES)
        s->page = OPTIONS_PAGES - 1;
    if (s->page != before)
        OPTIONS_buildPage(screen);
}

void OPTIONS_changeLanguage(Screen *screen, OptionsRow *row, int32_t)
{
    OptionsState *s = OPTIONS_state();
    storeSelection(screen, row);
    // Keeps the lookup inside the list: with 3 languages an index of 5 reads entry 2. The list
    // must have at least one entry, or count - 1 wraps around.
    uint32_t index = std::min<uint32_t>(s->languageIndex, s->languages->count - 1);
    int32_t language = (int32_t)s->languages->values[index];
    SETTINGS_setLanguage(&s->copy, language);
    KVDB_setLanguage(language);
    if (!SAVE_isApplyRequested())
        SETTINGS_setInstallLanguage((uint8_t)language);
    SCREENKIT_send(screen, FEID("TITL"), TITLE_LANGUAGE, language);
    SCREEN_redrawAll();
    // The rebuild comes after the language is set, so that the labels and choices are looked up
    // again.
    OPTIONS_buildPage(screen);
}

void OPTIONS_changeStadium(Screen *screen, OptionsRow *row, int32_t)
{
    storeSelection(screen, row);
    OPTIONS_showStadium(screen);
}

void OPTIONS_changeRefereeRandom(Screen *screen, OptionsRow *row, int32_t)
{
    storeSelection(screen, row);
    // Strictness sits at position 4 of the same page and shows its slider only while the random
    // referee is off, so it is refreshed once the new choice is stored.
    OPTIONS_refreshStrictness(screen, OPTIONS_row(OPTIONS_state()->page, 4));
}

void OPTIONS_stepStrictness(Screen *screen, OptionsRow *, int32_t direction)
{
    SettingsRecord *copy = &OPTIONS_state()->copy;
    // Direction 0 is the first arrow and steps down, 1 steps up. From 0 a step down gives -1,
    // which the clamp brings back to 0.
    int32_t value = OPTIONS_clampStrictness(SETTINGS_getRefereeStrictness(copy) + (direction ? 1 : -1));
    SETTINGS_setRefereeStrictness(copy, value);
    SCREENKIT_send(screen, FEID("THUM"), SLIDER_SET, 0, value);
}

void OPTIONS_stepDetail(Screen *screen, OptionsRow *, int32_t direction)
{
    SettingsRecord *copy = &OPTIONS_state()->copy;
    // The level is a signed byte in the record.
    int32_t level = (int8_t)SETTINGS_getDetailLevel(copy);
    // Steps by ten within 0 to 100: 95 and a step up give 105, cut to 100. The slider counts in
    // tens, so it is then set to 10.
    int32_t value = OPTIONS_clampDetail(level + (direction ? 10 : -10));
    SETTINGS_setDetailLevel(copy, value);
    SCREENKIT_send(screen, FEID("THU2"), SLIDER_SET, 0, value / 10);
}

void OPTIONS_changeVolume(Screen *screen, OptionsRow *row, int32_t)
{
    storeSelection(screen, row);
    // The working copy is heard before it is committed, which is why discarding it in options.cpp
    // applies the audio settings once more.
    FE_applyAudioSettings(&OPTIONS_state()->copy);
}

void OPTIONS_changeCommentary(Screen *screen, OptionsRow *row, int32_t)
{
    SettingsRecord *copy = &OPTIONS_state()->copy;
    storeSelection(screen, row);
    FE_applyAudioSettings(copy);
    // Position 3 of page 4 is the commentary volume. Its state follows the value just stored, so
    // the store has to come first.
    OptionsRow *volume = OPTIONS_row(4, 3);
    OPTIONS_setRowState(screen, volume, SETTINGS_getNoCommentary(copy) == 1 ? OMSG_DISABLE : OMSG_ENABLE);
    SCREENKIT_send(screen, OPTIONS_objects(volume->position).list, LIST_SELECT, 0,
                   SETTINGS_getCommentaryVolume(copy));
}

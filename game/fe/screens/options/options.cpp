// The options handler: the working copy taken on entry, the arrows that run
// the rows' actions, the buttons, the hidden code words, the ways out that
// commit or discard the copy, and the lock-step of a network session in
// which every machine shows this screen at once.
#include "game/fe/screens/options.h"
#include "game/fe/screens/options/options_internal.h"

#include "game/app/ctrl.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/input.h"
#include "game/fe/core/widget.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/msgflow.h"
#include "game/fe/screens/pause/pause.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/shell.h"

#include <cstring>

namespace {

constexpr int32_t NET_INSESSION = 13;
constexpr int32_t NET_SENDCONTROL = 28;
constexpr int32_t NET_TAKECONTROL = 29;
constexpr int32_t NET_PEEKCONTROL = 30;
constexpr int32_t FENET_SHARE = 18;
constexpr int32_t CTRL_MENUPORT = 11;
constexpr int32_t CTRL_SPECIALPORT = 14;
// The control value that tells every machine an option changed.
constexpr int32_t CONTROL_CHANGED = 0x80000;
constexpr int32_t CONTROL_KIND = 0x7FFF0000;
constexpr int32_t SLIDER_GET = 1301;
constexpr int32_t TITLE_LANGUAGE = 2400;
constexpr intptr_t KEY_ENTER = 13;
constexpr intptr_t KEY_ESCAPE = 27;
constexpr int32_t TEXT_RESET = 1026;
constexpr int32_t TEXT_SURE = 1014;
constexpr int32_t TEXT_DISCARD = 1035;
constexpr int32_t TEXT_PENDING = 1155;
constexpr int32_t SAVE_SETTINGS = 3;
constexpr int32_t SOUND_BACK = 3;
constexpr int32_t SOUND_WRONG = 0;

// Each tag is handed to a message box and comes back as the object of SMSG_ANSWER, where answer()
// picks the action by it.
enum : int32_t { TAG_EXIT, TAG_RESET, TAG_DISCARD, TAG_PENDING };

struct OptionsScreen {
    const char *name;
    uint32_t group;
};
// All seven names run the same handler over the one g_state, which enter() sets up afresh.
constexpr OptionsScreen SCREENS[] = {{"options", 26}, {"pfcoptns", 23}, {"cloptns", 10}, {"ccoptns", 9},
                                     {"cmpoptns", 2}, {"clsoptns", 22}, {"foptns", 1}};

// The index of a word is the slot of its flag in the record. The words must be in capitals,
// because sameWord raises only the typed side.
constexpr const char *CODE_WORDS[] = {"PARSNIP", "WINTERLY", "QUILLAN", "FROBEN", "PRAWL", "NORTHWIND"};

// The byte ranges compared as the option groups: game, rules, display,
// audio, detail and the code-word flags.
struct Range {
    int32_t begin, end;
};
// Each range includes its begin and excludes its end. Bytes 0 to 11, 46 to 75 and those from 97 on
// are not compared, so a change there alone counts as no change: no discard question, no reset and
// no save offered.
constexpr Range GROUPS[] = {{12, 21}, {21, 29}, {29, 39}, {39, 46}, {76, 85}, {85, 97}};

OptionsState g_state = {};
// The page shown at the last arrow press, or -1 when none has been pressed since entry.
int8_t g_lastArrowPage = -1;
// Cleared once the copy is found to differ from the active record and set again by a commit inside
// a match. enter() does not reset it, so unsaved changes are still remembered on a later visit.
uint8_t g_settingsSaved = 1;

bool differs(const SettingsRecord *a, const SettingsRecord *b)
{
    for (const Range &r : GROUPS) {
        if (std::memcmp(a->bytes + r.begin, b->bytes + r.begin, (size_t)(r.end - r.begin)) != 0)
            return true;
    }
    return false;
}

bool inSession()
{
    return NETGAME_control(NET_INSESSION, nullptr, 0) != 0;
}

// Every comparison goes through the host, whose answer decides everywhere.
bool shared(bool local)
{
    // The call works in place: the local result goes in and the shared one is read back from the
    // same variable, so callers must go on with the returned value and not with their own
    // comparison.
    int32_t value = local ? 1 : 0;
    FENET_control(FENET_SHARE, &value, (int32_t)sizeof value);
    return value != 0;
}

void navigable(Screen *screen, uint32_t id, bool on)
{
    // The navigation entry and the object's input state are changed together, and the focus is
    // reset after both.
    NAV_setItemState(id, on ? 1 : 0);
    SCREENKIT_send(screen, id, on ? OMSG_ACCEPTINPUT : OMSG_BLOCKINPUT);
    NAV_resetFocus();
}

void enable(Screen *screen, uint32_t id, bool on)
{
    SCREENKIT_send(screen, id, on ? OMSG_ENABLE : OMSG_DISABLE);
}

// Takes the same steps as the language row except for storing into the record and rebuilding the
// page; answer() rebuilds afterwards.
void applyLanguage(Screen *screen, int32_t language)
{
    KVDB_setLanguage(language);
    if (!SAVE_isApplyRequested())
        SETTINGS_setInstallLanguage((uint8_t)language);
    SCREENKIT_send(screen, FEID("TITL"), TITLE_LANGUAGE, language);
    SCREEN_redrawAll();
}

// The whole record is copied, including the bytes that differs() leaves out.
void commit()
{
    *g_state.active = g_state.copy;
    if (FE_isInMatch()) {
        g_settingsSaved = 1;
        FE_applyAudioSettings(g_state.active);
    }
}

void backWithSound()
{
    WIDGET_playSound(SOUND_BACK, 2);
    FE_gotoPrevious();
}

void leaveCommitting(Screen *screen)
{
    // The comparison must come before commit(), which makes the two records equal.
    bool changed = shared(differs(&g_state.copy, g_state.active));
    commit();
    if (FE_isInMatch()) {
        // In a match only a practice with a menu argument of 0 goes back to the previous screen;
        // every other case closes the pause.
        if (OPTIONS_inPractice() && MATCH_getMenuArg() == 0)
            FE_gotoPrevious();
        else
            PAUSE_close();
        return;
    }
    // The changes are committed already. When an apply is pending the player is told first, and
    // the screen is left in answer() under TAG_PENDING.
    if (changed && SAVE_isApplyRequested())
        MSGBOX_show(screen, LANG_text(TEXT_PENDING), 0, 0, TAG_PENDING, nullptr, 0);
    else
        backWithSound();
}

void backAsking(Screen *screen)
{
    // With nothing changed the screen is left at once, without a commit or a question. Otherwise
    // it stays until answer() gets a yes for TAG_DISCARD.
    if (!shared(differs(&g_state.copy, g_state.active))) {
        backWithSound();
        return;
    }
    // Room for two full lines, the line break and the terminator. The second loop stops at index 2
    // * MSGBOX_LINECHARS + 1, the last element, where the terminator then goes.
    char16_t text[2 * MSGBOX_LINECHARS + 2];
    const char16_t *first = LANG_text(TEXT_SURE);
    const char16_t *second = LANG_text(TEXT_DISCARD);
    int32_t n = 0;
    for (const char16_t *p = first; p && *p && n < MSGBOX_LINECHARS; p++)
        text[n++] = *p;
    text[n++] = u'\n';
    for (const char16_t *p = second; p && *p && n < 2 * MSGBOX_LINECHARS + 1; p++)
        text[n++] = *p;
    text[n] = 0;
    MSGBOX_show(screen, text, 1, 0, TAG_DISCARD, nullptr, 0);
}

// Compares whole words without regard to case, raising only the letters a to z. "parsnip" matches
// PARSNIP, but "pars" does not, because both texts must end at the same place.
bool sameWord(const char16_t *typed, const char *word)
{
    size_t i = 0;
    for (; typed[i] && word[i]; i++) {
        char16_t c = typed[i];
        if (c >= u'a' && c <= u'z')
            c = (char16_t)(c - u'a' + u'A');
        if (c != (char16_t)word[i])
            return false;
    }
    return typed[i] == 0 && word[i] == 0;
}

void codeWord(Screen *screen, intptr_t value)
{
    // Enter looks the word up and Escape does not, but both go on to empty the box at the end.
    if (value != KEY_ENTER && value != KEY_ESCAPE)
        return;
    if (value == KEY_ENTER) {
        char16_t typed[256] = {};
        SCREENKIT_send(screen, FEID("EDIT"), EDITBOX_GETTEXT, (intptr_t)typed);
        typed[255] = 0;
        int32_t slot = -1;
        // The 6 is the number of entries in CODE_WORDS and has to change with it. The search stops
        // at the first match.
        for (int32_t i = 0; i < 6 && slot < 0; i++) {
            if (sameWord(typed, CODE_WORDS[i]))
                slot = i;
        }
        if (slot >= 0) {
            WIDGET_playSound(SOUND_BACK, 0);
            // The flag goes into the working copy, so it is committed or discarded with the other
            // options. Entering a word again sets it to 1 again and does not switch it off.
            SETTINGS_setCodeFlag(&g_state.copy, slot, 1);
            OPTIONS_buildPage(screen);
        } else {
            WIDGET_playSound(SOUND_WRONG, 0);
        }
    }
    SCREENKIT_send(screen, FEID("EDIT"), EDITBOX_SETTEXT, (intptr_t)u"");
}

// The arrow's place in the pair list, or -1.
int32_t arrowIndex(uint32_t id)
{
    // The result is position * 2 plus the arrow's side: the second arrow of position 3 gives 7,
    // which arrow() splits back into position 3 and direction 1.
    for (int32_t position = 0; position < OPTIONS_PERPAGE; position++) {
        const OptionsRowObjects &o = OPTIONS_objects(position);
        for (int32_t d = 0; d < 2; d++) {
            if (o.arrows[d] == id)
                return position * 2 + d;
        }
    }
    return -1;
}

void arrow(Screen *screen, int32_t index)
{
    int32_t position = index / 2, direction = index % 2;
    bool rebuild = false;
    OptionsRow *row = OPTIONS_row(g_state.page, position);
    // The first press after a page change runs the row's pageEntered action before its change and
    // has the page rebuilt afterwards. Right after entry the remembered page is -1, so this is
    // skipped.
    if (g_lastArrowPage >= 0 && g_lastArrowPage != g_state.page) {
        if (row->pageEntered)
            row->pageEntered(screen, row);
        rebuild = true;
    }
    // Noted before the change runs, so turning the page counts as a page change at the next press:
    // the selector going from 2 to 3 leaves 2 here, and the next arrow on page 3 finds the
    // difference.
    g_lastArrowPage = (int8_t)g_state.page;
    int32_t before = g_state.page;
    if (row->change)
        row->change(screen, row, direction);
    // Inside a match only the pages 2 to 5 are offered: the selector skips
    // the others, forwards past 5 to 2 and backwards past 2 to 5.
    if (position == 0 && FE_isInMatch() && (g_state.page <= 1 || g_state.page == 5)) {
        // Stepping back from 2 gives 1, and as before is 2 the page becomes 5. A step from 5 that
        // lands on 0 becomes 2. The selector's own action may have built the other page already,
        // so the page is built again.
        g_state.page = before != 5 ? 5 : 2;
        OPTIONS_buildPage(screen);
    } else if (rebuild) {
        OPTIONS_buildPage(screen);
    }
    // Position 0 is the page selector and changes no option. The other rows raise the flag, which
    // tick() turns into the control value for all machines.
    if (position != 0)
        g_state.dirty = 1;
    // This comes last because OPTIONS_refreshRow hides the picture, so any rebuild above would
    // have left it hidden.
    if (g_state.page == 1)
        OPTIONS_showStadium(screen);
}

void enter(Screen *screen)
{
    uint32_t defaults = SETTINGS_getDefaultsLanguage();
    SCREENKIT_show(screen, defaults == 11 ? FEID("BTN1") : FEID("BTN2"), false);
    g_lastArrowPage = -1;
    // Page 2 is the first one offered inside a match.
    g_state.page = FE_isInMatch() ? 2 : 0;
    const OptionsChoiceList *single = OPTIONS_singleLanguage(defaults);
    // The list must be set before OPTIONS_buildPage, as the language row is filled from it and the
    // one-language condition compares it with the full list.
    g_state.languages = single ? single : OPTIONS_fullLanguages();
    g_state.active = SETTINGS_get();
    // All editing goes to this copy; the active record keeps the old values until commit(), so
    // that the choices can be compared or discarded.
    g_state.copy = *g_state.active;
    OPTIONS_buildPage(screen);
    OPTIONS_updateResetSave(screen);
    g_state.dirty = 0;
    SCREENKIT_show(screen, FEID("STD1"), false);
    // Remembered so that tick() acts only when a session starts or ends. SAVE is disabled after
    // OPTIONS_updateResetSave, which leaves its enabled state alone in a session.
    g_state.session = (uint32_t)NETGAME_control(NET_INSESSION, nullptr, 0);
    if (g_state.session)
        SCREENKIT_send(screen, FEID("SAVE"), OMSG_DISABLE);
}

void tick(Screen *screen)
{
    int32_t control = NETGAME_control(NET_PEEKCONTROL, nullptr, 0);
    // The value is only peeked at first and is taken when its kind fits, so other control values
    // are left in place. The mask drops the low 16 bits: 0x80005 also counts as a change.
    if (control > 0 && (control & CONTROL_KIND) == CONTROL_CHANGED) {
        NETGAME_control(NET_TAKECONTROL, nullptr, control);
        OPTIONS_updateResetSave(screen);
        g_state.dirty = 0;
    } else if (g_state.dirty) {
        // This branch only sends. RSET and SAVE are refreshed by the branch above, once such a
        // value is there to be taken.
        NETGAME_control(NET_SENDCONTROL, nullptr, CONTROL_CHANGED);
        g_state.dirty = 0;
    }
    uint32_t session = (uint32_t)NETGAME_control(NET_INSESSION, nullptr, 0);
    if (session != g_state.session) {
        g_state.session = session;
        // SAVE goes off when a session starts. When one ends it comes back only if changes are
        // still unsaved.
        enable(screen, FEID("SAVE"), !session && !g_settingsSaved);
    }
}

void answer(Screen *screen, intptr_t tag, intptr_t value)
{
    // Only a yes acts on the tag. The page is rebuilt after every answer.
    if (value == MSGBOX_YES) {
        switch (tag) {
        case TAG_EXIT: FE_setExitCode(FE_EXIT_QUIT); break;
        case TAG_RESET:
            // In a session the language is kept. Audio and language are then applied from the
            // reset copy, though nothing is committed yet.
            SETTINGS_setDefaults(&g_state.copy, inSession() ? (uint32_t)SETTINGS_KEEP_LANGUAGE : 0u);
            FE_applyAudioSettings(&g_state.copy);
            applyLanguage(screen, SETTINGS_getLanguage(&g_state.copy));
            g_state.dirty = 1;
            enable(screen, FEID("RSET"), false);
            break;
        case TAG_DISCARD:
            // Volume and language changes took effect as soon as they were made, so restoring the
            // copy is not enough: the audio and the database language must be set back too.
            g_state.copy = *g_state.active;
            FE_applyAudioSettings(&g_state.copy);
            KVDB_setLanguage(SETTINGS_getLanguage(&g_state.copy));
            backWithSound();
            break;
        case TAG_PENDING: backWithSound(); break;
        default: break;
        }
    }
    OPTIONS_buildPage(screen);
}

void slider(Screen *screen, uint32_t id)
{
    if (id == FEID("THU2")) {
        // The slider counts in tens: a position of 7 is a level of 70.
        int32_t level = SCREENKIT_send(screen, id, SLIDER_GET) * 10;
        SETTINGS_setDetailLevel(&g_state.copy, OPTIONS_clampDetail(level));
    } else if (id == FEID("THUM")) {
        int32_t strictness = SCREENKIT_send(screen, id, SLIDER_GET);
        SETTINGS_setRefereeStrictness(&g_state.copy, OPTIONS_clampStrictness(strictness));
    }
    g_state.dirty = 1;
}

void saveButton(Screen *screen)
{
    // Committed first, so that the active record holds the player's choices when the save starts.
    commit();
    MSGFLOW_startSave(screen, SAVE_SETTINGS, nullptr);
}

void activated(Screen *screen, intptr_t object, intptr_t value)
{
    uint32_t id = SCREENKIT_objectId(object);
    int32_t index = arrowIndex(id);
    if (index >= 0)
        arrow(screen, index);
    else if (id == FEID("RSET"))
        MSGBOX_showIds(screen, LANG_text(TEXT_RESET), LANG_text(TEXT_SURE), nullptr, 0, 0, TAG_RESET, nullptr);
    else if (id == FEID("SAVE"))
        saveButton(screen);
    else if (id == FEID("EDIT"))
        codeWord(screen, value);
    else if (id == FEID("IBAC") && FE_isInMatch())
        leaveCommitting(screen);
    else if (id == FEID("IBAC"))
        backAsking(screen);
    else
        g_state.dirty = 1;
}

void navButton(Screen *screen, uint32_t id)
{
    if (id == FEID("EXIT"))
        MSGBOX_exitPrompt(screen, TAG_EXIT, nullptr);
    else if (id == FEID("IBAC"))
        leaveCommitting(screen);
    else if (id == FEID("RSET") || id == FEID("SAVE"))
        activated(screen, (intptr_t)FEOBJ_findChild(screen, id), 0);
}

} // namespace

OptionsState *OPTIONS_state()
{
    return &g_state;
}

void OPTIONS_updateResetSave(Screen *screen)
{
    bool session = inSession();
    // The trial starts as the working copy, so anything SETTINGS_setDefaults leaves alone compares
    // equal. Reset is offered only when it would change a compared byte.
    SettingsRecord defaults = g_state.copy;
    bool reset = false;
    if (!session) {
        SETTINGS_setDefaults(&defaults, 0);
        reset = differs(&defaults, &g_state.copy);
    }
    // shared() stands first so that it is called in a session as well; with !session in front, the
    // short circuit would skip the exchange.
    reset = shared(reset) && !session;
    enable(screen, FEID("RSET"), reset);
    navigable(screen, FEID("RSET"), reset);

    bool changed = shared(differs(&g_state.copy, g_state.active));
    if (changed)
        g_settingsSaved = 0;
    // A change found once keeps SAVE on offer even after a commit outside a match has made both
    // records equal, because g_settingsSaved stays 0. A pending apply rules saving out.
    bool save = (changed || !g_settingsSaved) && !SAVE_isApplyRequested();
    if (!session)
        enable(screen, FEID("SAVE"), save);
    navigable(screen, FEID("SAVE"), save);
}

int32_t options(Screen *screen, int32_t message, intptr_t object, intptr_t value)
{
    switch (message) {
    case SMSG_ENTER: enter(screen); return 1;
    case SMSG_LEAVE:
        // The active record is null until the first entry, hence the check before its game mode is
        // read.
        if (g_state.active && SETTINGS_getGameMode(g_state.active) == 0)
            SAVE_stampSettings();
        return 1;
    case SMSG_TICK:
        SCREEN_defaultHandler(screen, message, object, value);
        tick(screen);
        return 1;
    case SMSG_ANSWER: answer(screen, object, value); return 1;
    case SMSG_BACK: leaveCommitting(screen); return 1;
    case SMSG_SPECIALKEY:
        // Inside a match this key leaves and commits only when it came from the port that drives
        // the menu; otherwise the common handling gets it.
        if (FE_isInMatch() && value == 1 &&
            CTRL_command(CTRL_MENUPORT, nullptr, 0) == CTRL_command(CTRL_SPECIALPORT, nullptr, 0))
            leaveCommitting(screen);
        else
            FE_commonScreenMessage(screen, (int32_t)value);
        return 1;
    case SMSG_ACTIVATED: activated(screen, object, value); return 1;
    case SMSG_CHANGED: slider(screen, SCREENKIT_objectId(object)); return 1;
    case SMSG_NAVBUTTON: navButton(screen, SCREENKIT_objectId(object)); return 1;
    default: return SCREEN_defaultHandler(screen, message, object, value);
    }
}

void OPTIONS_register()
{
    for (const OptionsScreen &s : SCREENS)
        SCREEN_register(s.name, options, s.group);
}

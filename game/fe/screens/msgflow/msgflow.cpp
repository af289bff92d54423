// The save and load prompt flow: one state stepped once a frame through the
// save path (check, ask, write, report), the preparing path after a device
// asks for it, and the load path; every box is opened for the owner screen
// with the flow's reply tag, questions answer through the flow's callback.
#include "game/fe/screens/msgflow.h"

#include "game/app/ctrl.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/data/save/save.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include "engine/mem/heap.h"

#include <cstring>

namespace {

// Runs the guided save or load of user data as a state machine held in g_flow, one step per
// MSGFLOW_update call. A start function fills the state and sets the first step: 1 for saving, 16
// for loading. Steps that ask a question park the machine until MSGFLOW_onAnswer picks the next
// step or ends the flow, and a device that needs preparing goes through steps 24 to 27. A finished
// flow returns to step 0, the idle state, and hands its result to the done callback.
constexpr int32_t FENET_SYNC = 18;
constexpr int32_t CTRL_MENUMACHINE = 11, NET_MACHINE = 10;
constexpr uint32_t MIN_UNITS = 100;
constexpr int32_t TITLE_LANGUAGE = 2400;
constexpr int32_t TEXT_REFETCH = 602;
constexpr uint8_t KIND_STATICTEXT = 1;
constexpr int32_t TEXTUNITS = 512;

// Box kinds.
enum : int32_t { BOX_NOTICE = 0, BOX_YESNO = 5, BOX_TIMED = 6, BOX_TWOLINES = 8, BOX_PROGRESS = 9, BOX_RETRY = 10 };
// Notices to the owner (screen message 34).
enum : int32_t { TOLD_DECLINED = 1, TOLD_WRITEFAILED = 2, TOLD_PREPAREFAILED = 11 };

// One row ties a kind to the job that writes it, the reader that shows whether it is already
// saved, and the text reported on success. A kind without a row cannot be saved.
struct SaveKind {
    int32_t kind;
    MsgflowJob job;
    MsgflowCheck check;
    uint32_t doneText;
};
const SaveKind SAVE_KINDS[] = {
    {MSGFLOW_SETTINGS, SAVE_writeSettings, SAVE_readSettingsRecord, 1178},
    {MSGFLOW_TEAMS, SAVE_writeTeamHeader, SAVE_readTeamHeader, 1182},
    {MSGFLOW_TRANSFERS, SAVE_writeDbChanges1, SAVE_readDbChanges1, 1154},
    {MSGFLOW_TACTICS, SAVE_writeDbChanges2, SAVE_readDbChanges2, 1154},
    {MSGFLOW_EDITEDTEAMS, SAVE_writeDbChanges4, SAVE_readDbChanges4, 1154},
    {MSGFLOW_EDITEDPLAYERS, SAVE_writeDbChanges8, SAVE_readDbChanges8, 1154},
};

constexpr MsgflowSaveCalls SAVE_CALLS = {SAVE_pollResult, SAVE_getResult, SAVE_isPending, SAVE_fileExists};

PromptFlowState g_flow;
// The status calls go through this table, while jobs and checks call the save system directly even
// when a test has put its own table here.
const MsgflowSaveCalls *g_save = &SAVE_CALLS;
char16_t g_text[TEXTUNITS];

void poll()
{
    g_flow.result = g_save->pollResult((int32_t)g_flow.device);
    // A result of -4 is polled once more, and the second answer stands whatever it is.
    if (g_flow.result == -4)
        g_flow.result = g_save->pollResult((int32_t)g_flow.device);
}

void finish()
{
    // The step goes idle before the callback runs, so a flow started from inside the callback
    // keeps its own first step.
    g_flow.step = 0;
    if (g_flow.done)
        g_flow.done(g_flow.result);
}

void tell(intptr_t object, intptr_t value)
{
    SCREEN_send(g_flow.owner, SMSG_FLOWNOTICE, object, value);
}

const char16_t *withDevice(int32_t id)
{
    return SCREENKIT_formatText(LANG_text(id), SAVE_getDeviceName((int32_t)g_flow.device), g_text, TEXTUNITS);
}

// Fills the two places in two passes: the result of the first is the format of the second. It
// needs its own buffer so that the second pass does not write over the format it is reading.
const char16_t *twoLines(int32_t a, int32_t b)
{
    char16_t first[TEXTUNITS];
    SCREENKIT_formatText(u"%s\n%s", LANG_text(a), first, TEXTUNITS);
    return SCREENKIT_formatText(first, LANG_text(b), g_text, TEXTUNITS);
}

void show(const char16_t *text, int32_t kind, uint32_t timeout = 0, uint32_t tag = MSGFLOW_TAG)
{
    MSGBOX_show(g_flow.owner, text, kind, timeout, tag, nullptr, 0);
}

void ask(const char16_t *text, int32_t kind, uint32_t question, uint32_t timeout = 0, uint32_t tag = MSGFLOW_TAG)
{
    // Remembered because the answer arrives without saying which question it belongs to;
    // MSGFLOW_onAnswer chooses its branch from this.
    g_flow.question = question;
    MSGBOX_setCallback(MSGFLOW_onAnswer);
    show(text, kind, timeout, tag);
}

void closeProgress()
{
    // Makes the call harmless when no progress box is open, so steps reached with or without one
    // can both use it.
    if (!g_flow.progress)
        return;
    MSGBOX_replyToOwner();
    g_flow.progress = 0;
}

bool transitionDone()
{
    return SCREEN_transitionState(SCREEN_top()) == 0;
}

bool deadlinePassed()
{
    // The signed difference keeps the test right when the frame time wraps: at 0xFFFFFFF0 with a
    // deadline of 0x10 it gives -32, so not yet passed.
    return (int32_t)(FE_frameTime() - g_flow.deadline) >= 0;
}

void stepCheck()
{
    g_flow.pastCheck = 0;
    poll();
    if (g_flow.result == 1) {
        int32_t exists = 0;
        // Only the existence of the block matters; it belongs to the caller and is freed at once.
        if (uint8_t *block = g_flow.check ? g_flow.check((int32_t)g_flow.device) : nullptr) {
            MEM_free(block);
            exists = 1;
        }
        // Passed by address and tested only afterwards, so a value written back by the call
        // decides the branch.
        FENET_control(FENET_SYNC, &exists, (int32_t)sizeof exists);
        if (exists) {
            ask(LANG_text(1020), BOX_YESNO, MSGFLOW_ASKEXISTS);
            g_flow.step = 2;
        } else {
            g_flow.step = 3;
        }
    } else {
        // With -10 the flow still goes to step 4, which polls again; if that also gives -10, step
        // 14 offers to prepare the device. Other failures are reported directly.
        g_flow.step = g_flow.result == -10 ? 4 : 14;
    }
}

// Polls; a result other than 1 goes to the report step, else the progress
// box opens and the flow goes on.
void progressOrReport(int32_t text, uint32_t next, uint32_t report)
{
    poll();
    if (g_flow.result != 1) {
        g_flow.step = report;
        return;
    }
    show(LANG_text(text), BOX_PROGRESS);
    g_flow.progress = 1;
    g_flow.step = next;
}

void stepStartWriting()
{
    // Set before the poll, so that a -4 or -3 from here on is reported with the writing texts and
    // not with the device text.
    g_flow.pastCheck = 1;
    progressOrReport(1177, 11, 14);
}

void stepWrite()
{
    // Only the machine that drives the menus writes; the others wait as long.
    if (CTRL_command(CTRL_MENUMACHINE, nullptr, 0) == NETGAME_control(NET_MACHINE, nullptr, 0) && g_flow.job)
        g_flow.job();
    // Keeps the progress box up for at least 100 units even when the job ends at once.
    g_flow.deadline = FE_frameTime() + MIN_UNITS;
    g_flow.step = 13;
}

void stepWaitWritten()
{
    // The result still holds the 1 from the poll before writing, so both conditions must be met:
    // nothing pending and the deadline passed. The outcome of the write is fetched only after
    // that.
    if (g_save->isPending() || (!deadlinePassed() && g_flow.result == 1))
        return;
    closeProgress();
    g_flow.result = g_save->getResult();
    g_flow.step = 14;
}

void stepReportSave()
{
    switch (g_flow.result) {
    case 1:
        show(LANG_text((int32_t)g_flow.doneText), BOX_NOTICE);
        finish();
        return;
    case -13: ask(withDevice(1265), BOX_RETRY, MSGFLOW_ASKRETRY); break;
    case -10: ask(twoLines(1031, 1210), BOX_TWOLINES, MSGFLOW_ASKPREPARE); break;
    case -6:
        show(LANG_text(1068), BOX_NOTICE);
        tell(0, TOLD_WRITEFAILED);
        finish();
        return;
    case -4:
    case -3:
        ask(g_flow.pastCheck ? twoLines(1266, 1086) : withDevice(1260), BOX_RETRY, MSGFLOW_ASKRETRY);
        break;
    default: ask(LANG_text(1056), BOX_RETRY, MSGFLOW_ASKRETRY); break;
    }
    // Reached only by the cases that asked something; the others return after finish, as this line
    // would otherwise take the flow out of idle.
    g_flow.step = 15;
}

void stepPrepare()
{
    poll();
    // Here -10 is accepted as well as 1, since it is the result that leads to preparing. Any other
    // result skips the progress box and goes to step 27.
    if (g_flow.result != 1 && g_flow.result != -10) {
        g_flow.step = 27;
        return;
    }
    show(LANG_text(1158), BOX_PROGRESS);
    g_flow.progress = 1;
    g_flow.step = 25;
}

void stepPrepared()
{
    if (g_save->isPending())
        return;
    closeProgress();
    // Replaces the polled result, also when step 24 came straight here.
    g_flow.result = g_save->getResult();
    switch (g_flow.result) {
    // The flow finishes below without waiting for this box, so the done callback runs while it may
    // still be showing.
    case 1: ask(LANG_text(1162), BOX_TIMED, MSGFLOW_NOTICE, 100, 5); break;
    case -13: show(withDevice(1265), BOX_NOTICE); break;
    case -4:
    case -3:
        show(g_flow.pastCheck ? twoLines(1078, 1086) : withDevice(1260), BOX_NOTICE);
        tell(g_flow.result, TOLD_PREPAREFAILED);
        break;
    default:
        show(LANG_text(1078), BOX_NOTICE);
        tell(g_flow.result, TOLD_PREPAREFAILED);
        break;
    }
    finish();
}

void stepLoadCheck()
{
    poll();
    if (g_flow.result != 1) {
        g_flow.step = 23;
        return;
    }
    if (g_save->fileExists((int32_t)g_flow.device, SAVE_getUserFileName())) {
        ask(LANG_text(1268), BOX_YESNO, MSGFLOW_ASKLOAD);
        g_flow.pastCheck = 1;
        g_flow.step = 17;
    } else if (g_flow.quietLoad) {
        // A quiet load without a file ends here with no box and without calling done.
        g_flow.step = 0;
    } else {
        // A missing file is turned into result -7, which step 23 reports as a notice.
        g_flow.result = -7;
        g_flow.step = 23;
    }
}

// The owner's texts fetched again in the loaded language.
void redrawOwner()
{
    // The owner may be null, in which case the loop is skipped. The title and the static texts are
    // updated before the redraw so that it shows the new language.
    Screen *owner = g_flow.owner;
    SCREENKIT_send(owner, FEID("TITL"), TITLE_LANGUAGE, SETTINGS_getLanguage(SETTINGS_get()));
    for (FrontEndObject *o = owner ? owner->first : nullptr; o; o = o->next) {
        if (o->kind == KIND_STATICTEXT)
            FEOBJ_send(o, TEXT_REFETCH, 0, 0);
    }
    SCREEN_redrawAll();
}

void stepReportLoad()
{
    switch (g_flow.result) {
    // A successful load opens no box; the redrawn texts are the only sign of it.
    case 1: redrawOwner(); break;
    case -14:
    case -11: show(withDevice(1269), BOX_NOTICE); break;
    case -13: show(withDevice(1265), BOX_NOTICE); break;
    case -10:
    case -7: show(LANG_text(6666), BOX_NOTICE); break;
    case -4:
    case -3: show(g_flow.pastCheck ? twoLines(1267, 1086) : withDevice(1260), BOX_NOTICE); break;
    default: show(withDevice(1261), BOX_NOTICE); break;
    }
    finish();
}

// A new flow replaces one that still runs: its progress box goes first.
void begin(Screen *screen, MsgflowDone done)
{
    // Must come before the fields are overwritten, while the state still describes the old flow.
    // The caller sets the first step itself.
    if (g_flow.step != 0)
        closeProgress();
    g_flow.owner = screen;
    g_flow.done = done;
    g_flow.device = 0;
    g_flow.pastCheck = 0;
}

} // namespace

void MSGFLOW_init()
{
    // Forgets a running flow without closing its box or calling done. The table chosen with
    // MSGFLOW_setSaveCalls is not part of this state and stays.
    std::memset(&g_flow, 0, sizeof g_flow);
}

PromptFlowState *MSGFLOW_state()
{
    return &g_flow;
}

void MSGFLOW_setSaveCalls(const MsgflowSaveCalls *calls)
{
    g_save = calls ? calls : &SAVE_CALLS;
}

void MSGFLOW_startSave(Screen *screen, int32_t kind, MsgflowDone done)
{
    for (const SaveKind &k : SAVE_KINDS) {
        if (k.kind != kind)
            continue;
        // Called only once a row matches, so an unknown kind leaves a running flow untouched.
        begin(screen, done);
        g_flow.job = k.job;
        g_flow.check = k.check;
        g_flow.doneText = k.doneText;
        g_flow.quietLoad = 0;
        g_flow.step = 1;
        return;
    }
}

void MSGFLOW_startLoad(Screen *screen, int32_t kind, MsgflowDone done)
{
    if (kind != MSGFLOW_LOADSETTINGS && kind != MSGFLOW_QUIETLOAD)
        return;
    begin(screen, done);
    g_flow.job = SAVE_loadSettings;
    g_flow.check = nullptr;
    g_flow.doneText = 1178;
    g_flow.quietLoad = kind == MSGFLOW_QUIETLOAD ? 1 : 0;
    g_flow.step = 16;
}

int32_t MSGFLOW_update()
{
    switch (g_flow.step) {
    case 1: stepCheck(); break;
    // Three ways into writing: 3 when nothing is saved yet, 4 when the check gave -10, and 10 when
    // the user agreed to overwrite.
    case 3:
    case 4:
    case 10: stepStartWriting(); break;
    case 11:
        // The job starts only after the progress box has finished its transition, with the status
        // reset just before it.
        if (transitionDone()) {
            SAVE_resetStatus();
            g_flow.step = 12;
        }
        break;
    case 12: stepWrite(); break;
    case 13: stepWaitWritten(); break;
    case 14: stepReportSave(); break;
    case 16: stepLoadCheck(); break;
    case 18: progressOrReport(54, 19, 23); break;
    case 19:
        if (transitionDone())
            g_flow.step = 20;
        break;
    case 20:
        // Unlike a save, the job's return value is the result itself; without a job, -7 is
        // reported as for a missing file.
        g_flow.result = g_flow.job ? g_flow.job() : -7;
        g_flow.deadline = FE_frameTime() + MIN_UNITS;
        g_flow.step = 21;
        break;
    case 21:
        // Only a successful load is held until the deadline; a failure closes the progress box on
        // the next update.
        if (!deadlinePassed() && g_flow.result == 1)
            break;
        closeProgress();
        g_flow.step = 22;
        break;
    case 22:
        // Waits for the closing transition, so the report does not open over a box that is still
        // going away.
        if (transitionDone())
            g_flow.step = 23;
        break;
    case 23: stepReportLoad(); break;
    case 24: stepPrepare(); break;
    case 25:
        if (transitionDone())
            g_flow.step = 26;
        break;
    case 26:
        SAVE_setJobArgument((int32_t)g_flow.device);
        g_flow.step = 27;
        break;
    case 27: stepPrepared(); break;
    default: break; // idle, or waiting for an answer
    }
    return 0;
}

void MSGFLOW_onAnswer(int32_t answer)
{
    // Cleared before the answer is acted on, so it cannot wipe out a callback set by a flow that
    // starts from done.
    MSGBOX_setCallback(nullptr);
    bool yes = answer == 1;
    switch (g_flow.question) {
    case MSGFLOW_ASKEXISTS:
    case MSGFLOW_ASKPREPARE:
    case MSGFLOW_ASKRETRY:
        if (yes) {
            // A retry goes back to step 1 and repeats the whole check, so the overwrite question
            // can come up again.
            g_flow.step = g_flow.question == MSGFLOW_ASKEXISTS ? 10 : g_flow.question == MSGFLOW_ASKPREPARE ? 24 : 1;
            return;
        }
        // The notice is how the owner learns of the refusal: done receives the last result, which
        // is still 1 after the overwrite question.
        tell(0, TOLD_DECLINED);
        finish();
        return;
    case MSGFLOW_NOTICE: g_flow.step = 6; return;
    case MSGFLOW_ASKLOAD:
        if (yes)
            g_flow.step = 18;
        else
            finish();
        return;
    default: return;
    }
}

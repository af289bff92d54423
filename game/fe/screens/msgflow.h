// The save and load prompt flow beside the screens: one guided run of
// questions, a progress box and a report through which a screen saves or
// loads the user's data, stepped once per front-end frame.
#pragma once

#include <cstdint>

struct Screen;

// Kinds of the start functions.
enum : int32_t {
    MSGFLOW_SETTINGS = 3,
    MSGFLOW_TEAMS = 4,
    MSGFLOW_TRANSFERS = 5,
    MSGFLOW_TACTICS = 6,
    MSGFLOW_EDITEDTEAMS = 7,
    MSGFLOW_EDITEDPLAYERS = 8,
    MSGFLOW_LOADSETTINGS = 9,
    MSGFLOW_QUIETLOAD = 10,
};
// Question kinds.
enum : uint32_t { MSGFLOW_ASKEXISTS = 0, MSGFLOW_ASKPREPARE = 3, MSGFLOW_ASKRETRY = 4, MSGFLOW_NOTICE = 5,
                  MSGFLOW_ASKLOAD = 7 };
// The reply tag of every box of the flow.
constexpr uint32_t MSGFLOW_TAG = 9999;

using MsgflowJob = int32_t (*)();
using MsgflowCheck = uint8_t *(*)(int32_t device);
using MsgflowDone = void (*)(int32_t result);

// The save system's status calls the flow makes; a test gives its own to
// answer every result word.
struct MsgflowSaveCalls {
    int32_t (*pollResult)(int32_t device);
    int32_t (*getResult)();
    int32_t (*isPending)();
    int32_t (*fileExists)(int32_t device, const char *name);
};

struct PromptFlowState {
    Screen *owner;
    uint32_t device;
    uint32_t question;
    uint32_t step;
    uint32_t deadline;
    int32_t result;
    uint32_t doneText;
    uint32_t pastCheck;
    uint32_t quietLoad;
    uint32_t progress;
    MsgflowJob job;
    MsgflowCheck check;
    MsgflowDone done;
};

void MSGFLOW_init();
// Once per front-end frame; always 0.
int32_t MSGFLOW_update();
// Kinds 3 to 8 save, 9 and 10 load; other kinds start nothing. A flow that
// still runs is abandoned (without its callback), its progress box closed.
void MSGFLOW_startSave(Screen *screen, int32_t kind, MsgflowDone done);
void MSGFLOW_startLoad(Screen *screen, int32_t kind, MsgflowDone done);
// The answer of a question box; 1 is yes.
void MSGFLOW_onAnswer(int32_t answer);
PromptFlowState *MSGFLOW_state();
// Null gives the save system's own calls back.
void MSGFLOW_setSaveCalls(const MsgflowSaveCalls *calls);

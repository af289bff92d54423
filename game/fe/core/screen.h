// Screens: the registry of named screens, the five-deep stack of open ones,
// the overlay screen that every screen shares, the screen change and its
// message order, the default screen handler, focus and its memory per name.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct Screen;

using ScreenHandler = int32_t (*)(Screen *screen, int32_t message, intptr_t object, intptr_t value);

constexpr int SCREEN_STACKSIZE = 5;
constexpr int SCREEN_MAXREGISTRATIONS = 110;
constexpr int SCREEN_REGNAMESIZE = 12;
// Nine characters and a NUL: the longest screen name, "pmconfirm".
constexpr int SCREEN_NAMESIZE = 10;
constexpr int SCREEN_GROUPS = 30;

// Screen flags.
constexpr uint32_t SCREEN_LEAVING = 1u << 0;

// Screen messages the framework sends or interprets.
enum : int32_t {
    SMSG_REENTER = 0,
    SMSG_DESTROY = 1,
    SMSG_ENTER = 2,
    SMSG_RELOAD = 3,
    SMSG_LEAVE = 4,
    SMSG_APPEND = 5,
    SMSG_APPENDPOINTER = 6,
    SMSG_DRAW = 8,
    SMSG_TICK = 9,
    SMSG_ANSWER = 12,
    SMSG_PRESS = 13,
    SMSG_RELEASE = 14,
    SMSG_ACTION = 15,
    SMSG_BACK = 16,
    SMSG_SPECIALKEY = 17,
    SMSG_ACTIVATED = 18,
    SMSG_CHANGED = 22,
    SMSG_POINTERMOVED = 27,
    SMSG_DEFAULTFOCUS = 28,
    SMSG_SETFOCUS = 29,
    SMSG_BROADCAST = 35,
    SMSG_SOUND = 36,
    SMSG_CREATED = 41,
    SMSG_CLOSED = 42,
};

struct IdRow {
    uint32_t id;
    FrontEndObject *object;
};

struct LayoutBlock;

struct Screen {
    FrontEndObject *first = nullptr;
    int16_t count = 0;
    char name[SCREEN_NAMESIZE] = {};
    uint8_t popup = 0;
    uint32_t layout = 0;
    uint32_t defaultFocus = 0;
    uint32_t rememberedFocus = 0;
    uint32_t transitionStart = 0;
    float transitionDurations[2] = {};
    int32_t transitionState = 0;
    uint32_t transitionWord = 0;
    void *transitionBlock = nullptr;
    uint32_t flags = 0;
    IdRow *ids = nullptr;
    ScreenHandler handler = nullptr;
    // The native records built from the layout file (freed when it closes).
    LayoutBlock *records = nullptr;
};

struct ScreenRegistration {
    char name[SCREEN_REGNAMESIZE];
    ScreenHandler handler;
    uint32_t group;
};

int32_t SCREEN_init();
void SCREEN_shutdown();
// A 111th row is refused (0) and said on the debug channel.
int32_t SCREEN_register(const char *name, ScreenHandler handler, uint32_t group);
int32_t SCREEN_registrationCount();
// The name of registration row index (in registration order), null past the last.
const char *SCREEN_registeredName(int32_t index);
const char *SCREEN_groupFolder(const char *name);
const char *SCREEN_groupName(uint32_t group);
Screen *SCREEN_change(const char *name, int32_t popup);
int32_t SCREEN_pop();
Screen *SCREEN_top();
Screen *SCREEN_topNonPopup();
int32_t SCREEN_anyPopupOpen();
int32_t SCREEN_depth();
Screen *SCREEN_at(int32_t index);
int32_t SCREEN_send(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t SCREEN_defaultHandler(Screen *screen, int32_t message, intptr_t object, intptr_t value);
void SCREEN_draw(uint32_t value);
Screen *SCREEN_overlay();
FrontEndObject *SCREEN_mousePointer();
FrontEndObject *SCREEN_chatBox();
void FE_updateChatEnable();

FrontEndObject *SCREEN_focusedObject();
FrontEndObject *SCREEN_pressedObject();
void SCREEN_setFocus(Screen *screen, FrontEndObject *object);
void SCREEN_clearFocus();
FrontEndObject *SCREEN_findObject(Screen *screen, uint32_t id);
void SCREEN_clearToggles(Screen *screen);
void SCREEN_redrawAll();
// Full redraws asked for since start-up.
uint32_t SCREEN_redrawCount();
void SCREEN_setBackdropEnabled(int32_t on);
int32_t SCREEN_backdropEnabled();
void SCREEN_setDrawBackground(int32_t on);
int32_t SCREEN_transitionState(Screen *screen);

uint32_t SCREEN_rememberedFocus(const char *name);
void SCREEN_rememberFocus(FrontEndObject *object);
void SCREEN_forgetFocus(const char *name);
void SCREEN_forgetAllFocus();
void SCREEN_forgetTeamFocus();

void FE_beginTextEntry();
void FE_endTextEntry();
int32_t FE_inTextEntry();

// The director's own state, shared by its event table, the request queue,
// the popup builder and the sequences it steps each frame.
#pragma once

#include "game/present/chore.h"

#include <cstddef>
#include <cstdint>

struct MatchPlayer;

constexpr int32_t CHORE_STACK = 10;
constexpr int32_t CHORE_QUEUE = 9;
constexpr int32_t CHORE_LISTED = 16;
constexpr int32_t CHORE_SCENEGROUPS = 5;
constexpr int32_t CHORE_MAXSCRIPTS = 256;
constexpr int32_t CHORE_MAXSCENES = 256;
constexpr int32_t CHORE_REPLAYBACK = 600; // frames an action replay goes back at most
constexpr int32_t CHORE_ONE = 0x10000;

// State flag bits (flags word).
enum : uint32_t {
    CF_FADEOUT = 1u << 2,
    CF_FADEIN = 1u << 3,
    CF_REPLAY = 1u << 4,
    CF_FADING = 1u << 5,
    CF_SCENE = 1u << 6,
    CF_PENALTY = 1u << 8,
    CF_RESTARTWAIT = 1u << 9,
    CF_NOSKIP = 1u << 10,
    CF_SCENERUNS = 1u << 11,
    CF_FIRSTKICKOFF = 1u << 13,
    CF_SUBPENDING = 1u << 14,
    CF_REPLAYWANTED = 1u << 16,
    CF_RECORDPAUSED = 1u << 17,
    CF_RESTARTAFTER = 1u << 18,
    CF_REPOSITION = 1u << 19,
    CF_QUICKFADE = 1u << 20,
    CF_IDENTITIES = 1u << 21,
    CF_CUTSHORT = 1u << 22,
    CF_SCENERESTART24 = 1u << 24,
    CF_SCENERESTART25 = 1u << 25,
    CF_HOLD = 1u << 26,
    CF_OVER = 1u << 27,
    CF_SHOTNEGX = 1u << 29,
    CF_REPLAYSHOWN = 1u << 30,
    CF_SHAKE = 1u << 31,
};

// Presentation flag bits.
enum : uint32_t {
    PF_TEAMPANEL = 0x1,
    PF_FALLEN = 0x2,
    PF_YELLOW = 0x4,
    PF_RED = 0x8,
    PF_ATTACK = 0x10,
    PF_SCORES = 0x80,
    PF_POSSESSION = 0x100,
    PF_PLAYERPANEL = 0x200,
    PF_LISTED = 0x800,
    PF_LISTMODE = 0x1000,
    PF_REQUESTS = 0x2000,
    PF_ACTIVE = 0x8000,
    PF_NEXT = 0x10000,
    PF_END = 0x20000,
    PF_SHOWN = 0x40000,
    PF_FULLRESET = 0x80000,
    PF_CLEAR = 0x100000,
    PF_OUTPENDING = 0x200000,
};

// Sequence ids and entry flags.
enum : uint16_t {
    SEQ_RESTART = 0,
    SEQ_FADE = 7,
    SEQ_HOLDCLOSE = 9,
    SEQ_PANELS = 10,
    SEQ_REPLAY = 12,
    SEQ_HOLDEND = 13,
    SEQ_CEREMONY = 14,
    SEQ_CYCLE = 15,
};
enum : uint16_t {
    SQ_FIRSTFRAME = 0x2,
    SQ_NOSKIP = 0x4,
    SQ_TIMED = 0x20,
    SQ_ENDED = 0x40,
};

struct ChoreSequence {
    uint32_t timer;
    uint32_t extra;
    uint16_t flags;
    uint16_t wake;
    uint16_t id;
    uint16_t step;
};

struct ChoreRequest {
    uint32_t kind;
    uint32_t parameter;
};

struct PresentationItem {
    uint32_t time;
    uint32_t extra;
    uint16_t flags;
    uint16_t wakeA, wakeB;
    uint16_t minimum;
};

struct ChoreListedChange {
    char16_t first[KVDB_TEXT];
    char16_t second[KVDB_TEXT];
    uint32_t team, slot, shirt;
};

struct ChoreSideCounters {
    uint16_t counterA, counterB;
    uint32_t keeper1, keeper2;
    uint32_t shown1, shown2;
    uint32_t goalKickToggle;
};

// "camrep.dat" as offsets into the block, checked whole at attach.
struct ChoreData {
    const uint8_t *base;
    uint32_t size;
    uint32_t scriptCount[2];
    uint32_t scriptAt[CHORE_MAXSCRIPTS], scriptSize[CHORE_MAXSCRIPTS];
    uint32_t sceneCount[CHORE_SCENEGROUPS];
    uint32_t sceneAt[CHORE_MAXSCENES], sceneSize[CHORE_MAXSCENES];
};

struct ChoreState {
    uint32_t flags;
    int32_t sceneTimeLeft;
    int32_t ceremonyTeam;
    int32_t fadeKind;
    uint32_t fadeRequest;
    uint32_t ceremonyWanted;
    int32_t choreoOption;
    uint32_t sceneResetDue;
    uint16_t sequenceCount, current;
    uint16_t forcedCard, fallenCount;
    const PresentationItem *item;
    int32_t transition;
    int32_t display;
    uint32_t present;
    uint32_t listedCount;
    uint32_t listItemShown;
    uint16_t scoreStage, requestCount;
    ChoreRequest queue[CHORE_QUEUE];
    ChoreSideCounters sides[2];
    ChoreListedChange listed[CHORE_LISTED];
    ChorePopupInfo popup;
    int32_t sceneGroup;
    int32_t framesLeft;
    int32_t replaySpeed;
    uint32_t script, scriptEnd, cursor; // byte offsets into the data block
    int32_t cycleTimer, cycleCamera, cyclePeriod;
    uint32_t sub[18];
    uint16_t fallenSlot[3], fallenTeam[3];
    ChoreSequence stack[CHORE_STACK];
};

ChoreState *CHORE_state();
const ChoreData *CHORE_data();

// The data block: 1 and the layout in out, or 0 with the reason.
int32_t CHORE_readData(const uint8_t *block, uint32_t size, ChoreData *out, const char **reason);

// The sequence stack and its wake-ups.
int32_t CHORE_startSequence(uint16_t id);
void CHORE_removeSequence(int32_t index);
void CHORE_wake(uint16_t value);
// Runs the step of the entry at index; 1 while it is still there.
int32_t CHORE_runEntry(int32_t index);
ChoreSequence *CHORE_find(uint16_t id);

// The request queue and panels.
int32_t CHORE_queueRequest(uint32_t kind, uint32_t parameter);
void CHORE_runRequests();
void CHORE_clearPanels();
// Event 14: a listed change with its first name; 0 when the list is full.
int32_t CHORE_openListed(const char16_t *first, uint32_t team, uint32_t slot);
void CHORE_preparePopup(const ChoreRequest &request);
const PresentationItem *CHORE_itemFor(uint32_t kind);
// Percentages of both sides from three counters each, the rest to the side
// whose share exceeds it (else the other).
void CHORE_percentages(const uint32_t a[3], const uint32_t b[3], uint32_t out[2]);

// Decisions reached from the event table.
void CHORE_decideStoppage();
void CHORE_endStoppage();
void CHORE_restartPlay();
void CHORE_queueRestartPanels();
void CHORE_queuePeriodEndPanels();
void CHORE_periodStart();
void CHORE_skip();
void CHORE_decideCeremony();
void CHORE_openSubstitution();
void CHORE_recordIncoming(const MatchPlayer *player);
void CHORE_substitutionMade();
void CHORE_announceCut();
void CHORE_fade();

// The sequences' step functions.
int32_t CHORE_stepFade(int32_t index);
int32_t CHORE_stepPanels(int32_t index);
int32_t CHORE_stepReplay(int32_t index);
int32_t CHORE_stepRestart(int32_t index);
int32_t CHORE_stepHoldClose(int32_t index);
int32_t CHORE_stepHoldEnd(int32_t index);
int32_t CHORE_stepCeremony(int32_t index);
int32_t CHORE_stepCycle(int32_t index);

// The replay script: runs opcodes until one plays (1) or the script ends (0).
int32_t CHORE_runScript();
// Picks and opens the replay's script.
void CHORE_chooseScript();

// Helpers over the match.
int32_t CHORE_isPractice();
uint32_t CHORE_phase();
uint32_t CHORE_matchState();
int32_t CHORE_flagByteBit3();
void CHORE_select(int32_t camera, int32_t force);
void CHORE_userCamera();
void CHORE_depthOfField(int32_t value);
void CHORE_resetSceneWhenDue();
int32_t CHORE_requestScene(int32_t scene, int32_t mode);
void CHORE_refRequest(uint32_t value);
void CHORE_raise(uint32_t id, const void *payload = nullptr, size_t bytes = 0);
void CHORE_raiseValue(uint32_t id, int32_t value);
void CHORE_everyoneIdle();
void CHORE_stopEveryone();
void CHORE_placeEveryone();
uint32_t CHORE_random();

// The log of --print-chore: a line per happening, when a sink is set.
void CHORE_log(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The front end's resources: the permanent and temporary heaps, its paths and
// the hook table through which it reads every file.
#pragma once

#include <cstdint>

using FeHook = void (*)();
using FeAsyncCallback = int32_t (*)(void *data, int32_t handle);

// The file hooks the shell installs. Every "into" hook is given the size of
// the caller's buffer and refuses a file that does not fit it.
struct FeFileHooks {
    void *(*loadfile[2])(const char *name, int32_t flags);                    // 0 plain, 1 unpacked
    int32_t (*loadinto[2])(const char *name, void *buffer, int32_t size);     // 0 plain, 1 unpacked
    int32_t (*exists)(const char *name);
    int32_t (*size)(const char *name);
    int32_t (*asyncread)(const char *name, int32_t word, FeAsyncCallback callback, int32_t *handle);
    int32_t (*asynccancel)(int32_t handle);
};

constexpr int FERES_HOOKS = 6;
constexpr int FERES_PATHS = 3;
// Folders: 0 the art folder, 1 the common folder, 2 the user folder.
constexpr int FERES_ARTPATH = 0;
constexpr int FERES_COMMONPATH = 1;
constexpr int FERES_USERPATH = 2;
// Load hooks of FERES_loadFile.
constexpr int FERES_PLAIN = 0;
constexpr int FERES_UNPACK = 1;

// Permanent heap size and the front-end, art and user paths.
void FERES_init(int32_t permanentsize, const char *fepath, const char *artpath, const char *userpath);
void FERES_shutdown();
void FERES_createTempPool(int32_t bytes);
void FERES_freeTempPool();
// Slot 0..5; slot 0 the music start, slot 1 the fast fade-out.
void FERES_setHook(int slot, FeHook hook);
FeHook FERES_getHook(int slot);
void FERES_setFileHooks(const FeFileHooks *hooks);
const FeFileHooks *FERES_getFileHooks();
const char *FERES_getPath(int n);

// A block from the front end's memory (bits 8-11 of the flags are not heap
// flags); null when none has room. FERES_free ignores null.
void *FERES_alloc(const char *tag, int32_t size, int32_t flags);
void FERES_free(void *block);
// The file of that folder, whole, through load hook 0 (plain) or 1
// (unpacked): a new block, null when the hook fails or is missing.
void *FERES_loadFile(int folder, const char *name, int32_t flags, int32_t unused, int hook);
void FERES_setPath(int n, const char *path);
// The pause menus' archive "pause.big", open while a match runs.
void FERES_openPauseArchive();
void FERES_closePauseArchive();

// Layout requests: one per open screen, the head the latest. Queue one, load
// the head's layout (1 when a group package was loaded for it), and take the
// head off again (its layout goes with it).
void FERES_queueScreen(const char *name);
int32_t FERES_loadScreenLayout();
void FERES_closePackages();
// Open requests (the placeholder included).
int32_t FERES_requestCount();
// A file by name: the head request's layout, else a package entry; its size
// in bytes through size when given. Null when none has that name.
const void *FERES_findEntry(const char *name, int32_t *size = nullptr);
void FERES_loadGroupPackage(const char *group);

// The front end's texture table.
void TEX_init(int32_t entries);
void TEX_shutdown();
void TEX_loadPending();

// The front end's resources: its two pools, the three front-end folders, the
// fourteen-slot hook table through which it reads every file, the layout
// requests of open screens, the group packages of shared art and, inside a
// match, the pause archive of the menus' layouts.
#pragma once

#include <cstdint>

using FeHook = void (*)();
using FeAsyncCallback = int32_t (*)(void *data, int32_t handle);
using FeLoadHook = void *(*)(const char *name, int32_t flags);
// The "into" hooks are given the size of the caller's buffer and refuse a
// file that does not fit it.
using FeLoadIntoHook = int32_t (*)(const char *name, void *buffer, int32_t size);
using FeExistsHook = int32_t (*)(const char *name);
using FeSizeHook = int32_t (*)(const char *name);
using FeAsyncReadHook = int32_t (*)(const char *name, int32_t word, FeAsyncCallback callback, int32_t *handle);
using FeAsyncCancelHook = int32_t (*)(int32_t handle);

constexpr int FERES_GENERALHOOKS = 6;

// The hook table in its slot order: 0-1 whole-file loads (plain, unpacked),
// 2-3 loads into a caller's buffer, 4-9 the general hooks 0..5 (0 the music
// start, 1 its fast fade-out, 4 before every layout load, 5 after every
// layout release), 10 exists, 11 size, 12-13 asynchronous read and cancel.
struct FrontEndHooks {
    FeLoadHook load[2];
    FeLoadIntoHook loadinto[2];
    FeHook general[FERES_GENERALHOOKS];
    FeExistsHook exists;
    FeSizeHook size;
    FeAsyncReadHook asyncread;
    FeAsyncCancelHook asynccancel;
};

constexpr int FERES_PATHS = 3;
// Folders: 0 the art folder, 1 the common folder, 2 the user folder.
constexpr int FERES_ARTPATH = 0;
constexpr int FERES_COMMONPATH = 1;
constexpr int FERES_USERPATH = 2;
// Load hooks of FERES_loadFile.
constexpr int FERES_PLAIN = 0;
constexpr int FERES_UNPACK = 1;
// Package slots: 0 the shared package ("GLOBAL" or "PAUSE"), 1 a group's.
constexpr int FERES_SHAREDSLOT = 0;
constexpr int FERES_GROUPSLOT = 1;
// Screen and entry names of the 13-byte fields.
constexpr int FERES_NAMESIZE = 13;
constexpr int FERES_GROUPSIZE = 16;

// Pools. The permanent pool (size > 0) is carved from the main heap; the
// temporary pool is a mapped region of its own for one stay.
void FERES_init(int32_t permanentsize, const char *common, const char *art, const char *user);
void FERES_shutdown();
void FERES_createTempPool(int32_t size);
// Frees both group packages and the temporary pool with every block in it.
void FERES_freeTempPool();
// Bits 8-11 of the flags are cleared; flags without a bit of the permanent
// heap's number take the temporary heap (no temporary pool made yet: the
// engine's default heap). Bit 4 asks for the high end. Null when nothing fits.
void *FERES_alloc(const char *tag, int32_t size, int32_t flags);
void FERES_free(void *block);
// The heap flags that allocate from the permanent pool (0 without one).
int32_t FERES_permanentFlags();

void FERES_setPath(int n, const char *path);
// The folder string, "" for an index outside 0..2.
const char *FERES_getPath(int n);

// Hooks. The slots the shell leaves empty get the engine's file functions
// when FERES_init runs.
void FERES_setLoadHook(int n, FeLoadHook hook);
void FERES_setLoadIntoHook(int n, FeLoadIntoHook hook);
void FERES_setExistsHook(FeExistsHook hook);
void FERES_setSizeHook(FeSizeHook hook);
void FERES_setAsyncReadHook(FeAsyncReadHook hook);
void FERES_setAsyncCancelHook(FeAsyncCancelHook hook);
const FrontEndHooks *FERES_hooks();
// Through slot 13; -1 without a hook.
int32_t FERES_cancelAsync(int32_t handle);
void FERES_setHook(int n, FeHook hook);
// Runs general hook n when it is set.
void FERES_callHook(int n);

// The folder and the name joined and loaded through load hook 0 or 1, the
// flags made heap flags as FERES_alloc makes them; null when the hook
// fails, is missing or the joined name does not fit.
void *FERES_loadFile(int folder, const char *name, int32_t flags, int32_t unused, int hook);
// Through the size hook; 0 without one.
int32_t FERES_fileSize(int folder, const char *name);

// Layout requests: one per open screen, a stack.
void FERES_queueScreen(const char *screen);
// The placeholder "dummy" the screen system starts with: it has no layout
// and is never taken off by FERES_closePackages.
void FERES_queuePlaceholder();
// Loads the head request's layout and the group package it asks for: 1 when
// the group package changed, else 0.
int32_t FERES_loadScreenLayout();
// Requests on the list, the placeholder's included.
int32_t FERES_requestCount();
// The head request's layout data (null without one).
const void *FERES_headLayout();
// Takes the head layout request off with its layout, then runs general hook 5.
void FERES_closePackages();
// The data of a loaded layout or package entry by the file's base name
// (any case, any folder in front); size, when asked, the entry's bytes.
const void *FERES_findEntry(const char *name, int32_t *size = nullptr);

// Group packages.
struct PackageFile;
void FERES_loadGroupPackage(const char *group);
// The archive held in a slot (null when none or it failed to load).
const void *FERES_packageArchive(int slot);
// The group held in slot 1 ("" when none).
const char *FERES_heldGroup();
const PackageFile *FERES_findPackageFile(const char *name);
int32_t FERES_fileShapeCount(const PackageFile *file);
// Copies shape name n (4 characters and a NUL); nothing for a null record or
// an n out of range.
void FERES_fileShapeName(const PackageFile *file, int32_t n, char *buffer);
// The index of the id's name, 0 when absent.
int32_t FERES_fileShapeIndex(const PackageFile *file, uint32_t id);
int32_t FERES_shapeCount(const void *shapefile);
void FERES_shapeName(const void *shapefile, int32_t n, char *buffer);

// The pause menus' archive "pause.big", loaded only in the in-match mode.
void FERES_openPauseArchive();
void FERES_closePauseArchive();
const void *FERES_pauseArchive();

void FERES_setBusy();
void FERES_clearBusy();
int32_t FERES_busy();

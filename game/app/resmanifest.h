// The resource manifest: a table of numbered records, each naming a file in
// one of a few directories, its resource group, how it is held in memory
// (read whole, mapped, kept open, or an entry of another record's archive)
// and where its data is while loaded. Code loads and frees records by number
// or a whole group at once, and renames records at run time.
#pragma once

#include "platform/mapfile/mapfile.h"

#include <cstdint>

constexpr int32_t RES_NAMESIZE = 32;
constexpr int32_t RES_PATHSIZE = 64;

// Record kinds.
constexpr uint32_t RES_FILE = 0;    // loaded whole from its directory
constexpr uint32_t RES_HANDLE = 1;  // kept open as a persistent handle
constexpr uint32_t RES_ASGIVEN = 2; // the name used as given, without the install folder
constexpr uint32_t RES_ENTRY = 3;   // an entry of the archive of another record

// Record flags above the allocation flags (bits 0-15).
constexpr uint32_t RES_ALLOCMASK = 0xFFFF;
constexpr uint32_t RES_MAP = 0x10000;      // mapped instead of read
constexpr uint32_t RES_READONLY = 0x20000; // with RES_MAP: a read-only view, else copy-on-write
constexpr uint32_t RES_RELOCATE = 0x40000; // the block carries a relocation list

struct ResDirectory {
    char path[RES_PATHSIZE]; // no trailing "\"
};

struct ResRecord {
    char name[RES_NAMESIZE];
    uint8_t group;
    uint8_t spare;
    int16_t directory; // the directory of kinds 0 and 1; the archive's record of kind 3
    uint32_t kind;
    uint32_t flags;
    void *data;              // while loaded
    void *owned;             // the block to free, when the data was read into memory
    int32_t filehandle;      // kind 1: the persistent handle
    MapFileHandles mapping;  // mapped records: what the view holds
    uint32_t size;           // bytes from data to the end of its block or view
};

struct ResManifest {
    int32_t count;
    ResRecord *records;
    int32_t spare;
    ResDirectory *directories;
    int32_t directorycount;
};

// The built-in manifest: 118 records in 6 directories.
constexpr int32_t RES_BUILTINRECORDS = 118;
constexpr int32_t RES_BUILTINDIRECTORIES = 6;

// Installs the built-in manifest (its names and directories as built).
void RES_init();
// Makes the manifest current and clears every record's data and owned block.
void RES_setmanifest(ResManifest *manifest);
// Unloads every loaded record, then forgets the manifest.
void RES_unloadall();

// Copy a path into directory n, a name (null: empty) into record n. 1; 0 with
// nothing changed for an index outside the manifest or a text that does not
// fit (63 and 31 characters at most).
int32_t RES_setdirectory(int32_t n, const char *path);
int32_t RES_setname(int32_t n, const char *name);

// Loads record n (unloading it first when it is loaded) and returns its data,
// null when it has no name, its file is missing or damaged, or its archive
// record is not loaded. The mapping option has no effect on how a record is held.
void *RES_load(int32_t n);
void *RES_loadnomap(int32_t n);
void *RES_loadex(int32_t n, int32_t mapping);
void RES_unload(int32_t n);
void RES_loadgroup(int32_t group);
void RES_unloadgroup(int32_t group);

void *RES_data(int32_t n);
ResRecord *RES_record(int32_t n);
ResDirectory *RES_directory(int32_t n);

// Whether record n's file exists, named as RES_loadex names it.
int32_t RES_exists(int32_t n);

// Checks a relocatable block of size bytes: its first word is the offset of
// a list of 32-bit word offsets ending with 0, each naming a word of the
// block that holds an offset from the block's start. Returns the data
// address (block + 4), or null when the list or a listed word lies outside
// the block. The words keep their offsets: a 64-bit address does not fit
// them, so users resolve each one with RES_resolve.
void *RES_relocate(void *block, uint32_t size);
// The address a relocated word's offset names, given the data address.
void *RES_resolve(void *data, uint32_t offset);

// Maps the full name (after the install folder) read-only or copy-on-write
// by flags; null when the file cannot be opened. A file that opens but
// cannot be mapped shows message kind 3 and ends the program.
void *RES_mapfile(const char *name, uint32_t flags, MapFileHandles *handles);
// Unmaps the view the handles hold (the view given may be the data inside
// it) and closes the file.
void RES_unmapfile(void *view, MapFileHandles *handles);

// The database files: the main image "kvdb.dbi", a language image
// "kvdb_%s.dbi" per text language (kept in a cache of 14), the player-name
// image "kvdbp%s.dbi" and the language's text file, all loaded whole from
// the front end's common folder; switching the language; and, in a network
// game, making every machine use the host's language image.
#pragma once

#include <cstdint>

struct KvdbImage;

constexpr int32_t KVDB_LANGUAGES = 14;
// The largest language image taken from the host.
constexpr int32_t KVDB_MAXHOSTIMAGE = 4 << 20;
// How long the host waits for the machines' checksums.
constexpr int32_t KVDB_CHECKSUMWAIT_MS = 60000;

// Loads what is missing of the main image, the language's image and the
// player-name image, makes the tables ready and attaches the images when
// all three are there. A file that cannot be loaded or is refused leaves
// its slot empty.
void KVDB_loadFiles(int32_t language);
// Loads every language's image not in the cache yet, in index order, so a
// later switch of language reads no file.
void KVDB_loadLanguageImages();
// Makes a language current: its text file, its cached image, the fonts,
// the attached images, a redraw and (outside the match) its key table.
// Nothing when it is current already.
void KVDB_setLanguage(int32_t language);
// Reloads the language's image into the cache; in a network session the
// machines then agree on the host's image.
void KVDB_reloadLanguageImage(int32_t language);
// KVDB_reloadLanguageImage of the settings' language, made current and attached.
void KVDB_syncLanguage();
// Frees the player-name image and the text file (the images are then
// detached); the current language becomes none.
void KVDB_freeFiles();
// Frees every file: the main image, the language cache, the player-name
// image and the text file.
void KVDB_freeAllFiles();

// The current language, -1 when none.
int32_t KVDB_currentLanguage();
// The current text file and its size, null when none.
const void *KVDB_textFile(int32_t *size);
// The loaded images (empty slots hold a null block).
const KvdbImage *KVDB_mainImage();
const KvdbImage *KVDB_languageImage(int32_t language);
const KvdbImage *KVDB_playerNameImage();
// The player-name image code of a language ("eng", "grk", "heb", "jap",
// "kor"); "" outside 0..13.
const char *KVDB_playerNameCode(int32_t language);

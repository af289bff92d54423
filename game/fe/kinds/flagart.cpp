// The flag art: four cached shape files with their texture entries and
// users, four picture slots that remember which league they show, and the
// league table that names each league's flag file. A picture holds 96
// frames and a file slot 80 shapes: what lies past them is left out.
#include "game/fe/kinds/flagart.h"

#include "engine/mem/heap.h"
#include "engine/shape/shapefile.h"
#include "game/fe/core/feobj.h"
#include "game/fe/kinds/picture.h"
#include "game/fe/kinds/widgetdraw.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps loaded shape files in a small shared cache and hands their textures to picture objects as
// frames. A badge or flag call finds the picture, loads the file when the slot needs one, puts its
// frames with putFrames and then sends the wanted id with MSG_BYID. Badges take the first frames
// and flags follow them, so a slot's badge call has to come before its first flag call.
// FLAGART_init has to run first: without its two tables the loading and showing calls do nothing.
constexpr int32_t MSG_BYID = 700, MSG_PUTTEXTURE = 705, MSG_SETCOUNT = 706;
constexpr int32_t NAME_BYTES = 128;
// Adds ten to each of the four id bytes. Digits 0x30..0x39 become 0x3A..0x43, so no byte carries
// into the next.
constexpr uint32_t BADGE_SHIFT = 0x0A0A0A0A;

struct LeagueFile {
    int32_t league;
    const char *file;
};
constexpr LeagueFile LEAGUES[] = {
    {80, "austria1"}, {4, "belgium1"}, {7, "brazil"},   {10, "denmark1"}, {13, "england1"}, {16, "france1"},
    {19, "germany1"}, {22, "greece1"}, {25, "holland1"}, {28, "israel"},  {31, "italy"},    {83, "korea1"},
    {41, "norway"},   {50, "scotland"}, {53, "spain"},  {56, "sweden"},   {78, "internat"}, {77, "restwrld"},
    {75, "wcup"},     {69, "efa"},      {64, "ecc"},    {39, "mls"},
};

// A slot with no users is free for the next load. The textures array is filled up to count.
struct FileSlot {
    char name[NAME_BYTES];
    void *file;
    TextureEntry *textures[FLAGART_SLOTSHAPES];
    int32_t count;
    int32_t users;
};

struct PictureSlot {
    int32_t file; // slot + 1, 0 none
    int32_t league;
};

// The badge count and badge file are shared by all picture slots; the count is also the frame at
// which flags start.
struct FlagArt {
    FileSlot *files = nullptr;
    PictureSlot *pictures = nullptr;
    int32_t badges = 0;
    int32_t badgeFile = 0; // slot + 1
};
FlagArt g_flags;

// Entries made from the file go before the file itself. The reset leaves count 0 and file null, so
// releasing an empty slot again does nothing.
void release(FileSlot &slot)
{
    for (int32_t i = 0; i < slot.count; i++)
        TEX_release(slot.textures[i]);
    if (slot.file)
        FERES_free(slot.file);
    slot = FileSlot{};
}

// Takes slot + 1 as FLAGART_loadFile returns it, so 0 for no file is accepted. The file is freed
// when its last user leaves.
void loseUser(int32_t fileSlot)
{
    if (fileSlot <= 0 || !g_flags.files)
        return;
    FileSlot &slot = g_flags.files[fileSlot - 1];
    if (slot.users > 0 && --slot.users == 0)
        release(slot);
}

// The picture's frames from..: the file's textures; the frame count becomes
// from + shapes, never past the picture's 96.
int32_t putFrames(FrontEndObject *picture, int32_t fileSlot, int32_t from, bool badges)
{
    const FileSlot &slot = g_flags.files[fileSlot - 1];
    // With 30 badges in front and 80 flag shapes, the end would be 110; it is cut to 96 and 66
    // flags are put.
    int32_t end = from + slot.count;
    if (end > PICTURE_FRAMES)
        end = PICTURE_FRAMES;
    FEOBJ_send(picture, MSG_SETCOUNT, 0, end);
    Picture *p = WIDGET_part<Picture>(picture);
    for (int32_t n = from; n < end; n++) {
        FEOBJ_send(picture, MSG_PUTTEXTURE, (intptr_t)slot.textures[n - from], n);
        // The id is shifted after the texture message, on the frame just put, so badge and flag
        // ids can live in one picture.
        if (badges && p)
            p->frames[n].id = FLAGART_badgeId(p->frames[n].id);
    }
    return end - from;
}

// An object that has no Picture part counts as not found, since putFrames writes into that part.
FrontEndObject *pictureOf(Screen *screen, uint32_t id)
{
    FrontEndObject *o = screen ? FEOBJ_findChild(screen, id) : nullptr;
    return WIDGET_part<Picture>(o) ? o : nullptr;
}

} // namespace

void FLAGART_init()
{
    FLAGART_free();
    g_flags.files = static_cast<FileSlot *>(FERES_alloc("filedesc", (int32_t)sizeof(FileSlot) * FLAGART_FILESLOTS, 0));
    g_flags.pictures =
        static_cast<PictureSlot *>(FERES_alloc("texdesc", (int32_t)sizeof(PictureSlot) * FLAGART_PICTURES, 0));
    if (!g_flags.files || !g_flags.pictures) {
        FLAGART_free();
        return;
    }
    // League -1 is in no table row, so the first flag call for a listed league sees a change and
    // loads its file.
    for (int32_t i = 0; i < FLAGART_FILESLOTS; i++)
        g_flags.files[i] = FileSlot{};
    for (int32_t i = 0; i < FLAGART_PICTURES; i++)
        g_flags.pictures[i] = PictureSlot{0, -1};
}

void FLAGART_free()
{
    if (g_flags.files) {
        for (int32_t i = 0; i < FLAGART_FILESLOTS; i++)
            release(g_flags.files[i]);
        FERES_free(g_flags.files);
    }
    if (g_flags.pictures)
        FERES_free(g_flags.pictures);
    g_flags = FlagArt{};
}

// The remainder keeps the four low digits: 12 gives the bytes 0x30 0x30 0x31 0x32, highest digit
// in the top byte.
uint32_t FLAGART_numberId(int32_t n)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", n % 10000);
    return (uint32_t)digits[0] << 24 | (uint32_t)digits[1] << 16 | (uint32_t)digits[2] << 8 | (uint32_t)digits[3];
}

// The low byte tells whether the id is still plain digits. 0x30303132 becomes 0x3A3A3B3C, and
// shifting that again changes nothing because 0x3C is above '9'.
uint32_t FLAGART_badgeId(uint32_t id)
{
    return (id & 0xFF) <= '9' ? id + BADGE_SHIFT : id;
}

const char *FLAGART_leagueFile(int32_t league, char *buffer, int32_t size)
{
    for (const LeagueFile &l : LEAGUES) {
        if (l.league == league) {
            std::snprintf(buffer, (size_t)size, "flags\\%s.fsh", l.file);
            return buffer;
        }
    }
    return nullptr;
}

int32_t FLAGART_loadFile(const char *name)
{
    if (!g_flags.files || !name)
        return 0;
    // All slots are searched for the name before a free one is taken; otherwise a file held in a
    // later slot would be loaded twice.
    for (int32_t i = 0; i < FLAGART_FILESLOTS; i++) {
        FileSlot &slot = g_flags.files[i];
        if (slot.users > 0 && std::strcmp(slot.name, name) == 0) {
            slot.users++;
            return i + 1;
        }
    }
    // With users in every slot the result is 0; a file in use is not pushed out.
    for (int32_t i = 0; i < FLAGART_FILESLOTS; i++) {
        FileSlot &slot = g_flags.files[i];
        if (slot.users > 0)
            continue;
        release(slot);
        void *file = FERES_loadFile(FERES_ARTPATH, name, 0, 0, FERES_PLAIN);
        if (!file)
            return 0;
        // A file that is no shape file is not kept: nothing could draw it.
        if (!SHAPE_checkfile(file, MEM_blocksize(file))) {
            FERES_free(file);
            return 0;
        }
        std::snprintf(slot.name, sizeof slot.name, "%s", name);
        slot.file = file;
        slot.users = 1;
        slot.count = TEX_addShapeFile(name, file, slot.textures, FLAGART_SLOTSHAPES);
        return i + 1;
    }
    return 0;
}

// Counts slots from 0, unlike the slot + 1 that FLAGART_loadFile returns.
int32_t FLAGART_fileUsers(int32_t slot)
{
    return g_flags.files && slot >= 0 && slot < FLAGART_FILESLOTS ? g_flags.files[slot].users : 0;
}

void FLAGART_setLeagueBadge(int32_t p, Screen *screen, uint32_t objectId, int32_t league)
{
    FrontEndObject *picture = pictureOf(screen, objectId);
    if (!g_flags.pictures || p < 0 || p >= FLAGART_PICTURES || !picture)
        return;
    PictureSlot &slot = g_flags.pictures[p];
    // Loaded just while the slot has no file; later calls go straight to sending the badge's id.
    if (slot.file == 0) {
        int32_t file = FLAGART_loadFile("flags\\leagues.fsh");
        if (file) {
            slot.file = file;
            slot.league = -1;
            g_flags.badgeFile = file;
            g_flags.badges = putFrames(picture, file, 0, true);
        }
    }
    FEOBJ_send(picture, MSG_BYID, 0, (intptr_t)FLAGART_badgeId(FLAGART_numberId(league)));
}

void FLAGART_setFlag(int32_t p, Screen *screen, uint32_t objectId, int32_t league, int32_t flag)
{
    FrontEndObject *picture = pictureOf(screen, objectId);
    if (!g_flags.pictures || p < 0 || p >= FLAGART_PICTURES || !picture)
        return;
    PictureSlot &slot = g_flags.pictures[p];
    if (league != slot.league) {
        // A league without a flag file shows nothing new.
        char name[NAME_BYTES];
        if (!FLAGART_leagueFile(league, name, sizeof name))
            return;
        // The badges stay with the picture; a flag file leaves with its league.
        if (slot.file != g_flags.badgeFile)
            loseUser(slot.file);
        slot.file = FLAGART_loadFile(name);
        if (slot.file)
            putFrames(picture, slot.file, g_flags.badges, false);
        // Remembered even when the load failed, so repeated flag calls for this league do not try
        // the file again.
        slot.league = league;
    }
    // The rest of the world ignores the flag argument and shows one fixed id.
    uint32_t id = league == FLAGART_RESTOFWORLD ? 0x30333235u : FLAGART_numberId(flag);
    FEOBJ_send(picture, MSG_BYID, 0, (intptr_t)id);
}

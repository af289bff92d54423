// The driver's texture memory as a cache: the resident lists of the groups
// (least recently used first), loading them by their priorities, making a
// texture current by taking over the oldest driver texture of its group,
// and giving everything back.
#include "engine/dtex/dtexstate.h"

#include "engine/blinth/blinth.h"
#include "engine/debug/abort.h"

#include <vector>

namespace {

constexpr int32_t LEVELS = 3;

DtexGroup &groupof(const DtexTexture *t)
{
    return DTEX_state().groups[t->group];
}

DtexInfo infoof(DtexTexture *t)
{
    const DtexGroup &g = groupof(t);
    return {g.width, g.height, t->requestedtype, t->name, t};
}

const void *uploadtable(const DtexTexture *t)
{
    return t->flags & DTEX_HASTABLE ? t->colourtable : nullptr;
}

void reportmissing()
{
    const DtexState &s = DTEX_state();
    for (int32_t g = 0; g < s.groupcount; g++) {
        const DtexTexture *first = s.groups[g].textures;
        if (first && !first->handle)
            DBG_fail(__FILE__, __LINE__, "D3D Error - Not enough texture memory.\n");
    }
}

using Link = DtexTexture *DtexTexture::*;
using End = DtexTexture *DtexGroup::*;

// Puts a texture at one end of its group's resident list: behind is the
// link towards the list's inside, out the link beyond the end.
void putatend(DtexGroup &g, DtexTexture *t, Link behind, Link out, End end, End other)
{
    DTEX_unlink(t);
    t->*behind = g.*end;
    if (g.*end)
        (g.*end)->*out = t;
    g.*end = t;
    if (!(g.*other))
        g.*other = t;
}

// Brings a texture into the driver's memory when loaded: false when its
// group has no driver texture to give and the driver none to spare.
bool bringin(DtexTexture *t)
{
    DtexGroup &g = groupof(t);
    if (t->handle) {
        DTEX_makenewest(t);
    } else if (DtexTexture *oldest = g.oldest) {
        DTEX_notify(t, oldest);
        t->handle = oldest->handle;
        oldest->handle = 0;
        DTEX_unlink(oldest);
        DTEX_makenewest(t);
        t->flags &= ~DTEX_UPLOADED;
    } else if (!DTEX_makeresident(t)) {
        return false;
    }
    if (!(t->flags & DTEX_UPLOADED)) {
        BLINTH_settexture(0);
        BLINTH_tupdate((int32_t)t->handle, t->pixels, uploadtable(t));
        t->flags |= DTEX_UPLOADED;
    }
    return true;
}

} // namespace

void DTEX_unlink(DtexTexture *t)
{
    DtexGroup &g = groupof(t);
    if (t->older)
        t->older->newer = t->newer;
    else if (g.oldest == t)
        g.oldest = t->newer;
    if (t->newer)
        t->newer->older = t->older;
    else if (g.newest == t)
        g.newest = t->older;
    t->older = t->newer = nullptr;
}

void DTEX_makenewest(DtexTexture *t)
{
    DtexGroup &g = groupof(t);
    if (g.newest != t)
        putatend(g, t, &DtexTexture::older, &DtexTexture::newer, &DtexGroup::newest, &DtexGroup::oldest);
}

void DTEX_notify(DtexTexture *incoming, DtexTexture *outgoing)
{
    DtexSwapCallback swap = DTEX_state().swap;
    if (!swap)
        return;
    DtexInfo in = incoming ? infoof(incoming) : DtexInfo{}, out = outgoing ? infoof(outgoing) : DtexInfo{};
    swap(incoming ? &in : nullptr, outgoing ? &out : nullptr);
}

DtexTexture *DTEX_makeresident(DtexTexture *t)
{
    if (t->handle)
        return nullptr;
    const DtexGroup &g = groupof(t);
    int32_t handle = BLINTH_talloc(g.width, g.height, g.type, g.cluttype, (int32_t)g.mips);
    if (!handle)
        return nullptr;
    DTEX_notify(t, nullptr);
    t->handle = (uint32_t)handle;
    BLINTH_tupdate(handle, t->pixels, uploadtable(t));
    t->flags |= DTEX_UPLOADED;
    DTEX_makenewest(t);
    return t;
}

int32_t DTEX_settexture(intptr_t value)
{
    DtexState &s = DTEX_state();
    auto *t = reinterpret_cast<DtexTexture *>(value);
    bool texture = value > DTEX_DRIVERIDS;
    if (value == s.current && (!texture || (t->flags & DTEX_UPLOADED)))
        return texture ? 1 : (int32_t)value;
    if (!texture) {
        s.current = value;
        return BLINTH_settexture((int32_t)value);
    }
    // Without video memory, or without a driver texture for it, the driver
    // is left with none selected, and so is the record of what it holds:
    // the id current before would otherwise answer at once while the
    // driver has 0.
    if (!s.loaded || !bringin(t)) {
        s.current = 0;
        return BLINTH_settexture(0);
    }
    s.current = value;
    return BLINTH_settexture((int32_t)t->handle);
}

int32_t DTEX_bind(intptr_t texture)
{
    const DtexState &s = DTEX_state();
    if (!s.enabled) {
        BLINTH_settexture((int32_t)texture);
        return 1;
    }
    if (!s.loaded)
        DTEX_loadvram();
    DTEX_settexture(texture);
    return 1;
}

int32_t DTEX_loadvram()
{
    DtexState &s = DTEX_state();
    if (s.loaded)
        return -1;
    int32_t n = s.groupcount;
    std::vector<DtexTexture *> cursor((size_t)n);
    std::vector<char> open((size_t)n, 1);
    for (int32_t g = 0; g < n; g++)
        cursor[(size_t)g] = s.groups[g].textures;
    int32_t level = -1, pass = 0, failures = 0, openings = n;
    while (openings > 0) {
        bool attempted = false;
        for (int32_t g = 0; g < n; g++) {
            if (!open[(size_t)g])
                continue;
            DtexTexture *&x = cursor[(size_t)g];
            if (!x) {
                open[(size_t)g] = 0;
                openings--;
                continue;
            }
            int32_t priority = level < 0 || level >= LEVELS ? 1 : s.groups[g].priority[level];
            if (priority <= pass)
                continue;
            attempted = true;
            if (!DTEX_makeresident(x)) {
                failures++;
                open[(size_t)g] = 0;
                openings--;
                continue;
            }
            x = x->next;
            if (!x) {
                open[(size_t)g] = 0;
                openings--;
            }
        }
        pass++;
        if (!attempted) {
            level++;
            pass = 0;
        }
    }
    s.loaded = 1;
    if (n > 0 && failures >= n)
        reportmissing();
    return level;
}

void DTEX_releasevram()
{
    DtexState &s = DTEX_state();
    if (!s.loaded)
        return;
    BLINTH_treset();
    for (int32_t g = 0; g < s.groupcount; g++) {
        DtexGroup &group = s.groups[g];
        group.newest = group.oldest = nullptr;
        for (DtexTexture *t = group.textures; t; t = t->next) {
            t->older = t->newer = nullptr;
            t->handle = 0;
        }
    }
    s.loaded = 0;
    s.current = 0;
}

void DTEX_checkvram()
{
    DTEX_state().loaded = 1;
    reportmissing();
}

void DTEX_demote(DtexTexture *t)
{
    if (!t || !t->handle)
        return;
    DtexGroup &g = groupof(t);
    if (g.oldest != t)
        putatend(g, t, &DtexTexture::newer, &DtexTexture::older, &DtexGroup::oldest, &DtexGroup::newest);
}

// The team editor's kits: the team record's two kits split into a style
// and three colours per garment, the own kit art that stands for the
// shirt, the colour controls' states and the store after every change.
#include "game/fe/screens/edit/xedit.h"

#include "game/data/db/kvdb_table.h"
#include "game/fe/kinds/editbox.h"
#include "game/fe/kinds/msgbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/text/lang.h"
#include "game/present/players/kitpalette.h"

#include <cstring>

namespace {

// Unpacks the edited team's two kits from the record's bytes into style and colour tables in the
// shared state, and packs them again before each store. XEDIT_loadTeam has to fill the state for
// the current team first. A changed control then reaches XEDIT_writeTeamData, which reads it into
// the state, stores the record and, except for the name, refreshes the preview. The state's kit
// and the garment row of TYP1 decide which colours the controls show and change.
constexpr int32_t BOX_NOTICE = 0;
constexpr int32_t TEXT_TEAMSFULL = 1099;
constexpr int32_t MSG_RECOLOUR = 515;

// Index c means the same colour here, in COLOUR_BOXES and in the last index of the state's
// colours.
constexpr uint32_t COLOUR_LISTS[3] = {FEID("VIR1"), FEID("VIR2"), FEID("VIR3")};
constexpr uint32_t COLOUR_BOXES[3] = {FEID("COL1"), FEID("COL2"), FEID("COL3")};
// Every control that chooses a colour, and those of the third colour alone.
constexpr uint32_t COLOUR_CONTROLS[] = {FEID("VIR1"), FEID("VIR2"), FEID("VIR3"), FEID("PRIM"), FEID("SECN"),
                                        FEID("TERT"), FEID("COL1"), FEID("COL2"), FEID("COL3"), FEID("AR07"),
                                        FEID("AR08"), FEID("AR09"), FEID("AR10"), FEID("AR11"), FEID("AR12"),
                                        FEID("TYP1"), FEID("AR03"), FEID("AR04")};
constexpr uint32_t THIRD_COLOUR[] = {FEID("VIR3"), FEID("TERT"), FEID("COL3"), FEID("AR11"), FEID("AR12")};

// A garment's style byte in the kit's eleven, its colours after it; socks
// keep two colours, their third lives in the editor's state only.
constexpr int32_t KIT_COLOURS[3] = {3, 3, 2};

XeditState &st()
{
    return *XEDIT_state();
}

int32_t garment(Screen *screen)
{
    int32_t row = XEDIT_listRow(screen, FEID("TYP1"));
    // Any other row falls back to the shirt, which keeps the result a valid index into styles and
    // colours.
    return row >= XEDIT_SHIRT && row <= XEDIT_SOCKS ? row : XEDIT_SHIRT;
}

// Points into the state's own team record, so what joinKits writes through it changes that record
// in place.
uint8_t *kitBytes(int32_t kit)
{
    return kit ? st().team.kit2 : st().team.kit1;
}

// Garment g starts at byte 4 * g: the shirt has its style at 0 and colours at 1 to 3, the shorts 4
// and 5 to 7, the socks 8 and 9 to 10. The third socks colour is not read, so the state keeps
// whatever it held.
void splitKits()
{
    XeditState &s = st();
    for (int32_t k = 0; k < 2; k++) {
        const uint8_t *bytes = kitBytes(k);
        for (int32_t g = 0; g < 3; g++) {
            s.styles[k][g] = bytes[4 * g];
            for (int32_t c = 0; c < KIT_COLOURS[g]; c++)
                s.colours[k][g][c] = bytes[4 * g + 1 + c];
        }
    }
}

void joinKits()
{
    XeditState &s = st();
    for (int32_t k = 0; k < 2; k++) {
        uint8_t *bytes = kitBytes(k);
        for (int32_t g = 0; g < 3; g++) {
            bytes[4 * g] = (uint8_t)s.styles[k][g];
            // The same limit as in splitKits: a third socks colour would land on byte 11, past the
            // kit's eleven.
            for (int32_t c = 0; c < KIT_COLOURS[g]; c++)
                bytes[4 * g + 1 + c] = (uint8_t)s.colours[k][g][c];
        }
    }
}

} // namespace

uint32_t XEDIT_paletteColour(uint32_t index)
{
    return KIT_PALETTE[index < (uint32_t)KIT_PALETTE_COLOURS ? index : 0];
}

void XEDIT_loadTeam(Screen *screen)
{
    XeditState &s = st();
    KVDB_getTeam(&s.team, (int32_t)s.currentTeam);
    // Must follow the read of the record and come before the own art is put in, since it
    // overwrites every style.
    splitKits();
    // The image's own-kit-art flag is the bit beside its club flag.
    s.teamHasArt = s.team.info2 != 0;
    // Without an override, a team with art starts with it as the shirt of both kits. Once an
    // override exists, the stored style byte decides.
    if (s.teamHasArt && !XEDIT_hasEditedRecord()) {
        s.styles[0][XEDIT_SHIRT] = XEDIT_OWNKITART;
        s.styles[1][XEDIT_SHIRT] = XEDIT_OWNKITART;
    }
    s.artShown = s.teamHasArt && s.styles[s.kit][XEDIT_SHIRT] == XEDIT_OWNKITART;
    s.currentPlayer = s.team.playerCount ? s.team.playerIds[0] : 0;
    std::memset(s.teamName, 0, sizeof s.teamName);
    // At most 31 units are copied into the cleared 32, so the last one stays as the terminator.
    for (int32_t i = 0; i < 31 && s.team.name[i]; i++)
        s.teamName[i] = s.team.name[i];
    SCREENKIT_send(screen, FEID("EDIT"), EDITBOX_SETTEXT, (intptr_t)s.teamName);
    XEDIT_showColours(screen);
}

void XEDIT_showKitStyle(Screen *screen)
{
    // The style number is used directly as the row, so the rows of SEL1 must follow the style
    // numbers.
    XEDIT_selectRow(screen, FEID("SEL1"), (int32_t)st().styles[st().kit][garment(screen)]);
}

void XEDIT_showColours(Screen *screen)
{
    XeditState &s = st();
    int32_t g = garment(screen);
    for (int32_t c = 0; c < 3; c++) {
        uint32_t colour = s.colours[s.kit][g][c];
        XEDIT_selectRow(screen, COLOUR_LISTS[c], (int32_t)colour);
        SCREENKIT_send(screen, COLOUR_BOXES[c], MSG_RECOLOUR, 0, (intptr_t)XEDIT_paletteColour(colour));
    }
}

void XEDIT_setColourControls(Screen *screen)
{
    XeditState &s = st();
    // The first pass sets every control, and the socks pass below only switches off. In the other
    // order the third colour would come back on for socks.
    for (uint32_t id : COLOUR_CONTROLS)
        XEDIT_enableObject(screen, id, !s.artShown);
    if (garment(screen) == XEDIT_SOCKS) {
        for (uint32_t id : THIRD_COLOUR)
            XEDIT_enableObject(screen, id, false);
    }
}

void XEDIT_applyKitStyle(Screen *screen)
{
    XeditState &s = st();
    // Looks at the shirt style alone, whichever garment is selected; while the art is shown, the
    // controls of all garments are off, TYP1 among them.
    s.artShown = s.teamHasArt && s.styles[s.kit][XEDIT_SHIRT] == XEDIT_OWNKITART;
    XEDIT_setColourControls(screen);
}

void XEDIT_storeTeamKits(Screen *screen)
{
    XeditState &s = st();
    // The store takes the record's bytes, so the state's styles and colours have to be packed into
    // it first.
    joinKits();
    KvdbTable *table = KVDB_table(KVDB_EDITEDTEAMS);
    // A team that already has an override counts as having room even when no slot is free.
    bool room = (table && KVDB_getFreeCount(table) > 0) || XEDIT_hasEditedRecord();
    // The store gets a copy through a non-const pointer, so nothing it does to its argument
    // reaches the form's record.
    KvdbTeamRecord copy = s.team;
    if (!KVDB_storeTeam(&copy, (int32_t)s.currentTeam))
        MSGBOX_show(screen, LANG_text(TEXT_TEAMSFULL), BOX_NOTICE, 0, XEDIT_TAG_FULL, nullptr, 0);
    if (room) {
        s.teamDirty = 1;
        s.changesStored = 1;
    }
}

void XEDIT_writeTeamData(Screen *screen, int32_t field)
{
    XeditState &s = st();
    int32_t g = garment(screen);
    switch (field) {
    // Switching kits changes no data, so it refreshes the preview and returns before the store.
    case XEDIT_KITSWITCH: XEDIT_refreshPreview(screen); return;
    case XEDIT_COLOUR1:
    case XEDIT_COLOUR2:
    case XEDIT_COLOUR3: {
        // Fields 3 to 5 become colours 0 to 2: XEDIT_COLOUR2 is 4, gives 1 and reads VIR2.
        int32_t c = field - XEDIT_COLOUR1;
        s.colours[s.kit][g][c] = (uint32_t)XEDIT_listRow(screen, COLOUR_LISTS[c]);
        XEDIT_showColours(screen);
        break;
    }
    case XEDIT_SHIRTSTYLE:
    case XEDIT_SHORTSSTYLE:
    case XEDIT_SOCKSSTYLE:
        // The garment comes from the field here, not from TYP1: XEDIT_SHORTSSTYLE is 7 and gives
        // 1, the shorts.
        s.styles[s.kit][field - XEDIT_SHIRTSTYLE] = (uint32_t)XEDIT_listRow(screen, FEID("SEL1"));
        // Only the shirt's style can bring the own art in or take it away, so only it needs the
        // colour controls set again.
        if (field == XEDIT_SHIRTSTYLE)
            XEDIT_applyKitStyle(screen);
        break;
    case XEDIT_TEAMNAME: XEDIT_readNameBox(screen, FEID("EDIT")); break;
    default: return;
    }
    XEDIT_storeTeamKits(screen);
    if (field != XEDIT_TEAMNAME)
        XEDIT_refreshPreview(screen);
}

// Interim settings area of the user data file, replaced by the saved games'
// user data file: the stored record is kept in memory only.
#include "game/data/save.h"

#include "game/match/settings.h"

namespace {

SettingsRecord g_stored = {};
int g_storedCount = 0;

} // namespace

void SAVE_storeSettings()
{
    g_stored = *SETTINGS_get();
    g_storedCount++;
}

const SettingsRecord *SAVE_interimStoredSettings(int *count)
{
    if (count)
        *count = g_storedCount;
    return &g_stored;
}

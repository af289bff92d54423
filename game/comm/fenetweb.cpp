// The maker's web page: its address by language from a word list under
// "data\system\", shown in the user's browser, which is started without a
// shell (xdg-open with the address as its one argument) and reaped.
#include "game/comm/fenetstate.h"

#include "game/fe/text/lang.h"

#include "engine/file/fileload.h"
#include "platform/registry/registry.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

constexpr int32_t ADDRESS_CHARS = 256;
constexpr uint32_t LIST_MOST = 64 * 1024;
constexpr int32_t TEXT_PAGEOPENED = 6693;
constexpr int32_t TEXT_NOBROWSER = 6691;
constexpr const char *DEFAULT_ADDRESS = "http://www.example.com/";

int32_t spawnAndReap(const char *program, const char *argument)
{
    char *argv[] = {const_cast<char *>(program), const_cast<char *>(argument), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return 0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

FenetSpawner g_spawner = spawnAndReap;

// The built-in address: a setting, so that a build may point elsewhere.
std::string defaultAddress()
{
    char value[ADDRESS_CHARS] = {};
    if (REGFILE_get("Web Address", value, sizeof value) > 0)
        return value;
    return DEFAULT_ADDRESS;
}

// Word `index` of the list, else its first word; empty when the list has
// none, or the chosen word is too long to be an address.
std::string pickWord(const char *text, size_t length, int32_t index)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < length) {
        while (i < length && std::isspace((unsigned char)text[i]))
            i++;
        size_t from = i;
        while (i < length && !std::isspace((unsigned char)text[i]) && text[i] != 0)
            i++;
        if (i > from)
            words.emplace_back(text + from, i - from);
        if (i < length && text[i] == 0)
            break;
    }
    if (words.empty())
        return "";
    const std::string &word = index >= 0 && (size_t)index < words.size() ? words[(size_t)index] : words[0];
    return word.size() < (size_t)ADDRESS_CHARS ? word : "";
}

} // namespace

void FENET_setSpawner(FenetSpawner spawner)
{
    g_spawner = spawner ? spawner : spawnAndReap;
}

int32_t NETGAME_openBrowser(const char *address)
{
    return address && g_spawner("xdg-open", address) ? 1 : 0;
}

int32_t FENET_openPage(const char *fileName)
{
    std::string address = defaultAddress();
    if (fileName) {
        std::string path = std::string("data\\system\\") + fileName;
        std::vector<char> text(LIST_MOST);
        uint32_t got = FILE_tryloadat(path.c_str(), text.data(), (int32_t)text.size());
        if (got > 0) {
            std::string word = pickWord(text.data(), got, SETTINGS_getLanguage(SETTINGS_get()));
            if (!word.empty())
                address = word;
        }
    }
    int32_t opened = NETGAME_openBrowser(address.c_str());
    FENET_showBox(LANG_text(opened ? TEXT_PAGEOPENED : TEXT_NOBROWSER), 0);
    return 0;
}

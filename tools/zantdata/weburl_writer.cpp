/*
 * Checks the two address lists and copies them byte for byte into the install tree.
 * WEBURLW_writeInstall runs writeList once per list, which finds the source, has WEBURLW_check
 * pass it and only then writes. The first failure stops the run, so the first file may be in place
 * without the second.
 */
#include "tools/zantdata/weburl_writer.h"

#include "tools/zantdata/cli.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace {

constexpr size_t ADDRESS_MOST = 255;

bool writeList(const std::string &root, const char *source, const char *target, std::string *error)
{
    std::string path = std::string("assets/system/") + source;
    std::vector<uint8_t> text;
    // A failed first read is not reported; only the fallback under ZANT_ASSETS gives an error to
    // the caller.
    if (!ZDCLI_readfile(path, &text))
        path = std::string(ZANT_ASSETS) + "/system/" + source;
    if (text.empty() && !ZDCLI_readfile(path, &text, error))
        return false;
    if (!WEBURLW_check(std::string(text.begin(), text.end()), error)) {
        *error = path + ": " + *error;
        return false;
    }
    std::string folder = root + "/data/system";
    if (!ZDCLI_makefolders(folder) || !ZDCLI_writefile(folder + "/" + target, text)) {
        *error = "cannot write " + folder + "/" + target;
        return false;
    }
    return true;
}

} // namespace

bool WEBURLW_check(const std::string &text, std::string *error)
{
    size_t words = 0, run = 0;
    for (char c : text) {
        // The cast matters because isspace is undefined for negative char values.
        if (std::isspace((unsigned char)c)) {
            run = 0;
            continue;
        }
        if (run++ == 0)
            words++;
        // run counts the characters of the current word, so 255 pass and the 256th fails.
        if (run > ADDRESS_MOST) {
            *error = "address " + std::to_string(words) + " is longer than 255 characters";
            return false;
        }
    }
    if (words == 0) {
        *error = "no address";
        return false;
    }
    return true;
}

bool WEBURLW_writeInstall(const std::string &root, std::string *error)
{
    return writeList(root, "zanturl.txt", "zanturl.dat", error) && writeList(root, "mmurl.txt", "mmurl.dat", error);
}

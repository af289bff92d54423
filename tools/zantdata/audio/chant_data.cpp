// The crowd's chants: each chant's bank made from a manifest of its own
// seeds and pitches.
#include "tools/zantdata/audio/chant_data.h"

#include "tools/zantdata/bank_manifest.h"
#include "tools/zantdata/bank_writer.h"

namespace {

// Makes ten chant banks from generated manifests and packs them into one catalogue of equal
// regions. CHANTW_build calls CHANTW_bank for each chant, which has the manifest text parsed into
// samples, written as a bank and measured against the stride. That size check is what lets the
// catalogue be addressed by chant number alone, without stored offsets. put appends the low n
// bytes of v, lowest first.
void put(std::vector<uint8_t> &b, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

// Three voices a chant, a roar held on its vowel and two sung around it a
// little apart, then a clap and a drum.
std::string manifest(int32_t n)
{
    // The root key steps through 58..66: chants 0, 1 and 2 get 58, 63 and 59. Chant 9 comes back
    // to 58 like chant 0 and differs from it by its seeds.
    int32_t root = 58 + (n * 5) % 9;
    std::string s = "envelope sung 12:127 -1:118 25:0\n"
                    "envelope hit 1:127 12:0\n"
                    "sample 0 voices\n";
    // Seeds are ten apart per chant, so chant 3 uses 730 to 732. The voices run from volume 110,
    // finetune -9, pan 40 to volume 86, finetune 9, pan 88, the last with its root key an octave
    // higher.
    for (int32_t v = 0; v < 3; v++)
        s += "layer source=roar seed=" + std::to_string(700 + 10 * n + v) + " seconds=1.2 volume=" +
             std::to_string(110 - 12 * v) + " rootkey=" + std::to_string(root + (v == 2 ? 12 : 0)) +
             " finetune=" + std::to_string(v * 9 - 9) + " pan=" + std::to_string(40 + 24 * v) +
             " priority=60 envelope=sung format=xa\n";
    s += "sample 1 clap\nlayer source=bounce seed=" + std::to_string(800 + n) +
         " volume=100 rootkey=72 priority=60 envelope=hit format=xa\n";
    s += "sample 2 drum\nlayer source=kick seed=" + std::to_string(900 + n) +
         " volume=115 rootkey=48 priority=60 envelope=hit format=xa\n";
    return s;
}

} // namespace

bool CHANTW_bank(int32_t n, std::vector<uint8_t> *image, std::string *error)
{
    std::vector<BankSample> samples;
    std::string name = "chant " + std::to_string(n);
    if (!BANKM_build(manifest(n), name, ".", &samples, error) || !BANKW_write(samples, image, error))
        return false;
    // A longer bank would run into the next chant's region.
    if (image->size() > CHANTW_STRIDE)
        return (*error = name + ": its bank of " + std::to_string(image->size()) + " bytes passes the stride", false);
    return true;
}

bool CHANTW_build(std::vector<uint8_t> *inf, std::vector<uint8_t> *cat, std::string *error)
{
    inf->clear();
    cat->clear();
    put(*inf, CHANTW_STRIDE, 4);
    put(*inf, CHANTW_CHANTS, 2);
    for (int32_t n = 0; n < CHANTW_CHANTS; n++) {
        put(*inf, n < CHANTW_GENERIC ? 0x4000 : 0, 2);
        std::vector<uint8_t> bank;
        if (!CHANTW_bank(n, &bank, error))
            return false;
        // Pads the previous bank with zeros up to this chant's region. It never cuts data, because
        // no bank is longer than the stride.
        cat->resize((size_t)n * CHANTW_STRIDE, 0);
        cat->insert(cat->end(), bank.begin(), bank.end());
    }
    cat->resize((size_t)(CHANTW_CHANTS - 1) * CHANTW_STRIDE + CHANTW_STRIDE, 0);
    return true;
}

// Compiles the layout sources of the install and checks each against the
// texts and the screens' manifest before anything is written.
#include "tools/zantdata/fe/layout_command.h"

#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/fe/fe_art.h"
#include "tools/zantdata/fe/fe_texts.h"
#include "tools/zantdata/fe/layout_fit.h"
#include "tools/zantdata/fe/layout_writer.h"
#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_world.h"
#include "tools/zantdata/pack_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The four bytes of an id as characters, highest byte first: 0x54585431 reads "TXT1". Only the
// error messages use it, and a short name keeps its padding here, unlike the function of the same
// name in layout_fit.cpp.
std::string idText(uint32_t id)
{
    std::string s;
    for (int i = 3; i >= 0; i--)
        s += (char)(id >> (8 * i));
    return s;
}

// Id 0 stands for "no text" and passes without a lookup. The list is searched from end to end, so
// it needs no order.
bool knownText(const std::vector<uint16_t> &texts, uint16_t id)
{
    return id == 0 || std::find(texts.begin(), texts.end(), id) != texts.end();
}

// Adds the ids of the English texts to out, narrowed to the 16 bits a layout's text field holds.
// Only the English source is read, so an id counts as known when English has it.
bool englishTexts(const std::string &assets, std::vector<uint16_t> *out, std::string *error)
{
    FeTextSource english;
    if (!FETEXT_read(assets + "/texts/english.txt", "english", &english, error))
        return false;
    for (const LocText &t : english.texts)
        out->push_back((uint16_t)t.id);
    return true;
}

// Both the keys LAYOUTC_readTextures makes and the names checkTextures looks up go through this,
// so a layout may spell a shape file in either case. The lambda takes an unsigned char because
// tolower is undefined for negative values.
std::string lowercase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

// The object's shape file must be a package entry, and its shape names
// shapes of that file.
bool checkTextures(const LayoutSource &source, const LayoutObjectSource &o, const LayoutTextures &textures,
                   std::string *error)
{
    // Ends up as the set of the last shape file the object names. It serves the shape fields that
    // are not tied to a file field of their own.
    const std::set<uint32_t> *shapes = nullptr;
    std::map<std::string, const std::set<uint32_t> *> byField;
    for (const LayoutFieldValue &f : o.fields) {
        // An empty file name records nothing, so the shapes that depend on it are passed over
        // below instead of being refused.
        if (f.field->type != LayoutFieldType::TEXTURE || f.text.empty())
            continue;
        auto file = textures.find(lowercase(f.text));
        if (file == textures.end()) {
            *error = source.file + ":" + std::to_string(f.line) + ": shape file " + f.text + " is in no package";
            return false;
        }
        shapes = &file->second;
        // Keyed by the field's name and not by the file's, because an object can hold several
        // files: a cycler has "choice0file", "choice1file" and so on.
        byField[f.field->name] = shapes;
    }
    // A second pass, so that a source may give a shape before the file it belongs to.
    for (const LayoutFieldValue &f : o.fields) {
        if (f.field->type != LayoutFieldType::SHAPEID)
            continue;
        const std::set<uint32_t> *set = shapes;
        // A field with a paired file is checked against that file alone: "cursorshape" of a list
        // box is looked up in the file of "cursor", even when "highlight" names another one. If
        // the paired field was not given, the set becomes null and does not fall back to the last
        // file.
        if (f.field->texture) {
            auto paired = byField.find(f.field->texture);
            set = paired == byField.end() ? nullptr : paired->second;
        }
        // Without a shape file there is nothing to compare with, so the shape is accepted as it
        // stands.
        if (!set)
            continue;
        if (!set->count((uint32_t)f.value)) {
            *error = source.file + ":" + std::to_string(f.line) + ": shape " + idText((uint32_t)f.value) +
                     " is not in the object's shape file";
            return false;
        }
    }
    return true;
}

// One output file held in memory until every source has passed. The folder is the group folder's
// name, and writeAll gives "root" and "pause" their special places; screen is the file name
// without its extension.
struct Compiled {
    std::string folder;
    std::string screen;
    std::vector<uint8_t> bytes;
};

// Looks exactly one level down, at <folder>/<group>/<screen>.txt; text files lying directly in the
// folder are not picked up. The group's name matters later, as it decides where the result goes.
std::vector<fs::path> sources(const fs::path &folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto &group : fs::directory_iterator(folder, ec)) {
        if (!group.is_directory())
            continue;
        for (const auto &file : fs::directory_iterator(group.path())) {
            if (file.path().extension() == ".txt")
                files.push_back(file.path());
        }
    }
    // Directory iteration has no fixed order. Sorting makes the archive's member order, and which
    // of several errors is reported first, the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Loose layouts are written as the loop meets them, while the pause screens are collected and go
// out as one archive at the end. A failure part way leaves the files written before it in place.
bool writeAll(const std::string &root, const std::vector<Compiled> &compiled, std::string *error)
{
    std::vector<BigMember> pause;
    for (const Compiled &c : compiled) {
        if (c.folder == "pause") {
            // Packed one by one before they enter the archive, so each member is a compressed
            // layout of its own.
            BigMember m{c.screen + ".lbp", {}};
            if (!PACKW_pack(c.bytes.data(), c.bytes.size(), &m.data)) {
                *error = "cannot pack " + c.screen;
                return false;
            }
            pause.push_back(m);
            continue;
        }
        // "root" adds no folder: screen "fteam" of "root" becomes data/feart/fteam.lbi, while the
        // same screen in a folder "x" becomes data/feart/x/fteam.lbi. The folder has to be made
        // before the file is written into it.
        std::string folder = root + "/data/feart" + (c.folder == "root" ? "" : "/" + c.folder);
        if (!ZDCLI_makefolders(folder) || !ZDCLI_writefile(folder + "/" + c.screen + ".lbi", c.bytes)) {
            *error = "cannot write " + folder + "/" + c.screen + ".lbi";
            return false;
        }
    }
    // With no pause screens the archive is not written at all, rather than written empty.
    if (pause.empty())
        return true;
    std::vector<uint8_t> archive;
    if (!BIGW_write(2, pause, &archive, error))
        return false;
    std::string folder = root + "/data/beart";
    if (!ZDCLI_makefolders(folder) || !ZDCLI_writefile(folder + "/pause.big", archive)) {
        *error = "cannot write " + folder + "/pause.big";
        return false;
    }
    return true;
}

// The rows each language's team-select lists show, from the database's
// sources, and the fonts already written into the install that draw them:
// the Latin languages share the English fonts and show every Latin name;
// Greek, Hebrew, Japanese and Korean have fonts of their own.
struct FitLanguage {
    LayfitRows rows;
    LayfitFonts fonts;
};

// Collects what LAYFIT_check needs, one entry per set of fonts. The names come from the database
// sources beside the assets folder, but the fonts come from root, so the install's font files must
// have been written before this runs.
bool fitInputs(const std::string &root, const std::string &assets, std::vector<FitLanguage> *out, std::string *error)
{
    KvdbSources sources;
    KvdbwWorld world;
    KvdbWorldTables tables;
    if (!KVDBS_read(assets + "/../db", &sources, error) ||
        !KVDBW_buildWorld(sources, KVDBW_SEED, &world, &tables, error))
        return false;
    // The same language in three spellings: the word for error messages, the code LAYFIT_rows
    // looks names up by, and the start of the font's file name. They differ, as Japanese shows
    // with "jap" and "jpn".
    struct FontSet {
        const char *language, *code, *prefix;
    };
    constexpr FontSet SETS[] = {
        {"", "", "eng"}, {"greek", "grk", "grk"}, {"hebrew", "heb", "heb"},
        {"japanese", "jap", "jpn"}, {"korean", "kor", "kor"}};
    for (const FontSet &set : SETS) {
        FitLanguage language{LAYFIT_rows(world, set.code), {}};
        language.fonts.language = set.language;
        // Fonts 0 and 2 are the ones rows are measured in. Slot 1 stays empty, which LAYFIT_check
        // skips, and a row in font 1 is measured with font 0.
        for (int i : {0, 2}) {
            std::string path = root + "/data/feart/" + set.prefix + "font" + std::to_string(i) + ".ffn";
            std::ifstream in(path, std::ios::binary);
            language.fonts.files[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // A file that cannot be opened and an empty one both arrive here as no bytes. It has
            // to be an error, since LAYFIT_check takes an empty entry as "do not check" and would
            // let each row pass.
            if (language.fonts.files[i].empty()) {
                *error = "cannot read " + path + " to measure the list boxes' rows";
                return false;
            }
        }
        out->push_back(std::move(language));
    }
    return true;
}

// A layout must hold for all the font sets, because the same box is used whichever language is
// shown. The first set that fails supplies the message.
bool fits(const LayoutSource &source, const std::string &screen, const std::vector<FitLanguage> &languages,
          std::string *error)
{
    for (const FitLanguage &language : languages) {
        if (!LAYFIT_check(source, screen, language.rows, language.fonts, error))
            return false;
    }
    return true;
}

} // namespace

// Appends to out, so the entries read before a bad line are still there when this returns false.
bool LAYOUTC_readManifest(const std::string &path, std::vector<LayoutNeed> *out, std::string *error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the number in a message is the
        // line's real place in the file.
        number++;
        size_t hash = line.find('#');
        std::stringstream words(hash == std::string::npos ? line : line.substr(0, hash));
        std::string screen, id, kind, extra;
        // Nothing left once the comment is cut off: a blank line or one that is only a comment.
        if (!(words >> screen))
            continue;
        LayoutNeed need{screen, 0, "", number};
        // Exactly three words are wanted, as in "tteam LEAG listbox"; a fourth is refused just
        // like a missing one. The test also fills need.id on the way, and a kind must be one that
        // LAYOUTK_byName knows, so a misspelt kind is caught here and not as a mismatch later.
        if (!(words >> id >> kind) || (words >> extra) || !LAYOUTS_id(id, &need.id) || !LAYOUTK_byName(kind)) {
            *error = path + ":" + std::to_string(number) + ": a line reads: SCREEN ID KIND";
            return false;
        }
        need.kind = kind;
        out->push_back(need);
    }
    return true;
}

// Follows each package's members to their recipes. Member "Abc" is read from art/Abc.txt and
// stored under "abc.fsh", the form in which checkTextures looks a file up.
bool LAYOUTC_readTextures(const std::string &assets, LayoutTextures *out, std::string *error)
{
    std::vector<FeArtPackage> packages;
    if (!FEART_readpackages(assets + "/art/packages.txt", &packages, error))
        return false;
    for (const FeArtPackage &package : packages) {
        for (const std::string &member : package.members) {
            FeArtRecipe recipe;
            if (!FEART_read(assets + "/art/" + member + ".txt", &recipe, error))
                return false;
            // The lookup creates the entry, so a file without usable shape names still counts as
            // packaged. A member that two packages share adds to the same set.
            std::set<uint32_t> &shapes = (*out)[lowercase(member + ".fsh")];
            for (const FeArtShape &shape : recipe.shapes) {
                uint32_t id = 0;
                // A shape whose name does not make an id is left out of the set without an error,
                // as a layout refers to shapes by id.
                if (LAYOUTS_id(shape.name, &id))
                    shapes.insert(id);
            }
        }
    }
    return true;
}

// Goes through the objects first and the manifest second, and stops at the first fault. The screen
// is passed apart from the source because one source can serve several screens, each with manifest
// lines of its own.
bool LAYOUTC_check(const LayoutSource &source, const std::string &screen, const std::vector<uint16_t> &texts,
                   const LayoutTextures &textures, const std::vector<LayoutNeed> &manifest, std::string *error)
{
    for (const LayoutObjectSource &o : source.objects) {
        if (!checkTextures(source, o, textures, error))
            return false;
        for (uint16_t help : o.help) {
            if (!knownText(texts, help)) {
                *error = source.file + ":" + std::to_string(o.helpLine) + ": help text " + std::to_string(help) +
                         " is no language text";
                return false;
            }
        }
        for (const LayoutFieldValue &f : o.fields) {
            if (f.field->type == LayoutFieldType::TEXTID && !knownText(texts, (uint16_t)f.value)) {
                *error = source.file + ":" + std::to_string(f.line) + ": text " + std::to_string((int)f.value) +
                         " is no language text";
                return false;
            }
        }
    }
    for (const LayoutNeed &need : manifest) {
        // Lines for other screens are passed over, so a screen that the manifest does not mention
        // has nothing to satisfy.
        if (need.screen != screen)
            continue;
        // The first object with the id decides. If its kind is wrong, a later object with the same
        // id does not make up for it.
        auto found = std::find_if(source.objects.begin(), source.objects.end(),
                                  [&](const LayoutObjectSource &o) { return o.id == need.id; });
        if (found == source.objects.end() || need.kind != found->kind->name) {
            *error = source.file + ": the manifest (line " + std::to_string(need.line) + ") wants " +
                     idText(need.id) + " of kind " + need.kind +
                     (found == source.objects.end() ? ", which is missing" : ", which has another kind");
            return false;
        }
    }
    return true;
}

// Loads all the inputs, compiles and checks all the sources in memory, and only then writes. An
// error in a single layout therefore leaves the install as it was.
bool LAYOUTC_writeinstall(const std::string &root, const std::string &assets, std::string *error)
{
    std::vector<uint16_t> texts;
    std::vector<LayoutNeed> manifest;
    LayoutTextures textures;
    std::vector<FitLanguage> languages;
    if (!englishTexts(assets, &texts, error) || !LAYOUTC_readManifest(assets + "/manifest.txt", &manifest, error) ||
        !LAYOUTC_readTextures(assets, &textures, error) || !fitInputs(root, assets, &languages, error))
        return false;
    std::vector<Compiled> compiled;
    for (const fs::path &file : sources(fs::path(assets) / "layouts")) {
        LayoutSource source;
        // Both names come from the path: layouts/pause/abc.txt gives folder "pause" and screen
        // "abc".
        Compiled c{file.parent_path().filename().string(), file.stem().string(), {}};
        // The order counts: reading fills the source the checks look at, and the bytes are made
        // only from a source that has passed them.
        if (!LAYOUTS_read(file.string(), &source, error) || !LAYOUTC_check(source, c.screen, texts, textures, manifest, error) ||
            !fits(source, c.screen, languages, error) || !LAYOUTW_write(source, &c.bytes, error))
            return false;
        // Further places for the same layout, written "folder/screen". The bytes are shared, but
        // the checks run again because the manifest lines and the list boxes to measure are chosen
        // by screen name.
        for (const std::string &also : source.also) {
            size_t slash = also.find('/');
            Compiled copy{also.substr(0, slash), also.substr(slash + 1), c.bytes};
            if (!LAYOUTC_check(source, copy.screen, texts, textures, manifest, error) ||
                !fits(source, copy.screen, languages, error))
                return false;
            compiled.push_back(std::move(copy));
        }
        // Moved only after the loop, since each copy above still takes its bytes from c.
        compiled.push_back(std::move(c));
    }
    return writeAll(root, compiled, error);
}

// Here argv holds just the two file names, without the program or the command word. OUT is not
// touched unless the source has been read and compiled.
int LAYOUTC_command(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: zantdata layout SOURCE OUT\n", stderr);
        return ZDCLI_USAGE;
    }
    LayoutSource source;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LAYOUTS_read(argv[0], &source, &error) || !LAYOUTW_write(source, &bytes, &error))
        return ZDCLI_failed("layout: " + error);
    if (!ZDCLI_writefile(argv[1], bytes))
        return ZDCLI_failed(std::string("layout: cannot write ") + argv[1]);
    return ZDCLI_DONE;
}

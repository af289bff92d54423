// Scene files: the scene list "sctable.sti" and scene blobs (header,
// animation records, pointer slots, script, preamble, camera streams, camera
// tracks), and "zantdata scenes", which writes "aiscript.viv" with the
// authored walk-out at the first kick-off and the card scenes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Key entries of a script or camera stream, built command by command. Each
// is laid out base bytes past a 4-byte boundary of its blob (a script 0, a
// camera stream 2, behind its size word), which the commands that move to a
// 4-byte boundary take into account.
class SceneScript {
public:
    explicit SceneScript(size_t base = 0) : base_(base) {}
    void key(uint16_t frame);
    void op(uint16_t opcode);
    void u8(uint8_t v);
    void u16(uint16_t v);
    void i16(int16_t v) { u16((uint16_t)v); }
    void u32(uint32_t v);
    void align4();
    // A command for side and slot (255 the referee).
    void actor(uint16_t opcode, uint8_t side, uint8_t slot);
    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    size_t base_;
    std::vector<uint8_t> bytes_;
    size_t countAt_ = SIZE_MAX;
};

// One segment of a camera track: each axis a cubic ((a u + b) u + c) u + d
// in u = 0..1 over its duration, points in pitch units about the scene's
// origin. Times are in the camera's time-step units, simulation ticks (60 a
// second): a stream's time t, t / 15 seconds, is 4 t ticks on a track.
struct SceneSplineSegment {
    float start = 0, duration = 0;
    float cubic[3][4] = {};
};
struct SceneTrack {
    std::vector<SceneSplineSegment> segments;
};
// A point a camera track passes through, at its time.
struct SceneSplineKey {
    float time;
    float point[3];
};
// The track through the keys (a Catmull-Rom curve: each segment leaves and
// reaches its keys along the chord of its neighbours). false with the
// reason for fewer than two keys or times that do not rise.
bool SCENEW_splineTrack(const std::vector<SceneSplineKey> &keys, SceneTrack *out, std::string *error);

// The jingles the authored scenes ask for; the music build renders each.
inline constexpr const char *SCENEW_JINGLES[] = {"walkon"};

struct SceneBlobSource {
    uint16_t sceneId = 0, variant = 0;
    std::string jingle; // at most 8 characters: played when the scene is prepared
    uint8_t version = 131;
    uint16_t keyFrames = 0;
    uint8_t sideRule = 11;
    std::vector<std::string> anims; // clip names of the motion archive
    std::vector<uint8_t> script;
    int16_t preambleCount = 0;
    std::vector<uint8_t> preamble; // the commands
    std::vector<std::vector<uint8_t>> streams; // key entries of each camera stream (base 2)
    std::vector<SceneTrack> tracks; // the camera tracks, by index
};

bool SCENEW_blob(const SceneBlobSource &source, std::vector<uint8_t> *out, std::string *error);

struct SceneTableSource {
    uint8_t kind;
    uint32_t sceneId, variantMask, situationMask;
    std::string name;
};
std::vector<uint8_t> SCENEW_table(const std::vector<SceneTableSource> &records);

// The authored scene: scene 0 variant 0, the walk-out at the first kick-off.
// Its camera eye runs along track 0, laid out through these keys (times in
// simulation ticks from the key frame that starts it).
SceneBlobSource SCENEW_walkout();
std::vector<SceneSplineKey> SCENEW_walkoutTrack();
// The card scenes: scene 10, 11 or 12 in one variant, SCENEW_CARD_KEYS key
// frames long; the command that ends the scene hands the card to the
// commentary. Their list records, one a scene and variant.
inline constexpr uint16_t SCENEW_CARD_KEYS = 40;
SceneBlobSource SCENEW_card(uint16_t sceneId, uint16_t variant);
std::vector<SceneTableSource> SCENEW_cardRecords();
// "aiscript.viv": the list, the walk-out and the card scenes.
bool SCENEW_archive(std::vector<uint8_t> *out, std::string *error);

int SCENES_command(int argc, char **argv);
bool SCENES_writedata(const std::string &root, std::string *error);

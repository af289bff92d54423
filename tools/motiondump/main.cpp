// motiondump ARCHIVE NAME TIME [mirror] [HEADING]: the way to check a motion
// by eye. Maps the motion archive read-only through the file layer and binds
// it (a directory made of its own entry names),
// samples the named motion at TIME (motion time units, 512 a frame) and prints
// its header, root and body tracks, and each bone's pose and world joint.
#include "engine/file/big.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"
#include "game/motion/motion.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_pose.h"
#include "platform/fs/filehandle.h"
#include "tools/zantdata/motion_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Indexed by bone number, in step with pose.bone and matrices in the table main prints, so the
// order of the names matters.
const char *const kBoneNames[MOTION_BONES] = {"pelvis", "chest",  "neck",   "head",    "lclav",  "lshould", "lelbow",
                                              "lwrist", "rclav",  "rshould", "relbow", "rwrist", "lhip",    "lknee",
                                              "lankle", "ltoe",   "rhip",   "rknee",   "rankle", "rtoe"};

// 16.16 fixed point to a plain number: 98304 gives 1.5.
double fix(int32_t v)
{
    return v / 65536.0;
}

int fail(const std::string &message)
{
    std::fprintf(stderr, "motiondump: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 6)
        return fail("usage: motiondump ARCHIVE NAME TIME [mirror] [HEADING]");
    int32_t time = std::atoi(argv[3]);
    // mirror doubles as the number of words to skip before the heading. With "512 mirror 90" the
    // heading is argv[5], with "512 90" it is argv[4], and with neither word it is 0.
    int32_t mirror = argc > 4 && std::strcmp(argv[4], "mirror") == 0 ? 1 : 0;
    int32_t heading = argc > 4 + mirror ? std::atoi(argv[4 + mirror]) : 0;
    // The heap comes first and || stops at the first failure. The signs of success differ: a
    // positive size, 0 from the pool and 1 from the file layer.
    if (MEM_init(16 << 20) <= 0 || MOTION_createPool(4, 0) != 0 || FILESYS_init(0, 0, 0) != 1)
        return fail("no memory");
    int32_t handle = 0;
    uint32_t size = 0;
    // Opening alone is not enough: the archive is read in place through the view, so a file that
    // opens but has no view is refused as well.
    if (fileopen(argv[1], FILEMODE_READ | FILEMODE_SHAREREAD | FILEMODE_MAP, 0, &handle) != 1 || !fileview(handle))
        return fail(std::string("cannot map ") + argv[1]);
    fileinfo(handle, nullptr, nullptr, &size);
    const uint8_t *archive = static_cast<const uint8_t *>(fileview(handle));
    std::vector<std::string> names;
    char name[1024];
    // Runs until BIG_entryname finds no entry i. The buffer is reused for each name, and push_back
    // stores a copy.
    for (int32_t i = 0; BIG_entryname(archive, size, i, name, sizeof name); i++)
        names.push_back(name);
    // Built from the archive's own names, so no separate directory file is needed. It has to be
    // set before the archive is bound, and a negative count is an error code for MOTION_errorText.
    std::vector<uint8_t> directory = MOTW_directory(names);
    int32_t count = MOTION_setDirectory(directory.data(), directory.size());
    if (count < 0)
        return fail(MOTION_errorText(count));
    // Must stand before the bind: done afterwards it would also mark the motions just bound, and
    // the availability test below would refuse them.
    MOTION_markAllMissing();
    int32_t bound = MOTION_bindArchive(archive, size);
    if (bound < 0)
        return fail(std::string(argv[1]) + ": " + MOTION_errorText(bound));
    // Not fatal: the named motion can still be sampled, and the message explains the zeros in the
    // table.
    if (!MOTION_bindDefaultPose(nullptr))
        std::printf("no reference pose AAAAAA: bones missing from the motion stay at zero\n");
    const MotionDirEntry *entry = MOTION_findByName(argv[2]);
    if (!MOTION_isAvailable(entry))
        return fail(std::string("no motion ") + argv[2]);
    MotionInfo info;
    MOTION_entryInfo(entry, &info);
    // Any negative event or contact value is shown as -1, so the output has a single sign for
    // none.
    std::printf("%s: %d keys%s%s, length %d, key size %d, masks %05X %05X, events A %d B %d contact %d"
                " (frames, -1 none)\n",
                argv[2], info.keyCount, (info.flags & MOTION_HALFRATE) ? ", half-rate" : "",
                (info.flags & MOTION_WHOLEKEYS) ? ", whole keys" : ", delta keys", MOTION_getLength(entry),
                info.keySize, info.posMask, info.rotMask, info.eventA < 0 ? -1 : info.eventA,
                info.eventB < 0 ? -1 : info.eventB, info.contact < 0 ? -1 : info.contact);
    int32_t root[3], body[3];
    MOTION_sampleRootTrack(entry, time, mirror, root);
    MOTION_sampleBodyTrack(entry, time, mirror, body);
    std::printf("time %d%s heading %d: key heading %d, key flags %04X\n", time, mirror ? " mirrored" : "", heading,
                MOTION_getKeyHeading(entry, time, mirror), MOTION_getKeyFlagsAt(entry, time));
    // The contact height is the body's height less 8: a body[1] of 557056 is 8.5 and prints 0.500.
    std::printf("root track %9.3f %9.3f %9.3f\nbody track %9.3f %9.3f %9.3f (contact height %.3f)\n", fix(root[0]),
                fix(root[1]), fix(root[2]), fix(body[0]), fix(body[1]), fix(body[2]), fix(body[1]) - 8);
    PoseBuffer pose;
    BoneMatrix matrices[MOTION_BONES];
    // With a zero origin the world joints show the motion's own placement, with no offset added by
    // the tool.
    int32_t origin[3] = {0, 0, 0};
    MOTION_samplePoseMatrices(entry, origin, time, mirror, heading, matrices, &pose);
    std::printf("%-8s %27s %35s %27s\n", "bone", "position", "rotation x y z w", "joint (world)");
    for (int32_t i = 0; i < MOTION_BONES; i++) {
        // Elements 0 to 2 are the position and 4 to 7 the rotation in the order x, y, z, w;
        // element 3 is not printed. The joint's world position is in elements 9 to 11 of the
        // bone's matrix.
        const int32_t *b = pose.bone[i];
        const int32_t *m = matrices[i].m;
        std::printf("%2d %-6s %8.3f %8.3f %8.3f  %8.5f %8.5f %8.5f %8.5f  %8.3f %8.3f %8.3f\n", i, kBoneNames[i],
                    fix(b[0]), fix(b[1]), fix(b[2]), fix(b[4]), fix(b[5]), fix(b[6]), fix(b[7]), fix(m[9]),
                    fix(m[10]), fix(m[11]));
    }
    // Undone from the top down: the motion pool goes before the file whose mapped bytes the
    // motions were bound to, and the file is closed while the file layer is still up.
    MOTION_freePool();
    fileclose(handle);
    FILESYS_shutdown();
    return 0;
}

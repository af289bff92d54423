// camlab's script runner and drawing. Script lines (whole pitch units; '#'
// starts a comment):
//   phase P                 the match phase (9 ball in play, 5 the aimed restart)
//   restart TEAM KIND X Y Z the restart team, kind and spot
//   direction D0 D1         each side's direction flag
//   aim ACTIVE DIRECTION    the set-piece aim (1024 to the turn)
//   owner N [keeper]        player N (0..21) holds the ball, or "-" for none
//   ball X Y Z              puts the ball there
//   move X Y Z TICKS        moves the ball there in a straight line, a tick a frame
//   wait TICKS              runs ticks with the ball where it is
//   select ID [force]       CAM_select
#include "tools/camlab/camlab.h"

#include "game/present/cam.h"
#include "game/present/camera/camerarec.h"
#include "game/present/matchview.h"

#include "engine/mem/heap.h"
#include "game/match/event.h"
#include "game/match/pitch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Replays a text script against the camera code one tick at a time and turns the recorded ticks
// into a picture or a CSV table. CAMLAB_run brings up the heap, the pitch, the events and the
// camera, then hands each line to runLine, which changes the shared MatchView, selects a camera or
// calls tick. tick updates the camera and appends its view to the CamlabRun. CAMLAB_draw and
// CAMLAB_csv work from that record after the camera is shut down, though drawing also reads the
// pitch geometry. Ball and camera positions are 16.16 fixed point, with kOne as one whole unit.
constexpr int32_t kOne = 65536;

struct Runner {
    MatchView *view;
    CamlabRun *out;
    int32_t ball[3]; // whole units
};

// Reads count decimal numbers from w[1] onwards. Text after the digits refuses the word, so "12"
// passes and "12.5" does not. Further words are ignored, which is why callers also test w.size().
// On failure out may be partly filled.
bool numbersOf(const std::vector<std::string> &w, size_t count, long *out)
{
    if (w.size() < count + 1)
        return false;
    for (size_t i = 0; i < count; i++) {
        char *end = nullptr;
        out[i] = std::strtol(w[i + 1].c_str(), &end, 10);
        if (*end || w[i + 1].empty())
            return false;
    }
    return true;
}

// Takes 16.16 coordinates. An owner travels with the ball but stays on the ground: his height,
// index 1, is set to 0 even when the ball is in the air. at16 may be the view's own ball, as the
// owner command passes it.
void placeBall(Runner &r, const int32_t *at16)
{
    for (int i = 0; i < 3; i++)
        r.view->ball[i] = at16[i];
    if (r.view->owner >= 0) {
        for (int i = 0; i < 3; i++)
            r.view->players[r.view->owner].position[i] = at16[i];
        r.view->players[r.view->owner].position[1] = 0;
    }
}

// Runs one frame of one tick. The view and the look point are read after CAM_update, so the record
// shows the camera as it stands at the end of the tick.
void tick(Runner &r)
{
    r.view->ticks = 1;
    CAM_update(0);
    CamlabTick t = {};
    CAM_getView(t.position, &t.heading, &t.pitch, &t.fov, nullptr);
    CAM_getLook(t.look);
    for (int i = 0; i < 3; i++)
        t.ball[i] = r.view->ball[i];
    t.camera = CAM_getCurrent();
    r.out->ticks.push_back(t);
}

// w must hold at least the verb. Each branch tests the verb, the word count and the numbers
// together, so a known verb with bad values ends in the same message as an unknown one. Only move
// and wait record ticks; the other commands take effect in the ticks that follow.
bool runLine(Runner &r, const std::vector<std::string> &w, std::string *why)
{
    MatchView &v = *r.view;
    long n[5] = {};
    const std::string &k = w[0];
    if (k == "phase" && w.size() == 2 && numbersOf(w, 1, n)) {
        v.phase = (uint32_t)n[0];
        // Derived from the phase, so a script cannot set the two against each other.
        v.inPlay = n[0] == 9;
    } else if (k == "restart" && w.size() == 6 && numbersOf(w, 5, n)) {
        // Only the lowest bit counts: 2 is taken as team 0 and 3 as team 1.
        v.restartTeam = (uint32_t)n[0] & 1;
        v.restartKind = (uint32_t)n[1];
        // The spot is stored as written, without the kOne factor that ball and move apply.
        for (int i = 0; i < 3; i++)
            v.restartSpot[i] = (int32_t)n[2 + i];
    } else if (k == "direction" && w.size() == 3 && numbersOf(w, 2, n)) {
        v.direction[0] = (uint32_t)n[0];
        v.direction[1] = (uint32_t)n[1];
    } else if (k == "aim" && w.size() == 3 && numbersOf(w, 2, n)) {
        v.aimActive = (int32_t)n[0];
        v.aimDirection = (int32_t)n[1];
    } else if (k == "owner" && w.size() >= 2 && w.size() <= 3 && w[1] == "-") {
        v.owner = -1;
    } else if (k == "owner" && (w.size() == 2 || (w.size() == 3 && w[2] == "keeper")) &&
               numbersOf({w[0], w[1]}, 1, n) && n[0] >= 0 && n[0] < MATCHVIEW_PLAYERS) {
        v.owner = (int32_t)n[0];
        // Written on every owner line, so naming the same player later without "keeper" takes role
        // 0 away from him again.
        v.players[n[0]].role = w.size() == 3 ? 0 : 5;
        // The ball stays where it is; the call brings the new owner to it.
        placeBall(r, v.ball);
    } else if (k == "ball" && w.size() == 4 && numbersOf(w, 3, n)) {
        int32_t at[3] = {(int32_t)n[0] * kOne, (int32_t)n[1] * kOne, (int32_t)n[2] * kOne};
        placeBall(r, at);
    } else if (k == "move" && w.size() == 5 && numbersOf(w, 4, n) && n[3] > 0 && n[3] <= 100000) {
        // A copy, because placeBall overwrites v.ball on every step of the loop.
        int32_t from[3] = {v.ball[0], v.ball[1], v.ball[2]};
        for (long i = 1; i <= n[3]; i++) {
            int32_t at[3];
            // Each step is worked out from the start and not from the last step, so rounding does
            // not add up and the final tick lands exactly on the target. From 0 to 10 units in 4
            // ticks the first step is 655360 * 1 / 4 = 163840, or 2.5 units. The product needs 64
            // bits: 1000 units at tick 100 is already over 6.5 thousand million.
            for (int a = 0; a < 3; a++)
                at[a] = from[a] + (int32_t)(((int64_t)n[a] * kOne - from[a]) * i / n[3]);
            placeBall(r, at);
            tick(r);
        }
    } else if (k == "wait" && w.size() == 2 && numbersOf(w, 1, n) && n[0] >= 0 && n[0] <= 100000) {
        for (long i = 0; i < n[0]; i++)
            tick(r);
    } else if (k == "select" && (w.size() == 2 || (w.size() == 3 && w[2] == "force")) &&
               numbersOf({w[0], w[1]}, 1, n)) {
        // The test above lets only "force" stand as a third word, so the word count alone gives
        // the flag.
        CAM_select((int32_t)n[0], w.size() == 3);
    } else {
        *why = "cannot read \"" + k + "\" with " + std::to_string(w.size() - 1) + " values";
        return false;
    }
    return true;
}

// The top view: z across (left to right), x down, 16 units a pixel.
constexpr int32_t kWidth = 640, kHeight = 480, kScale = 16;

struct Canvas {
    ImagePicture *p;
    // Pixels outside the picture are dropped, which lets paths and wedges run off the edge without
    // writing outside argb.
    void dot(int32_t x, int32_t y, uint32_t c)
    {
        if (x >= 0 && y >= 0 && x < p->width && y < p->height)
            p->argb[(size_t)y * (size_t)p->width + (size_t)x] = c;
    }
    // A pitch point (x, z in whole units) to a pixel.
    void at(double x, double z, int32_t *px, int32_t *py)
    {
        *px = (int32_t)std::floor(kWidth / 2 + z / kScale);
        *py = (int32_t)std::floor(kHeight / 2 + x / kScale);
    }
    // Bresenham's line with both ends drawn; a line of no length gives one dot. dy is kept
    // negative, so err takes in both axes. Pixels (0,0) to (2,1) start with err = 2 - 1 = 1 and
    // give (0,0), (1,1), (2,1).
    void line(double x0, double z0, double x1, double z1, uint32_t c)
    {
        int32_t ax, ay, bx, by;
        at(x0, z0, &ax, &ay);
        at(x1, z1, &bx, &by);
        int32_t dx = std::abs(bx - ax), dy = -std::abs(by - ay);
        int32_t sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1, err = dx + dy;
        for (;;) {
            dot(ax, ay, c);
            if (ax == bx && ay == by)
                break;
            // Both tests use the error from before either step, so one pass can move in x and y
            // together.
            int32_t e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                ax += sx;
            }
            if (e2 <= dx) {
                err += dx;
                ay += sy;
            }
        }
    }
    void box(double x0, double z0, double x1, double z1, uint32_t c)
    {
        line(x0, z0, x1, z0, c);
        line(x1, z0, x1, z1, c);
        line(x1, z1, x0, z1, c);
        line(x0, z1, x0, z0, c);
    }
};

void drawPitch(Canvas &c)
{
    const PitchGeometry *g = PITCH_get();
    const uint32_t white = 0xFFFFFFFF;
    double w = g->halfWidth, l = g->halfLength;
    c.box(-w, -l, w, l, white);
    c.line(-w, 0, w, 0, white);
    double pw = g->penaltyAreaHalfWidth, pd = g->penaltyAreaDepth;
    double gw = g->goalAreaHalfWidth, gd = g->goalAreaDepth;
    // end chooses the goal line and the depth is taken off towards the middle: -1 gives a box from
    // -l to -(l - pd), 1 one from l to l - pd.
    for (int end : {-1, 1}) {
        c.box(-pw, end * l, pw, end * (l - pd), white);
        c.box(-gw, end * l, gw, end * (l - gd), white);
    }
    const int steps = 64;
    for (int i = 0; i < steps; i++) {
        double a0 = 2 * M_PI * i / steps, a1 = 2 * M_PI * (i + 1) / steps, r = g->centreCircleRadius;
        c.line(r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1), white);
    }
}

void drawWedge(Canvas &c, const CamlabTick &t)
{
    double x = t.position[0] / 65536.0, z = t.position[2] / 65536.0;
    // The look direction: opposite the vector the heading was made from.
    double a = (32768.0 - t.heading) / 65536.0 * 2 * M_PI;
    // Half the field of view in radians, with 65536 to the turn: a fov of 8192 is 45 degrees, so
    // 22.5 to each side.
    double half = t.fov / 65536.0 * M_PI;
    const double reach = 2000;
    // Heading 0 makes a = pi and the wedge points to +z, right in the picture; 16384 makes a = pi
    // / 2 and it points to -x, upwards. The 2000 units of reach are 125 pixels.
    for (double side : {-half, half})
        c.line(x, z, x - reach * std::sin(a + side), z - reach * std::cos(a + side), 0xFF40E0FF);
}

} // namespace

// *out is emptied first. A bad line stops the run but leaves the ticks recorded before it in *out.
bool CAMLAB_run(const std::vector<uint8_t> &data, const std::string &script, int32_t camera, CamlabRun *out,
                std::string *error)
{
    *out = {};
    if (camera < 0 || camera >= CAM_CAMERAS) {
        *error = "camera " + std::to_string(camera) + " is not 0..24";
        return false;
    }
    MEM_resetheaps();
    MEM_defaultflags = 0;
    if (MEM_init(4 << 20) <= 0) {
        *error = "no memory";
        return false;
    }
    PITCH_init(2);
    EVENT_reset();
    MatchView &v = *MATCHVIEW_get();
    v = MatchView{};
    v.phase = 9;
    // 0 is a valid player number, so "nobody" has to be -1 here and not the cleared value.
    v.owner = -1;
    for (auto &team : v.roleSlots)
        team[0] = team[1] = team[2] = -1;
    if (!CAM_init(data.data(), (uint32_t)data.size(), 0)) {
        *error = "the camera data is damaged (see the \"camera\" channel)";
        // The camera did not start, so only the heap is taken down.
        MEM_shutdown();
        return false;
    }
    CAM_select(camera, 1);
    Runner r = {&v, out, {}};
    std::istringstream in(script);
    std::string line;
    int number = 0;
    bool ok = true;
    while (ok && std::getline(in, line)) {
        number++;
        std::vector<std::string> w;
        std::istringstream words(line);
        std::string word;
        // A word that starts with '#' ends the line, so a comment may follow the values. "5#" is a
        // single word and is refused as a number.
        while (words >> word && word[0] != '#')
            w.push_back(word);
        if (w.empty())
            continue;
        std::string why;
        if (!runLine(r, w, &why)) {
            *error = "line " + std::to_string(number) + ": " + why;
            ok = false;
        }
    }
    // Reached after a script error as well; the camera goes down while the heap still exists.
    CAM_shutdown();
    MEM_shutdown();
    return ok;
}

ImagePicture CAMLAB_draw(const CamlabRun &run)
{
    ImagePicture p;
    p.width = kWidth;
    p.height = kHeight;
    p.argb.assign((size_t)kWidth * kHeight, 0xFF1E5A28);
    Canvas c = {&p};
    drawPitch(c);
    // Each segment joins a tick to the one before it, so a run of one tick or none draws no path.
    for (size_t i = 1; i < run.ticks.size(); i++) {
        const CamlabTick &a = run.ticks[i - 1], &b = run.ticks[i];
        c.line(a.ball[0] / 65536.0, a.ball[2] / 65536.0, b.ball[0] / 65536.0, b.ball[2] / 65536.0, 0xFFFFE040);
        c.line(a.position[0] / 65536.0, a.position[2] / 65536.0, b.position[0] / 65536.0, b.position[2] / 65536.0,
               0xFFFF4040);
    }
    // Drawn after the paths, so the wedges lie on top of them.
    for (size_t i = 0; i < run.ticks.size(); i += 30)
        drawWedge(c, run.ticks[i]);
    return p;
}

std::string CAMLAB_csv(const CamlabRun &run)
{
    std::string out = "tick,camera,x,y,z,heading,pitch,fov,lookx,looky,lookz\n";
    char row[256];
    for (size_t i = 0; i < run.ticks.size(); i++) {
        const CamlabTick &t = run.ticks[i];
        // The values are the raw fixed-point words. The longest row, a 20-digit index and ten
        // numbers of 11 characters with their separators, takes 141 characters and fits the
        // buffer.
        std::snprintf(row, sizeof row, "%zu,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", i, (int)t.camera, (int)t.position[0],
                      (int)t.position[1], (int)t.position[2], (int)t.heading, (int)t.pitch, (int)t.fov,
                      (int)t.look[0], (int)t.look[1], (int)t.look[2]);
        out += row;
    }
    return out;
}

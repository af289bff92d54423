// The best assignment of defenders to threats, one defender each: each
// threat's defenders ranked by falling value, then a best-first search over
// a max-heap of assignments keyed by their totals, with room for 24.
#include "game/match/team/formshape.h"

#include "game/match/team.h"

namespace {

// One column per threat: that threat's defender is the one of that rank in
// its list. The sequence number keeps the first pushed of equal totals on top.
struct Assignment {
    int64_t total;
    uint32_t sequence;
    uint8_t column[FORM_MAX_THREATS];
};

struct Search {
    int32_t threats;
    int32_t defenders;
    // rank[a][j]: the defender (index into the defender list) of rank j for
    // threat a; value[a][j] its value.
    uint8_t rank[FORM_MAX_THREATS][MATCH_TEAM_PLAYERS];
    int32_t value[FORM_MAX_THREATS][MATCH_TEAM_PLAYERS];
    Assignment heap[FORM_HEAP];
    int32_t size;
    uint32_t sequence;
    bool full;
};

bool above(const Assignment &a, const Assignment &b)
{
    return a.total > b.total || (a.total == b.total && a.sequence < b.sequence);
}

bool push(Search &s, const Assignment &a)
{
    if (s.size == FORM_HEAP) {
        s.full = true;
        return false;
    }
    Assignment entry = a;
    entry.sequence = s.sequence++;
    int32_t i = s.size++;
    while (i > 0 && above(entry, s.heap[(i - 1) / 2])) {
        s.heap[i] = s.heap[(i - 1) / 2];
        i = (i - 1) / 2;
    }
    s.heap[i] = entry;
    return true;
}

void pop(Search &s)
{
    Assignment last = s.heap[--s.size];
    int32_t i = 0;
    for (;;) {
        int32_t child = 2 * i + 1;
        if (child >= s.size)
            break;
        if (child + 1 < s.size && above(s.heap[child + 1], s.heap[child]))
            child++;
        if (!above(s.heap[child], last))
            break;
        s.heap[i] = s.heap[child];
        i = child;
    }
    if (s.size > 0)
        s.heap[i] = last;
}

uint8_t defenderOf(const Search &s, const Assignment &a, int32_t threat)
{
    return s.rank[threat][a.column[threat]];
}

// The first threat whose defender a later threat also has, and the later ones.
int32_t findClash(const Search &s, const Assignment &a, int32_t *clashing)
{
    for (int32_t i = 0; i < s.threats; i++) {
        int32_t n = 0;
        clashing[n++] = i;
        for (int32_t j = i + 1; j < s.threats; j++)
            if (defenderOf(s, a, j) == defenderOf(s, a, i))
                clashing[n++] = j;
        if (n > 1)
            return n;
    }
    return 0;
}

int64_t totalOf(const Search &s, const Assignment &a)
{
    int64_t total = 0;
    for (int32_t i = 0; i < s.threats; i++)
        total += s.value[i][a.column[i]];
    return total;
}

// The best assignment without two threats on one defender; false when the
// heap empties first.
bool bestAssignment(Search &s, Assignment *answer)
{
    s.size = 0;
    s.sequence = 0;
    s.full = false;
    Assignment start{};
    start.total = totalOf(s, start);
    push(s, start);
    while (s.size > 0) {
        Assignment top = s.heap[0];
        int32_t clashing[FORM_MAX_THREATS];
        int32_t n = findClash(s, top, clashing);
        if (n == 0) {
            *answer = top;
            return true;
        }
        for (int32_t keep = 0; keep < n && !s.full; keep++) {
            Assignment child = top;
            bool ends = false;
            for (int32_t k = 0; k < n; k++) {
                if (k == keep)
                    continue;
                int32_t threat = clashing[k];
                if (child.column[threat] + 1 >= s.defenders) {
                    ends = true;
                    break;
                }
                child.column[threat]++;
            }
            if (ends)
                continue;
            child.total = totalOf(s, child);
            push(s, child);
        }
        pop(s);
    }
    return false;
}

} // namespace

int32_t FORM_bestAssignment(int32_t threats, int32_t defenders,
                            const int32_t values[FORM_MAX_THREATS][11], uint8_t *chosen,
                            int32_t *heapFilled)
{
    Search s{};
    s.threats = threats < FORM_MAX_THREATS ? threats : FORM_MAX_THREATS;
    s.defenders = defenders < MATCH_TEAM_PLAYERS ? defenders : MATCH_TEAM_PLAYERS;
    for (int32_t a = 0; a < s.threats; a++) {
        for (int32_t k = 0; k < s.defenders; k++) {
            int32_t value = values[a][k];
            int32_t j = k;
            for (; j > 0 && s.value[a][j - 1] < value; j--) {
                s.value[a][j] = s.value[a][j - 1];
                s.rank[a][j] = s.rank[a][j - 1];
            }
            s.value[a][j] = value;
            s.rank[a][j] = (uint8_t)k;
        }
    }
    Assignment answer{};
    bool found = s.threats > 0 && s.defenders > 0 && bestAssignment(s, &answer);
    if (heapFilled)
        *heapFilled = s.full;
    if (!found)
        return 0;
    for (int32_t a = 0; a < s.threats; a++)
        chosen[a] = defenderOf(s, answer, a);
    return 1;
}

// The script reader and the disassembler: one instruction a line, the opcode
// as the game names it, operands separated by commas in the symbolic forms
// STAGE n, GROUP n, PLACE n, OUT, TREE n, ROUND R32|R16|QF|SF|F or a table name.
#include "tools/tmslc/tmsl.h"

#include "game/data/tourn/tourn_opcodes.h"
#include "tools/tmslc/tmsl_text.h"

#include <cstring>

namespace {

struct RoundName {
    const char *name;
    uint32_t code;
};
const RoundName ROUND_NAMES[] = {{"R32", TMSL_ROUND_R32}, {"R16", TMSL_ROUND_R16}, {"QF", TMSL_ROUND_QF},
                                 {"SF", TMSL_ROUND_SF},   {"F", TMSL_ROUND_F}};

// The opcode a line starts with: the longest name followed by a blank or the end.
int32_t findOpcode(const std::string &line, size_t &length)
{
    // best and length move together: length is where the opcode ends, and instruction() cuts the
    // operands off there. An unknown opcode leaves -1 and 0.
    int32_t best = -1;
    length = 0;
    for (int32_t op = 0; op < TMSL_OPCODES; ++op) {
        size_t n = std::strlen(TMSL_opcodeTable[op].name);
        if (n > length && line.compare(0, n, TMSL_opcodeTable[op].name) == 0 &&
            (line.size() == n || line[n] == ' ' || line[n] == '\t')) {
            best = op;
            length = n;
        }
    }
    return best;
}

// "WORD n" with n in lo..hi.
bool prefixed(const std::string &text, const char *word, int64_t lo, int64_t hi, int64_t &n)
{
    // Runs of blanks count as one, so "STAGE   3" passes, while "STAGE 3 4" has three parts and
    // fails. n may be overwritten by a number out of range, so use it only after true.
    std::vector<std::string> parts = TMSLC_split(text, ' ');
    return parts.size() == 2 && parts[0] == word && TMSLC_number(parts[1], lo, hi, n);
}

// Turns one operand into its word, from the symbolic form of its kind or, for every kind but
// TMSL_TABLE, from the bare number. why is filled before each check because the caller prints it
// after "is not"; word is written only on success.
bool parseOperand(const std::string &text, TmslOperandKind kind, const std::vector<TmslTable> &tables,
                  uint32_t &word, std::string &why)
{
    int64_t n = 0;
    switch (kind) {
    case TMSL_BYTE:
        why = "a value 0..255";
        if (!TMSLC_number(text, 0, 255, n))
            return false;
        break;
    case TMSL_HALF:
        why = "a value 0..65535";
        if (!TMSLC_number(text, 0, 65535, n))
            return false;
        break;
    case TMSL_WORD:
        why = "a 32-bit value";
        if (!TMSLC_number(text, 0, 0xFFFFFFFFll, n))
            return false;
        break;
    case TMSL_STAGES:
        why = "a stage count 1..21";
        if (!TMSLC_number(text, 1, 21, n))
            return false;
        break;
    case TMSL_SELECTOR:
        why = "STAGE 0..20, GROUP 0..48, 11 or 13";
        if (prefixed(text, "STAGE", 0, 20, n))
            n += TMSL_STAGE_BASE;
        else if (prefixed(text, "GROUP", 0, 48, n))
            n += TMSL_GROUP_BASE;
        else if (!TMSLC_number(text, 0, 137, n) || !(n == TMSL_KIND2 || n == TMSL_KIND3 || n >= TMSL_STAGE_BASE))
            return false;
        break;
    case TMSL_PLACE:
        why = "PLACE 1..32 (codes 14..45)";
        if (prefixed(text, "PLACE", 1, 32, n))
            n += TMSL_PLACE_BASE;
        else if (!TMSLC_number(text, 14, 45, n))
            return false;
        break;
    case TMSL_TARGET:
        why = "GROUP 0..48 or OUT";
        if (text == "OUT")
            n = TMSL_OUT;
        else if (prefixed(text, "GROUP", 0, 48, n))
            n += TMSL_GROUP_BASE;
        else if (!TMSLC_number(text, 0, 137, n) || !(n == TMSL_OUT || n >= TMSL_GROUP_BASE))
            return false;
        break;
    case TMSL_TREE: {
        why = "TREE 2, 4, 8, 16 or 32 (codes 60..64)";
        std::vector<std::string> parts = TMSLC_split(text, ' ');
        if (parts.size() == 2 && parts[0] == "TREE") {
            int64_t teams = 0;
            // A power of two shares no bit with the number below it: 12 & 11 is 8, so 12 teams are
            // refused.
            if (!TMSLC_number(parts[1], 2, 32, teams) || (teams & (teams - 1)))
                return false;
            n = TMSL_TREE_BASE;
            // Counts the doublings from 2: for 8 teams, 2 and 4 are too small, so n stops at
            // TMSL_TREE_BASE + 2.
            while ((2ll << (n - TMSL_TREE_BASE)) < teams)
                ++n;
        } else if (!TMSLC_number(text, 60, 64, n)) {
            return false;
        }
        break;
    }
    case TMSL_ROUND: {
        why = "ROUND R32, R16, QF, SF or F (codes 53..59)";
        std::vector<std::string> parts = TMSLC_split(text, ' ');
        bool found = false;
        if (parts.size() == 2 && parts[0] == "ROUND")
            for (const RoundName &r : ROUND_NAMES)
                if (parts[1] == r.name) {
                    n = r.code;
                    found = true;
                }
        if (!found && !TMSLC_number(text, 53, 59, n))
            return false;
        break;
    }
    case TMSL_TABLE:
        why = "a schedule table's name";
        for (size_t i = 0; i < tables.size(); ++i)
            if (tables[i].name == text) {
                // The id is the table's place in the list plus one, so reordering the tables can
                // change a script's words. Compiling and disassembling need the same list.
                word = (uint32_t)(i + 1);
                return true;
            }
        why = "an unknown schedule table \"" + text + "\"";
        return false;
    }
    word = (uint32_t)n;
    return true;
}

// The inverse of parseOperand: a code in its kind's range gets the symbolic form, anything else
// its number. The ranges here must match those of parseOperand, or the printed text would not read
// back to the same word.
std::string operandText(uint32_t v, TmslOperandKind kind, const std::vector<TmslTable> &tables)
{
    switch (kind) {
    case TMSL_SELECTOR:
        if (v >= TMSL_STAGE_BASE && v <= TMSL_STAGE_BASE + 20)
            return "STAGE " + std::to_string(v - TMSL_STAGE_BASE);
        if (v >= TMSL_GROUP_BASE && v <= TMSL_GROUP_BASE + 48)
            return "GROUP " + std::to_string(v - TMSL_GROUP_BASE);
        break;
    case TMSL_PLACE:
        if (v >= 14 && v <= 45)
            return "PLACE " + std::to_string(v - TMSL_PLACE_BASE);
        break;
    case TMSL_TARGET:
        if (v == TMSL_OUT)
            return "OUT";
        if (v >= TMSL_GROUP_BASE && v <= TMSL_GROUP_BASE + 48)
            return "GROUP " + std::to_string(v - TMSL_GROUP_BASE);
        break;
    case TMSL_TREE:
        if (v >= 60 && v <= 64)
            return "TREE " + std::to_string(2 << (v - TMSL_TREE_BASE));
        break;
    case TMSL_ROUND:
        for (const RoundName &r : ROUND_NAMES)
            if (r.code == v)
                return std::string("ROUND ") + r.name;
        break;
    case TMSL_TABLE:
        if (v >= 1 && v <= tables.size())
            return tables[v - 1].name;
        break;
    default:
        break;
    }
    return std::to_string(v);
}

// What a script's lines must add up to, checked as they come.
struct ScriptState {
    TmslScript script;
    int32_t line = 0;
    uint32_t selectedGroup = 0;
    uint8_t ruleCounts[49][5] = {}; // per group of the stage, per family
    int32_t stageEnds = 0;
    // 0 while no stage is open; line numbers start at 1, so 0 is free for this.
    int32_t openLine = 0; // first instruction after the last STAGE_END
    uint32_t stageCount = 0; // the last STAGE_AMNT
    bool ended = false;
    std::string file;
};

// One instruction line of a script.
bool instruction(ScriptState &st, const std::string &line, const std::vector<TmslTable> &tables,
                 const std::string &where, std::string &error)
{
    size_t length = 0;
    int32_t op = findOpcode(line, length);
    if (op < 0) {
        error = where + "unknown opcode \"" + TMSLC_split(line, ' ')[0] + "\"";
        return false;
    }
    const TmslOpcodeInfo &info = TMSL_opcodeTable[op];
    if (st.ended) {
        error = where + "script not ending in TMSL_END: " + info.name + " after it";
        return false;
    }
    std::string rest = TMSLC_clean(line.substr(length));
    // Splitting an empty text at commas would give one empty part, and an opcode without operands
    // would seem to have one.
    std::vector<std::string> operands = rest.empty() ? std::vector<std::string>{} : TMSLC_split(rest, ',');
    if (operands.size() != info.operandCount) {
        error = where + info.name + " takes " + std::to_string(info.operandCount) + " operand(s), not " +
                std::to_string(operands.size());
        return false;
    }
    // One word for the opcode and one for each operand, gathered apart so that a refused line adds
    // nothing to the script. TMSLC_disassemble relies on this fixed length to find the next
    // opcode.
    std::vector<uint32_t> words{(uint32_t)op};
    for (size_t i = 0; i < operands.size(); ++i) {
        uint32_t word = 0;
        std::string why;
        if (!parseOperand(operands[i], info.operands[i], tables, word, why)) {
            error = where + info.name + ": \"" + operands[i] + "\" is not " + why;
            // The reason for an unknown table is a whole phrase already and cannot follow "is
            // not".
            if (why.rfind("an unknown", 0) == 0)
                error = where + info.name + ": " + why;
            return false;
        }
        words.push_back(word);
    }
    // A code below TMSL_GROUP_BASE names no group and leaves the selection as it was. GROUP
    // operands stop at 48, which keeps the index within the 49 rows of ruleCounts.
    if (op == TMSL_CREATE && words[1] >= TMSL_GROUP_BASE)
        st.selectedGroup = words[1] - TMSL_GROUP_BASE;
    if (info.family != TMSL_NO_FAMILY) {
        // The test comes before the increment: in a family of 4 slots, counts 0..3 pass and the
        // fifth rule is refused. Each group has its own count for each family.
        uint8_t &count = st.ruleCounts[st.selectedGroup][info.family];
        if (count >= TMSL_familySlots(info.family)) {
            error = where + info.name + ": past the family's " + std::to_string(TMSL_familySlots(info.family)) +
                    " rule slots";
            return false;
        }
        ++count;
    }
    if (op == TMSL_STAGE_AMNT)
        st.stageCount = words[1];
    if (op == TMSL_STAGE_END) {
        // The next instruction opens a new stage, and the rule slots of all groups are free again.
        ++st.stageEnds;
        st.openLine = 0;
        std::memset(st.ruleCounts, 0, sizeof st.ruleCounts);
    } else if (op == TMSL_END) {
        // Only a script of one stage may close it with TMSL_END alone.
        if (st.openLine && (st.stageEnds > 0 || st.stageCount > 1)) {
            error = TMSLC_where(st.file, st.openLine) + "a stage without STAGE_END";
            return false;
        }
        st.ended = true;
    } else if (!st.openLine) {
        st.openLine = st.line;
    }
    st.script.words.insert(st.script.words.end(), words.begin(), words.end());
    return true;
}

} // namespace

// Works in two states: outside a script only "script NAME" is taken, inside one each line that is
// not blank goes to instruction() until "end". Finished scripts wait in done and reach the
// caller's list after the last line, so an error anywhere leaves that list untouched.
bool TMSLC_compile(const std::string &text, const std::string &file, const std::vector<TmslTable> &tables,
                   std::vector<TmslScript> &scripts, std::string &error)
{
    std::vector<TmslScript> done;
    ScriptState st;
    bool open = false;
    int32_t scriptLine = 0;
    std::vector<std::string> lines = TMSLC_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = TMSLC_clean(lines[i]);
        int32_t number = (int32_t)i + 1;
        std::string where = TMSLC_where(file, number);
        if (line.empty())
            continue;
        std::vector<std::string> parts = TMSLC_split(line, ' ');
        if (!open) {
            if (parts[0] != "script" || parts.size() != 2) {
                error = where + "expected \"script NAME\"";
                return false;
            }
            for (const TmslScript &s : done)
                if (s.name == parts[1]) {
                    error = where + "script \"" + parts[1] + "\" given twice";
                    return false;
                }
            // A fresh state drops the counts and the ended flag of the script before; otherwise
            // the first instruction of a second script would be refused as coming after TMSL_END.
            st = ScriptState{};
            st.script.name = parts[1];
            st.file = file;
            open = true;
            scriptLine = number;
            continue;
        }
        if (line == "end") {
            if (!st.ended) {
                error = where + "script not ending in TMSL_END";
                return false;
            }
            done.push_back(st.script);
            open = false;
            continue;
        }
        st.line = number;
        if (!instruction(st, line, tables, where, error))
            return false;
    }
    // The text ran out inside a script, so the error points to the line that opened it.
    if (open) {
        error = TMSLC_where(file, scriptLine) + "script \"" + st.script.name + "\" has no end";
        return false;
    }
    scripts.insert(scripts.end(), done.begin(), done.end());
    return true;
}

// Walks the list by operand counts: an opcode, then as many words as its table entry says. The
// result holds instruction lines only; TMSLC_compile needs them between "script NAME" and "end".
std::string TMSLC_disassemble(const std::vector<uint32_t> &words, const std::vector<TmslTable> &tables)
{
    std::string out;
    size_t at = 0;
    while (at < words.size()) {
        uint32_t op = words[at++];
        if (op >= (uint32_t)TMSL_OPCODES) {
            // Printed as a comment, which TMSLC_clean drops on reading back. The length of an
            // unknown instruction cannot be told, so the walk tries the very next word as an
            // opcode.
            out += "# no opcode " + std::to_string(op) + "\n";
            continue;
        }
        const TmslOpcodeInfo &info = TMSL_opcodeTable[op];
        out += info.name;
        // The test of at covers a list cut off within an instruction; its last line then shows
        // fewer operands.
        for (int32_t k = 0; k < info.operandCount && at < words.size(); ++k)
            out += (k ? ", " : " ") + operandText(words[at++], info.operands[k], tables);
        out += "\n";
    }
    return out;
}

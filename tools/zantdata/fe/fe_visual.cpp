/*
 * Turns text from reading order into the order it is seen on screen, for a drawer that goes left
 * to right. The text is cut at its line breaks, and each line is scanned once to mark
 * left-to-right runs, then copied from its end with the runs kept whole. No state is kept between
 * calls.
 */
#include "tools/zantdata/fe/fe_visual.h"

#include <algorithm>
#include <vector>

namespace {

bool rightToLeft(char16_t c)
{
    return c >= 0x0590 && c <= 0x05FF;
}

// Characters that carry their own left-to-right order: Latin letters,
// digits and the program's placeholders.
bool leftToRight(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'%' ||
           (c >= 0x00C0 && c <= 0x024F);
}

char16_t mirrored(char16_t c)
{
    switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'[': return u']';
    case u']': return u'[';
    case u'<': return u'>';
    case u'>': return u'<';
    default: return c;
    }
}

std::u16string lineInDisplayOrder(const std::u16string &line)
{
    // Mark the left-to-right runs: from one such character to the last one
    // before the next right-to-left letter, with what lies between them.
    std::vector<bool> inRun(line.size(), false);
    size_t i = 0;
    while (i < line.size()) {
        if (!leftToRight(line[i])) {
            i++;
            continue;
        }
        size_t end = i, j = i;
        while (j < line.size() && !rightToLeft(line[j])) {
            if (leftToRight(line[j]))
                end = j;
            j++;
        }
        // Marks only up to the last left-to-right character, so punctuation after it is reversed
        // with the Hebrew.
        for (size_t k = i; k <= end; k++)
            inRun[k] = true;
        i = end + 1;
    }
    std::u16string out;
    out.reserve(line.size());
    size_t k = line.size();
    while (k > 0) {
        // Two Hebrew letters, a space and "12" come out as "12", the space, the second letter, the
        // first.
        if (!inRun[k - 1]) {
            out.push_back(mirrored(line[k - 1]));
            k--;
            continue;
        }
        size_t start = k - 1;
        while (start > 0 && inRun[start - 1])
            start--;
        out.append(line, start, k - start);
        k = start;
    }
    return out;
}

} // namespace

std::u16string FEVIS_displayOrder(const std::u16string &text)
{
    if (std::none_of(text.begin(), text.end(), rightToLeft))
        return text;
    std::u16string out;
    size_t from = 0;
    while (true) {
        // The break is two characters, a backslash and an n. Left in the line, its n would count
        // as a Latin letter.
        size_t brk = text.find(u"\\n", from);
        out += lineInDisplayOrder(text.substr(from, brk == std::u16string::npos ? std::u16string::npos : brk - from));
        if (brk == std::u16string::npos)
            break;
        out += u"\\n";
        from = brk + 2;
    }
    return out;
}

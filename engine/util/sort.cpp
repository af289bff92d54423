// Sorting: quicksort with median-of-three and a sentinel insertion finish,
// Shell sort of key/value pairs, and the renderer's two-pass radix sort.
#include "engine/util/sort.h"

#include <cstddef>

namespace {

// One SORT_quick call's parameters, handed down its partition passes.
struct SortQuick {
    SortCompare compare;
    size_t size;
    size_t partitionBytes; // ranges below 4 elements are left to insertion
    size_t medianBytes;    // ranges of 6 elements or more take a median of three
};

void exchange(uint8_t *a, uint8_t *b, size_t size)
{
    for (size_t k = 0; k < size; k++) {
        uint8_t t = a[k];
        a[k] = b[k];
        b[k] = t;
    }
}

// Moves the element at e to p (p before e) and the ones in between up one
// place, one byte column at a time so no element-sized buffer is needed.
void rotateRight(uint8_t *p, uint8_t *e, size_t size)
{
    for (size_t k = 0; k < size; k++) {
        uint8_t t = e[k];
        for (uint8_t *q = e; q != p; q -= size)
            q[k] = (q - size)[k];
        p[k] = t;
    }
}

uint8_t *medianOfThree(const SortQuick &s, uint8_t *first, uint8_t *mid, uint8_t *last)
{
    uint8_t *c = s.compare(first, mid) > 0 ? first : mid;
    if (s.compare(c, last) > 0) {
        c = c == first ? mid : first;
        if (s.compare(c, last) < 0)
            c = last;
    }
    return c;
}

// Partitions [lo, hi) around a pivot; recurses into the smaller part and
// loops on the larger one, so the stack stays logarithmic.
void partitionPass(const SortQuick &s, uint8_t *lo, uint8_t *hi)
{
    const size_t size = s.size;
    for (;;) {
        size_t bytes = (size_t)(hi - lo);
        uint8_t *mid = lo + ((bytes / size) / 2) * size;
        uint8_t *last = hi - size;
        if (bytes >= s.medianBytes) {
            uint8_t *c = medianOfThree(s, lo, mid, last);
            if (c != mid)
                exchange(c, mid, size);
        }
        uint8_t *i = lo;
        uint8_t *j = last;
        for (;;) {
            while (i < mid && s.compare(i, mid) <= 0)
                i += size;
            bool swapped = false;
            while (j > mid) {
                if (s.compare(mid, j) <= 0) {
                    j -= size;
                    continue;
                }
                exchange(i, j, size);
                if (i == mid)
                    mid = j;
                else
                    j -= size;
                i += size;
                swapped = true;
                break;
            }
            if (swapped)
                continue;
            if (i == mid)
                break;
            exchange(i, mid, size);
            mid = i;
            j -= size;
        }
        size_t left = (size_t)(mid - lo);
        size_t right = (size_t)(hi - (mid + size));
        if (left <= right) {
            if (left >= s.partitionBytes)
                partitionPass(s, lo, mid);
            lo = mid + size;
        } else {
            if (right >= s.partitionBytes)
                partitionPass(s, mid + size, hi);
            hi = mid;
        }
        if ((size_t)(hi - lo) < s.partitionBytes)
            return;
    }
}

// The passes leave every part under 4 elements in place behind smaller ones,
// so the smallest element is among the first four: moved to the front, it
// stops every insertion walk without a bounds test.
void placeSentinel(const SortQuick &s, uint8_t *base, uint32_t count)
{
    uint32_t n = count < 4 ? count : 4;
    uint8_t *candidate = base;
    for (uint32_t k = 1; k < n; k++) {
        uint8_t *e = base + k * s.size;
        if (s.compare(candidate, e) > 0)
            candidate = e;
    }
    if (candidate != base)
        exchange(candidate, base, s.size);
}

void insertionFinish(const SortQuick &s, uint8_t *base, uint32_t count)
{
    for (uint32_t k = 1; k < count; k++) {
        uint8_t *e = base + k * s.size;
        uint8_t *q = e - s.size;
        while (s.compare(q, e) > 0)
            q -= s.size;
        uint8_t *p = q + s.size;
        if (p != e)
            rotateRight(p, e, s.size);
    }
}

// Shell sort gaps, each three times the one before plus one; the last is an end mark.
constexpr int32_t kShellGaps[] = {1,     4,      13,     40,     121,     364,       1093,
                                  3280,  9841,   29524,  88573,  265720,  797161,    0x7FFFFFFF};

} // namespace

void SORT_quick(void *base, uint32_t count, uint32_t size, SortCompare compare)
{
    if (count < 2 || size == 0)
        return;
    SortQuick s{compare, size, 4 * (size_t)size, 6 * (size_t)size};
    uint8_t *first = static_cast<uint8_t *>(base);
    if (count >= 4)
        partitionPass(s, first, first + (size_t)count * size);
    placeSentinel(s, first, count);
    insertionFinish(s, first, count);
}

void SORT_shellpairs(int32_t count, int32_t *keys, uint32_t *values)
{
    int k = 1;
    while (kShellGaps[k] < count)
        k++;
    while (k-- > 0) {
        int32_t h = kShellGaps[k];
        for (int32_t i = h; i < count; i++) {
            int32_t key = keys[i];
            uint32_t value = values[i];
            int32_t j = i - h;
            for (; j >= 0 && keys[j] < key; j -= h) {
                keys[j + h] = keys[j];
                values[j + h] = values[j];
            }
            keys[j + h] = key;
            values[j + h] = value;
        }
    }
}

namespace {

// Bucket starts for a descending pass: bucket 255 first, bucket 0 last.
void descendingStarts(const uint32_t counts[256], uint32_t starts[256])
{
    uint32_t at = 0;
    for (int b = 255; b >= 0; b--) {
        starts[b] = at;
        at += counts[b];
    }
}

} // namespace

void SORT_radix16(int32_t count, uint32_t *entries, uint32_t *scratch)
{
    if (count <= 0)
        return;
    uint32_t low[256] = {};
    uint32_t high[256] = {};
    uint32_t starts[256];
    for (int32_t i = 0; i < count; i++) {
        low[entries[i] & 0xFF]++;
        high[(entries[i] >> 8) & 0xFF]++;
    }
    descendingStarts(low, starts);
    for (int32_t i = 0; i < count; i++)
        scratch[starts[entries[i] & 0xFF]++] = entries[i];
    descendingStarts(high, starts);
    for (int32_t i = 0; i < count; i++)
        entries[starts[(scratch[i] >> 8) & 0xFF]++] = scratch[i];
}

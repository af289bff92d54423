// Wide-text formatting: the engine's printf-like formatter for UTF-16 labels
// and the numbered-placeholder substitution of language-text templates.
#pragma once

#include <cstdarg>
#include <cstdint>

// Formats into destination, which holds destUnits units. Never writes past
// destUnits and always terminates when destUnits >= 1. Returns the units
// written, terminator excluded; -1 when the text did not fit (destination
// then holds as much as fitted, terminated) or destUnits < 1.
//
// After '%': flags (' ' '#' '+' '-' '0'), width ('*' or a number starting
// 1-9), precision ('.' then '*' or a number starting 1-9, default 6), then
// the letter: d i u o x X p P, f e E g G (all fixed-point with precision
// decimals, no zero in front of the point for values below 1), c (unit),
// C (8-bit char), s (wide string), S (8-bit string), n (int32_t * that gets
// the units produced so far); any other letter is written as itself, so
// "%%" gives '%' and "%.0f" gives "0f" (a precision starting with '0' is not
// a number). A format that ends inside a conversion ends the text there.
int32_t STR_wsprintf(char16_t *destination, int32_t destUnits, const char16_t *format, ...);
int32_t STR_vwsprintf(char16_t *destination, int32_t destUnits, const char16_t *format, va_list args);

// Copies the template into destination (destUnits units), replacing each %1
// by first and each %2 by second (a null string puts nothing in); any other
// '%' is copied as it is. Returns as STR_wsprintf does.
int32_t STR_wsubst(char16_t *destination, int32_t destUnits, const char16_t *templ,
                   const char16_t *first, const char16_t *second);
int32_t STR_wsubst1(char16_t *destination, int32_t destUnits, const char16_t *templ,
                    const char16_t *first);

// Numbers read from layout and language texts: an optional '-', a base
// prefix ("0b", "0o", "0x", any case) and digits, in 32-bit arithmetic that
// wraps. A character that is no digit of the base counts as a 0 digit and
// keeps its place, so "12z" is 120.
#pragma once

#include <cstdint>

int32_t TEXT_parseNumber(const char16_t *text);
int32_t TEXT_parseNumberA(const char *text);
// The value of the digits from the k-th last character leftwards (callers
// pass k = 1): the k-th last weighs base^(k-1); 0 for a text shorter than k.
uint32_t TEXT_parseDigits(const char16_t *text, int32_t k, int32_t base);
uint32_t TEXT_parseDigitsA(const char *text, int32_t k, int32_t base);
// A decimal number with a fraction ("10.5", ".5", "-0.5"). Only the first 63
// characters that count are read.
float TEXT_parseFloatA(const char *text);
// base^exponent wrapping at 32 bits; exponent 0 gives 1, an exponent below 2
// (1 or negative) the base.
int32_t INT_power(int32_t base, int32_t exponent);

// Processor identification: the CPUID instruction and the pre-CPUID Cyrix test.
#pragma once

#include <cstdint>

// 1 when the identification instruction exists (bit 21 of the flags toggles).
int SYS_hascpuid();

// Runs CPUID for a leaf; out receives EAX, EBX, EDX, ECX in that order.
void SYS_cpuid(uint32_t leaf, uint32_t out[4]);

// The division flag test for processors without CPUID: 1 on a Cyrix part.
int SYS_iscyrix();

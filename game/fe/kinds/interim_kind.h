// The plain handler of the kinds that have no module of their own yet.
#pragma once

#include <cstdint>

struct FrontEndObject;

int32_t FEOBJ_plainKindHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);

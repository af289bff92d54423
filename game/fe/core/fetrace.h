// A watcher of the front end's messages, for the developer's tools: every
// message sent to a screen or an object, with its arguments, before the
// receiver handles it. Null (the default) watches nothing.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct Screen;

using FeMessageWatcher = void (*)(const Screen *screen, const FrontEndObject *object, int32_t message, intptr_t a,
                                  intptr_t b);

void FETRACE_set(FeMessageWatcher watcher);
// One message: to a screen (object null) or to an object.
void FETRACE_message(const Screen *screen, const FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);

// zantdata stream MANIFEST OUT.str: a stream file from a one-line manifest.
#pragma once

#include "tools/zantdata/stream_writer.h"

#include <string>
#include <vector>

// The manifest (named name in messages; WAV files beside it in folder):
//   stream KEY=VALUE ...
// with the bank layer's sound keys (source=kick|whistle|bounce|crowd with
// seed= seconds= channels= rate=, or source=wav file=PATH), and
// format=pcm16|pcm8|xa|speech, planar=on|off, count=on|off, chunk=FRAMES,
// stretch=H (period tables), angle0..angle3. '#' starts a comment. False
// with *error "NAME:LINE: why".
bool STRW_manifest(const std::string &text, const std::string &name, const std::string &folder, StreamSpec *out,
                   std::string *error);
int STRW_command(int argc, char **argv);

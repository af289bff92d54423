// Hebrew texts are written in reading order but the front end draws every
// text left to right, as a display of its day did: the builder stores them
// in the order they are seen.
#pragma once

#include <string>

// The text's characters in display order for a right-to-left language, line
// by line ("\n" stays where it was): right-to-left letters and the spaces and
// marks around them are reversed, while runs of Latin letters, digits and
// placeholders such as "%d" keep their own order, and brackets are mirrored.
// A text without a right-to-left letter is left as it is.
std::u16string FEVIS_displayOrder(const std::u16string &text);

#pragma once
// How a name that came from outside (a file's, a folder's, a drive's) reads on screen,
// written once for every screen that shows one. The name itself is kept and sent as it
// is; only what is shown changes, so that a name cannot read as something it is not:
//
// - a control character (C0, DEL, C1) and a line or paragraph separator is made
//   visible: the C0 ones and DEL as their control pictures ("a\nb" shows "a␊b"), the
//   others as "[U+2028]";
// - an explicit bidirectional embedding, override or isolate (U+202A-U+202E,
//   U+2066-U+2069), which would reorder what follows it, shows as "[U+202E]", so
//   "Trip\u202Evom.exe" does not read "Tripexe.mov";
// - a name holding right-to-left text is isolated (wrapped in FSI ... PDI), so that it
//   reads in its own direction without reordering the sentence around it.
//
// Pure functions: any thread.
//
//   label->setText(tr("Couldn’t read %1.").arg(format::shownName(fileName)));

#include <QString>

namespace format {

// The name as a screen shows it (see above); a plain name comes back unchanged.
QString shownName(const QString& name);

// Whether a character is an explicit bidirectional embedding, override or isolate
// (U+202A-U+202E, U+2066-U+2069), which reorders the text after it.
bool isBidirectionalControl(char32_t character);

} // namespace format

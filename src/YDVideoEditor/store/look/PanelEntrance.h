#pragma once
// How a panel comes in over the editor (a cut piece, an empty spot, an image without a
// match): shown in front of its siblings, a screen reader told the layout changed at the
// panel's first line, and, when it was hidden, a rise from 10 points below into place as
// it fades in, in 0.25 s (a fade alone, in 0.15 s, under Reduce Motion). The panel lays
// itself out `shift` lower while it rises; the animation runs under `key` (also its label)
// and ends with the panel.
//
//   enterPanel(this, titleLabel_, wasHidden, "editor.cutPanel", shift_);
//
// Main thread only.

#include "platform/ui/View.h"

#include <QByteArray>

namespace YDVideoEditor {

void enterPanel(ui::View* panel, QWidget* firstLine, bool wasHidden, const QByteArray& key, double& shift);

} // namespace YDVideoEditor

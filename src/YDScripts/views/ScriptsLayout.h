#pragma once
// The two layout helpers of the scripts screens. `pinEdges` puts a view in a container
// and keeps its frame the container's bounds. `embedInScroll` puts a content view in a
// new vertical scroll view that always bounces, drops the keyboard focus when dragged,
// and holds the content `margin` inside its visible frame: as wide as the frame less the
// margins (so it never scrolls sideways), as tall as the content measures at that width,
// measured again whenever the content asks.
//
//   auto* scroll = embedInScroll(column, 16);
//   pinEdges(scroll, view());
//
// Main thread only.

#include "YDScripts/views/ScriptsScrollView.h"

class QWidget;

namespace YDScripts {

ScriptsScrollView* embedInScroll(QWidget* content, double margin);
void pinEdges(QWidget* view, QWidget* container);

} // namespace YDScripts

#pragma once
// The standard icons Qt's own widgets ask the style for as they are made (a menu bar's
// and a tool bar's extension chevrons), drawn here instead of read from the style's
// picture files: reading those makes Qt load every image-format plug-in it has, with
// their libraries (TIFF, WebP, MNG, JPEG, ...), before the first window. Every other
// icon and every other answer is the application style's own. Main thread.
//
//   ui::installDrawnStandardIcons(); // once, by ui::install(), before any widget

class QIcon;

namespace ui {

// The chevron pointing right (horizontal) or down, in the palette's text colour, at the
// sizes a bar asks for.
QIcon extensionChevron(bool horizontal);

void installDrawnStandardIcons();

} // namespace ui

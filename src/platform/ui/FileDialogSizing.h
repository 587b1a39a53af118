#pragma once
// Every file dialog of the application (Qt's own, on this desktop) opens wide enough for
// its columns: Qt's first size, 624 x 412, cuts the names, sizes and dates of a folder of
// takes. As a dialog first shows it grows to fileDialogSize on its screen (never shrinks
// one made larger), and its detail columns take what their texts need, the name the rest.
// Main thread.
//
//   ui::installFileDialogSizing(); // once, by ui::install()

#include <QSize>

class QScreen;

namespace ui {

// 960 x 600 points, or nine tenths of the screen where that is smaller.
QSize fileDialogSize(const QScreen* screen);

void installFileDialogSizing();

} // namespace ui

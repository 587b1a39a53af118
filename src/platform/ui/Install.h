#pragma once
// Sets the UI layer up once a QApplication exists: the accessibility factory, touch
// routing by hit test, the bundled system fonts, and the keyboard-frame bridge. The
// application and the widget test main call it.

namespace ui {

void install();

} // namespace ui

#pragma once
// Sets the UI layer up once a QApplication exists: the style's bars' chevrons drawn
// rather than read (DrawnStandardIcons.h), the accessibility factory, touch
// routing by hit test, which focus shows its ring, a menu opened by keys highlighting its
// first item, the file dialogs' size, the bundled
// system fonts, the keyboard-frame bridge, and the application palette that follows the
// light or dark look. The application and the widget test main call it.

namespace ui {

void install();

} // namespace ui

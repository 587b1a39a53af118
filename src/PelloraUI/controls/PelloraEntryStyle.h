#pragma once
// How the kit styles the platform's text entry controls: the font it sets itself (the
// control never adjusts its font to the text size on its own), the text and caret
// colours, the placeholder's colour, and no frame or background of the control's own
// (the kit view around it draws those). Shared by every kit view that hosts a field.

#include <QColor>
#include <QFont>

class QLineEdit;
class QPlainTextEdit;

namespace PelloraUI {

struct PelloraEntryStyle {
    QFont font;
    QColor text;
    QColor caret;
    QColor placeholder;
};

void applyEntryStyle(QLineEdit* field, const PelloraEntryStyle& style);
void applyEntryStyle(QPlainTextEdit* field, const PelloraEntryStyle& style);

} // namespace PelloraUI

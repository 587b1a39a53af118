#pragma once
// The multi-line text view of the scripts screens and the sheets that take a message: the kit's text view (its card, font and
// placeholder, which shows exactly while the text is empty), growing with its text from
// a least height instead of scrolling, asking before each change of the user's and
// telling after it. A change the question refuses is undone whole (the text and the
// caret go back to where they were), so a paste that would pass a limit inserts nothing.
//
//   auto* brief = style.textView(ScriptsWords::briefTitle());
//   brief->shouldChange = [](const QString& text, ui::TextRange range, const QString& with) {
//       return YDControls::TextLimit::fits(text, range, with, 8000);
//   };
//   brief->didChange = [this, brief] { model->setBrief(brief->text()); };
//
// The program's own setText asks and tells nothing. Main thread only.

#include "PelloraUI/forms/PelloraTextView.h"
#include "platform/ui/controls/TextField.h"

#include <functional>

namespace PelloraUI {

class ScriptsTextView : public PelloraTextView {
public:
    ScriptsTextView(const ComponentTheme& theme, QString placeholder, double minimumHeight);

    // Asked with the text before the change, the range it replaced (UTF-16 units) and the
    // replacement; false undoes the change.
    std::function<bool(const QString& text, ui::TextRange range, const QString& replacement)> shouldChange;
    // After each change of the user's that was kept.
    std::function<void()> didChange;

    // The program's change: nothing is asked or told.
    void setText(const QString& text);
    // Whether the user is typing in it.
    bool isFirstResponder() const;
    void setEditable(bool editable);
    bool isEditable() const;
    double minimumHeight() const { return minimumHeight_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The height `text` takes wrapped at `width` in `font`, as the editor lays it out.
    static double wrappedHeight(const QString& text, const QFont& font, double width);

    // The card's padding around the text, as the kit lays it out.
    static constexpr double verticalPadding = 12;
    static constexpr double horizontalPadding = 8;

private:
    double minimumHeight_;
    // The text as the last kept change (or the program) left it.
    QString kept_;
    bool programmatic_ = false;
};

} // namespace PelloraUI

#pragma once
// The box the description is typed in: a plain multi-line editor that grows with its
// text (it never scrolls) and asks, before each insertion (typing, return, a paste, an
// input method's text), whether the change may happen, with the range it replaces (in
// UTF-16 units) and the text that replaces it; a refused change is dropped whole.
// Deletions always go through. `changed` runs after every edit the user makes, not
// after `setText`. Main thread.
//
//   auto* words = new WordsTextView(box);
//   words->shouldChangeText = [](const QString& text, ui::TextRange range, const QString& with) { return fits(...); };
//   words->changed = [&] { model->setWords(words->text()); };

#include "platform/ui/controls/TextField.h"

#include <QTextEdit>

#include <functional>

namespace YDCreateOverlay {

class WordsTextView : public QTextEdit {
public:
    explicit WordsTextView(QWidget* parent = nullptr);

    std::function<bool(const QString& text, ui::TextRange range, const QString& replacement)> shouldChangeText;
    std::function<void()> changed;

    QString text() const { return toPlainText(); }
    // The program's text: asks nothing and calls `changed` not.
    void setText(const QString& text);
    // Typed text, as if the user typed it where the cursor stands (tests, paste).
    void insertTextAsTyped(const QString& text);

    // The height the text needs at `width`.
    double textHeight(double width) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool mayInsert(const QString& replacement) const;

    bool settingText_ = false;
};

} // namespace YDCreateOverlay

#pragma once
// The platform's one-line text field (a QLineEdit) with the hooks dialogs and screens
// use: a question asked before each edit with the range it replaces (in UTF-16 units)
// and the replacement, a question asked when return is pressed, editing-changed
// actions, and automatic capitalization of typed text. While it has the focus and the
// user works by keyboard it shows the focus ring inside its outline (at the corner
// radius its look gives), unless a view around it whose focus proxy it is rings instead.

#include "platform/ui/TextRange.h"

#include <QLineEdit>
#include <QRectF>
#include <functional>
#include <map>

namespace ui {

enum class TextAutocapitalization { none, words, sentences, allCharacters };
enum class ReturnKeyType { defaultKey, done, go, next, search, send };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

class TextField : public QLineEdit {
public:
    explicit TextField(QWidget* parent = nullptr);
    ~TextField() override;

    // Asked before each change with the current text, the range replaced and the
    // replacement; false refuses the change.
    std::function<bool(const QString& text, TextRange range, const QString& replacement)> shouldChangeCharacters;
    // Asked when return is pressed; the answer is whether the field inserts it (a
    // one-line field never does).
    std::function<bool()> shouldReturn;

    // Sets the text without asking shouldChangeCharacters (the program's change).
    void setText(const QString& text);

    int addEditingChangedAction(std::function<void()> action);
    void removeEditingChangedAction(int id);

    TextAutocapitalization autocapitalizationType() const { return capitalization_; }
    void setAutocapitalizationType(TextAutocapitalization type) { capitalization_ = type; }
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setReturnKeyType(ReturnKeyType type) { returnKey_ = type; }
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode mode);

    // Where the text, the text being edited and the placeholder are drawn.
    virtual QRectF textRect(const QRectF& bounds) const { return bounds; }
    virtual QRectF editingRect(const QRectF& bounds) const { return bounds; }
    virtual QRectF placeholderRect(const QRectF& bounds) const { return bounds; }

    // Typed text, as if the user typed it at the cursor (tests, paste).
    void insertTextAsTyped(const QString& text);

    // Makes textRect() the text margins; subclasses that override the rectangles call it.
    void applyTextRects();
    // Colours the field for its traits (light or dark, contrast).
    void applyTraits();
    // Off for a field whose owner sets its colours (a kit view with its own theme).
    void setUsesSystemColors(bool uses) { systemColors_ = uses; }
    // The corner radius of the outline the field's look draws, which its ring follows.
    void setFocusRingRadius(double radius);
    // Whether the field's own ring shows now.
    bool showsFocusRing() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TextFieldValidator;
    QString capitalized(const QString& before, const QString& after, TextRange range, const QString& replacement) const;

    // The text as it stood before the change being validated.
    QString committed_;
    bool programmatic_ = false;
    std::map<int, std::function<void()>> editingChanged_;
    int nextId_ = 1;
    TextAutocapitalization capitalization_ = TextAutocapitalization::sentences;
    ReturnKeyType returnKey_ = ReturnKeyType::defaultKey;
    TextFieldViewMode clearMode_ = TextFieldViewMode::never;
    bool systemColors_ = true;
    double ringRadius_ = 0;
};

} // namespace ui

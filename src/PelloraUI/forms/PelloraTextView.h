#pragma once
// PelloraTextView: the kit's multi-line entry box, a rounded card around the platform's
// plain text editor with a placeholder that shows exactly while the text is empty
// (typed or set). Main thread.
//
//     auto* message = new PelloraTextView(theme, tr("What happened?"));
//     send(message->text());

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <QPlainTextEdit>

namespace PelloraUI {

class PelloraTextView : public ui::View {
public:
    static constexpr double cornerRadius = PelloraRadius::control;
    PelloraTextView(const ComponentTheme& theme, QString placeholder);

    QPlainTextEdit* textView() const { return editor_; }
    QString text() const { return editor_->toPlainText(); }
    void setText(const QString& text);
    QString placeholder() const { return placeholder_; }
    bool isPlaceholderShown() const { return editor_->toPlainText().isEmpty(); }
    QFont font() const;

    QSize sizeHint() const override { return QSize(320, 120); }

protected:
    void layoutSubviews() override;

private:
    void applyLook();

    QString placeholder_;
    ColorTokens colors_;
    QPlainTextEdit* editor_;
};

} // namespace PelloraUI

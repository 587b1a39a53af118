#pragma once
// A card that proposes an action about one thing in the edit (its subject, a clip say):
// a title, a detail, an optional dismiss button and an accept button. It shows (with an
// entrance) when the subject goes from none to set, stays while the subject changes, and
// hides at once when the subject is cleared; the buttons only tell the owner, who
// decides. Main thread.
//
//     auto* card = new EditorSuggestionCard(theme, screen);
//     card->configure("Remove the background?", "Keeps you, drops the room.", "Not now", "Remove", "editor_cutout");
//     card->onAccept = [this] { removeBackground(); };
//     card->setSubject(clipID);

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "platform/ui/ValueOut.h"

#include <QUuid>
#include <optional>

namespace YDVideoEditor {

class EditorSuggestionCard : public ui::View {
public:
    EditorSuggestionCard(EditorTheme theme, QWidget* parent = nullptr);

    // Taps on the two buttons; each is assigned a handler (`card->onAccept = ...`) or bound.
    ui::ValueOut<void> onDismiss;
    ui::ValueOut<void> onAccept;

    void configure(const QString& title, const QString& detail, const std::optional<QString>& dismissTitle,
                   const QString& acceptTitle, const QString& identifier);
    void setTexts(const QString& title, const QString& detail, const QString& acceptTitle);

    const std::optional<QUuid>& subject() const { return subject_; }
    void setSubject(const std::optional<QUuid>& subject);

    EditorTextView* titleLabel() const { return titleLabel_; }
    EditorTextView* detailLabel() const { return detailLabel_; }
    EditorButton* dismissButton() const { return dismissButton_; }
    EditorButton* acceptButton() const { return acceptButton_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    std::optional<QUuid> subject_;
    EditorTextView* titleLabel_;
    EditorTextView* detailLabel_;
    EditorButton* dismissButton_;
    EditorButton* acceptButton_;
    double translation_ = 0;
};

} // namespace YDVideoEditor

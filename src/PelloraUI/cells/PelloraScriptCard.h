#pragma once
// PelloraScriptCard: the card that previews a video's script on the video screen: a
// header with the card's title and a small text button at its trailing end, the
// script's first lines in the larger "spoken" type (at most three visual lines), and a
// short note. All texts come from the holder; the card knows a script only as a text.
// Main thread.
//
//     auto* card = new PelloraScriptCard(theme, tr("Script"), tr("Edit"), [this] { editScript(); });
//     card->update(script.text, tr("Edit"), tr("Shows in the teleprompter and guides the auto edit."));

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "platform/ui/parts/StackView.h"

#include <functional>
#include <optional>

namespace PelloraUI {

class PelloraScriptCard : public ui::View {
public:
    static constexpr int lineLimit = 3;

    PelloraScriptCard(const ComponentTheme& theme, const QString& title, const QString& buttonTitle,
                      std::function<void()> buttonAction);

    // New texts: none for `lines` hides the lines.
    void update(const std::optional<QString>& lines, const QString& buttonTitle, const QString& note);
    // The first three non-empty lines of `text`, joined with line feeds (any line break
    // counts; a carriage return and line feed pair is one break).
    static QString firstLines(const QString& text);

    PelloraSectionHeader* header() const { return header_; }
    PelloraButton* button() const { return header_->button(); }
    PelloraLabel* linesLabel() const { return lines_; }
    PelloraLabel* noteLabel() const { return note_; }
    PelloraCardView* card() const { return card_; }
    ui::StackView* stack() const { return stack_; }

    QSizeF sizeThatFits(const QSizeF& size) const override { return card_->sizeThatFits(size); }

protected:
    void layoutSubviews() override { ui::setFrame(card_, bounds()); }

private:
    PelloraSectionHeader* header_;
    PelloraLabel* lines_;
    PelloraLabel* note_;
    ui::StackView* stack_;
    PelloraCardView* card_;
};

} // namespace PelloraUI

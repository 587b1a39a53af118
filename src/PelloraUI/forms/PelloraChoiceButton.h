#pragma once
// PelloraChoiceButton: a large full-width answer button for questionnaires: an optional
// emoji, a wrapping title and, at the trailing end, a check shown only while chosen or
// a selection mark that fills while chosen. A chosen button has a 2-point borderSecondary
// border; the focus ring runs inside it, a gap in from the edge, so that a chosen button
// and the focused one are told apart. It dims to 0.9 and shrinks to 0.97 while pressed.
// By keys: Space presses it; Return presses an answer of one that is not chosen yet, and
// on a chosen one (or any of several answers) goes on to the screen (Continue); Up and Down
// move the focus to the answer above or below it in the same column. It never changes its own
// state: a tap runs the action and the owner calls setChosen(). One accessibility
// element: the title, a button, selected while chosen. Main thread.
//
//     auto* answer = new PelloraChoiceButton(theme, tr("Daily"), QStringLiteral("📅"), false,
//                                            [this] { pick(Daily); });
//     answer->setChosen(true, true);

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/parts/Label.h"

#include <functional>
#include <optional>

namespace PelloraUI {

class PelloraChoiceButton : public PelloraPressable {
public:
    static constexpr double minimumHeight = 52;
    static constexpr double verticalInset = 12;
    static constexpr double horizontalInset = 16;
    static constexpr double cornerRadius = PelloraRadius::control;
    static constexpr double emojiMinimumWidth = 28;
    // Between the chosen border and the focus ring inside it.
    static constexpr double focusRingGap = 3;

    PelloraChoiceButton(const ComponentTheme& theme, const QString& title, std::optional<QString> emoji,
                        bool usesMark, std::function<void()> action);

    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen, bool animated);
    void setAction(std::function<void()> action) { setPrimaryAction(std::move(action)); }

    PelloraLabel* titleLabel() const { return title_; }
    ui::Label* emojiLabel() const { return emoji_; }
    PelloraSymbolView* check() const { return check_; }
    PelloraSelectionMark* mark() const { return mark_; }
    QColor borderColorNow() const { return border_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    QString accessibilityLabel() const override { return title_->text(); }
    ui::AccessibilityTraits accessibilityTraits() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    // The focus ring follows the rounded card, inside the chosen border.
    QPainterPath focusHaloShape() const override;
    void stateDidChange() override;
    // One of several answers (with the mark) toggles on Space alone, and a chosen answer
    // takes no Return: it goes on to the screen, which moves on with it.
    void pressesBegan(QKeyEvent* event) override;
    void pressesEnded(QKeyEvent* event) override;

private:
    // The emoji's column: the same for every choice, so the titles line up.
    double emojiColumnWidth() const;
    void applyLook();
    QWidget* end() const;
    double titleWidth(double width) const;
    // The nearest answer above or below this one among its parent's, shown and enabled.
    PelloraChoiceButton* neighbour(bool below) const;

    bool chosen_ = false;
    bool wasHighlighted_ = false;
    ColorTokens colors_;
    ui::Label* emoji_;
    PelloraLabel* title_;
    PelloraSymbolView* check_ = nullptr;
    PelloraSelectionMark* mark_ = nullptr;
    QColor fill_;
    QColor border_;
    ui::AnimatedValue<double> checkAlpha_{0.0, [this] {
                                              if (check_)
                                                  check_->setAlpha(checkAlpha_.value());
                                          }};
};

} // namespace PelloraUI

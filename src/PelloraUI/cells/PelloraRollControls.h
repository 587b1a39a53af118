#pragma once
// The camera-roll picker's two small controls. PelloraTitlePill: a capsule with the
// current album's name and a chevron that points down, or up while the album list is
// open. PelloraCheckToggle: a selection mark with a label that switches between picking
// one video and several. Neither changes its own state when tapped: the owner attaches
// to the primary action and sets `isOpen` or `isOn` from its model. Both dim to 0.9
// while pressed. Main thread.
//
//     pill->addAction(ui::ControlEvent::primaryActionTriggered, [this] { toggleAlbums(); });
//     pill->setOpen(model.albumsShown);

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/parts/StackView.h"

#include <optional>

namespace PelloraUI {

class PelloraTitlePill : public PelloraPressable {
public:
    static constexpr double height = 38;
    static constexpr double sideInset = 16;
    static constexpr double chevronPoints = 14;
    static constexpr double gap = 6;

    explicit PelloraTitlePill(const ComponentTheme& theme);

    std::optional<QString> title() const;
    void setTitle(const std::optional<QString>& title);
    bool isOpen() const { return open_; }
    void setOpen(bool open);

    PelloraLabel* label() const { return label_; }
    // The chevron's turn now, in radians (0 points down, pi up).
    double chevronTurn() const { return turn_.value(); }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

protected:
    void layoutSubviews() override;
    void stateDidChange() override { applyPressLook(false); }

private:
    class Chevron;
    bool open_ = false;
    PelloraLabel* label_;
    Chevron* chevron_;
    ui::AnimatedValue<double> turn_;
    ColorTokens colors_;
};

class PelloraCheckToggle : public PelloraPressable {
public:
    static constexpr double minimumHeight = 44;
    static constexpr double gap = 10;
    static constexpr double minimumTextScale = 0.6;

    PelloraCheckToggle(const ComponentTheme& theme, const QString& title);

    bool isOn() const { return on_; }
    // Every assignment redraws the mark and sets the spoken value, also for the same value.
    void setOn(bool on);

    PelloraSelectionMark* mark() const { return mark_; }
    PelloraLabel* label() const { return label_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

protected:
    void layoutSubviews() override;
    void stateDidChange() override { applyPressLook(false); }

private:
    bool on_ = false;
    PelloraSelectionMark* mark_;
    PelloraLabel* label_;
    ui::StackView* row_;
};

} // namespace PelloraUI

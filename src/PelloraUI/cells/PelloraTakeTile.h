#pragma once
// The take tiles of the screen that follows filming, one source for three small views:
//
// - PelloraTakeTile: one filmed take: its poster filling the tile, its length in a
//   badge at the bottom left and, at the top right, a 20-point upload ring that fills
//   clockwise while the take is sent and turns into an accent disc with a check once
//   it is in the library. One accessibility element (an image) with a composed label
//   ("Take, 0:12, uploaded").
// - PelloraUploadRing: that ring; made and driven by the take tile only.
// - PelloraAddTile: the dashed "add" tile beside the takes; a completed press runs its
//   action.
//
// All three follow the theme by themselves; holders only set values. Main thread.
//
//     auto* tile = new PelloraTakeTile(theme);
//     tile->setLength(QStringLiteral("0:12"));
//     tile->setUpload(PelloraTakeTile::Upload::sending(0.45));

#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tiles/PaddedLabel.h"
#include "design-system/YDDesignSystem/YDControl.h"

#include <optional>

namespace PelloraUI {

class PelloraUploadRing;

class PelloraTakeTile : public ui::View {
public:
    // The state of a take's upload: the part already sent, or done.
    struct Upload {
        enum class Kind { sending, done };
        Kind kind = Kind::done;
        double fraction = 0; // sending only; drawn clamped to 0...1

        static Upload sending(double fraction) { return {Kind::sending, fraction}; }
        static Upload done() { return {Kind::done, 0}; }
        bool operator==(const Upload& other) const
        {
            return kind == other.kind && (kind == Kind::done || fraction == other.fraction);
        }
    };

    struct Metrics {
        double posterRadius = 8;
        double cornerInset = 6; // badge and ring from the tile's edges
    };

    explicit PelloraTakeTile(const ComponentTheme& theme);

    const std::optional<QString>& length() const { return length_; }
    void setLength(const std::optional<QString>& length);
    const std::optional<Upload>& upload() const { return upload_; }
    void setUpload(const std::optional<Upload>& upload);
    const QImage& image() const { return poster_->image(); }
    void setImage(const QImage& image) { poster_->setImage(image); }
    int tone() const { return poster_->tone(); }
    void setTone(int tone) { poster_->setTone(tone); }

    PelloraPosterView* poster() const { return poster_; }
    PaddedLabel* lengthBadge() const { return lengthLabel_; }
    PelloraUploadRing* ring() const { return ring_; }

    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::image; }

protected:
    void layoutSubviews() override;

private:
    void rebuildLabel();

    Metrics metrics_;
    std::optional<QString> length_;
    std::optional<Upload> upload_;
    PelloraPosterView* poster_;
    PaddedLabel* lengthLabel_;
    PelloraUploadRing* ring_;
};

class PelloraUploadRing : public ui::View {
public:
    struct Metrics {
        double side = 20;
        double radius = 7.75;
        double lineWidth = 2.5;
    };

    explicit PelloraUploadRing(const ComponentTheme& theme);

    const std::optional<PelloraTakeTile::Upload>& upload() const { return upload_; }
    void setUpload(const std::optional<PelloraTakeTile::Upload>& upload);

    // What the ring draws now.
    bool isDone() const { return upload_ && upload_->kind == PelloraTakeTile::Upload::Kind::done; }
    double strokeEnd() const { return strokeEnd_; }
    bool isTrackShown() const { return !isDone(); }
    bool isTickShown() const { return isDone(); }
    QColor discColor() const;
    QColor trackColor() const;
    QColor fillColor() const;
    PelloraSymbolView* tick() const { return tick_; }
    // The circle both strokes follow: from the top, clockwise, a full turn.
    QPainterPath circlePath() const;

    QSize sizeHint() const override { return QSize(int(metrics_.side), int(metrics_.side)); }
    bool isAccessibilityElement() const override { return false; }

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;

private:
    void redraw();

    Metrics metrics_;
    std::optional<PelloraTakeTile::Upload> upload_;
    double strokeEnd_ = 0;
    PelloraSymbolView* tick_;
    ColorTokens colors_;
};

class PelloraAddTile : public YDDesignSystem::YDControl {
public:
    struct Metrics {
        double cornerRadius = 8;
        double outlineInset = 1;
        double outlineRadius = 7;
        double outlineWidth = 2;
        double dash = 6;
        double gap = 4;
        double badgeSide = 30;
        double spacing = 8;      // badge to title, and the stack from the sides
    };

    PelloraAddTile(const ComponentTheme& theme, const QString& title, std::function<void()> action);

    PelloraLabel* titleLabel() const { return title_; }
    ui::View* badge() const { return badge_; }
    // The dashed outline, in the tile's coordinates.
    QPainterPath outlinePath() const;
    QColor outlineColor() const;

    QString accessibilityLabel() const override { return title_->text(); }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    void applyLook();

    Metrics metrics_;
    ui::View* badge_;
    PelloraSymbolView* symbol_;
    PelloraLabel* title_;
    ColorTokens colors_;
};

} // namespace PelloraUI

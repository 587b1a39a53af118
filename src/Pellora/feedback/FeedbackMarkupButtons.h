#pragma once
// The markup screen's bar buttons and the glyphs they draw: FeedbackToolButton (a tool's
// glyph over its title, filled while it is the chosen tool), FeedbackInkButton (a colour
// swatch with a ring while chosen, taking taps up to 5 points outside it) and
// FeedbackGlyphButton (a round glyph button, dimmed to 0.4 while disabled). Glyphs are
// paths on a 24-unit grid, stroked 2 units wide with round ends. Each follows the theme
// through its own bag; taps leave through the primary action. Main thread only.
//
//   auto* pen = new FeedbackToolButton(theme, FeedbackMark::Tool::pen);
//   pen->setPrimaryAction([this] { choose(FeedbackMark::Tool::pen); });

#include "Pellora/feedback/FeedbackMark.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <QImage>
#include <QPainterPath>

namespace Pellora {

// A glyph path on the 24-unit grid drawn at `points` square, as a black mask to tint.
QImage markupGlyph(const QPainterPath& path, double points, double devicePixelRatio = 1);
// The tools' glyphs and the undo arrow, on the 24-unit grid.
QPainterPath toolGlyph(FeedbackMark::Tool tool);
QPainterPath undoGlyph();

struct FeedbackMarkupButtonsStyle {
    double toolWidth = 56;
    double toolHeight = 52;
    double toolGlyphPoints = 22;
    double toolGlyphSpacing = 3;
    double toolInsetTop = 6;
    double toolCornerRadius = 8;
    double inkSide = 34;
    double inkCornerRadius = 17;
    double inkRingWidth = 2;
    double inkDotSide = 26;
    double inkReach = 5;
    double glyphSide = 44;
    double glyphPoints = 20;
    double disabledAlpha = 0.4;
};

class FeedbackToolButton : public PelloraUI::PelloraPressable {
public:
    FeedbackToolButton(const YDDesignSystem::ComponentTheme& theme, FeedbackMark::Tool tool);

    FeedbackMark::Tool tool() const { return tool_; }
    QString name() const { return name_; }
    // The colours shown now: the glyph and title, and the background.
    QColor foreground() const { return foreground_; }
    QColor background() const { return background_; }

    QSize sizeHint() const override;
    bool pointInside(const QPointF& point) const override;
    QString accessibilityLabel() const override { return name_; }
    ui::AccessibilityTraits accessibilityTraits() const override;

protected:
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    void applyLook();

    FeedbackMarkupButtonsStyle style_;
    YDDesignSystem::ComponentTheme theme_;
    FeedbackMark::Tool tool_;
    QString name_;
    QColor foreground_;
    QColor background_;
    QFont font_;
};

class FeedbackInkButton : public PelloraUI::PelloraPressable {
public:
    FeedbackInkButton(const YDDesignSystem::ComponentTheme& theme, QColor ink, QString label);

    QColor ink() const { return ink_; }
    // The ring's colour now: clear unless selected.
    QColor ring() const { return ring_; }

    QSize sizeHint() const override;
    bool pointInside(const QPointF& point) const override;
    ui::AccessibilityTraits accessibilityTraits() const override;

protected:
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    void applyLook();

    FeedbackMarkupButtonsStyle style_;
    YDDesignSystem::ComponentTheme theme_;
    QColor ink_;
    QColor ring_;
};

class FeedbackGlyphButton : public PelloraUI::PelloraPressable {
public:
    FeedbackGlyphButton(const YDDesignSystem::ComponentTheme& theme, QPainterPath glyph, QString label);

    QSize sizeHint() const override;

protected:
    void draw(QPainter& painter) override;
    void changeEvent(QEvent* event) override;

private:
    FeedbackMarkupButtonsStyle style_;
    QPainterPath glyph_;
    QColor tint_;
    QColor fill_;
};

} // namespace Pellora

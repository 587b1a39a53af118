/*
 * Builds the rows of a search result card (a head, a moment and a closing line), each as a cell
 * paired with the view that holds its content. A cell's configure() makes that view on the first
 * call, refills it on later ones, then sets the card position and the accessibility texts. In the
 * moment and head views, fill() stores a bottom inset that sizeThatFits() and layoutSubviews()
 * both read, so a row has to be filled before it is measured. Measuring and placing repeat the
 * same insets, and a change to one has to be made in both.
 */
#include "PelloraUI/lists/PelloraResultCells.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/ThreadSafety.h"

#include "PelloraUI/tokens/PelloraBundle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace PelloraUI {

namespace {

constexpr double resultSideInset = 12;
constexpr double resultCardEndInset = 12;
constexpr double resultInnerInset = 4;
constexpr double resultPlateVertical = 10;
constexpr double resultRowGap = 8;

// Compares by enum order, so accessibilityMedium and the categories ranked above it count as
// large. The answer reflects the view's traits at the time of the call, which is why applyAxis()
// asks again after a text size change.
bool resultIsAccessibilitySize(const QWidget* view)
{
    return ui::traitCollection(view).preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
}

// The moment's plate: a rounded panel with an inner border while pressed.
class MomentPlate : public ui::View {
public:
    using View::View;
    // Written by PelloraMomentView::applyLook(), which calls update() afterwards; setting these
    // fields alone repaints nothing.
    double borderWidth = 0;
    QColor borderColor;

protected:
    // A pen is centred on its path, so the path is pulled in by half the border to keep the whole
    // stroke inside the plate. With a border of 2 the inset is 1 and the radius 8 - 1 = 7, which
    // puts the stroke's outer edge on the plate's own 8-point corner.
    void draw(QPainter& painter) override
    {
        if (borderWidth <= 0)
            return;
        const double half = borderWidth / 2;
        painter.setPen(QPen(borderColor, borderWidth));
        painter.setBrush(Qt::NoBrush);
        const double radius = PelloraMomentView::plateRadius - half;
        painter.drawRoundedRect(bounds().adjusted(half, half, -half, -half), radius, radius);
    }
};

// A poster of a fixed size in a row (the stack measures views by sizeThatFits).
class FixedPoster : public PelloraPosterView {
public:
    // The widget gets the size rounded by toSize(), while size_ keeps the exact value reported to
    // the stack.
    FixedPoster(const ComponentTheme& theme, QSizeF size) : PelloraPosterView(theme, 6), size_(size)
    {
        setFixedSize(size.toSize());
    }
    QSizeF sizeThatFits(const QSizeF&) const override { return size_; }

private:
    QSizeF size_;
};

} // namespace

// Returns a rectangle and changes nothing in `view`, so it has to be asked for again after a
// resize. A view 800 wide gives a column 560 wide starting at (800 - 560) / 2 = 120; one 400 wide
// gives its full width from 0.
QRectF addReadableColumnGuide(const QWidget* view)
{
    const double width = std::min<double>(view->width(), readableColumnMaximumWidth);
    return QRectF((view->width() - width) / 2, 0, width, view->height());
}

// MARK: - Moment

PelloraMomentView::PelloraMomentView(const ComponentTheme& theme)
    : line_(new MomentPlate(this)), time_(new PelloraLabel(theme, PelloraType::Style::time, ColorKey::kit(QStringLiteral("pellora.tint")))),
      text_(new PelloraLabel(theme, PelloraType::Style::spokenSmall, &ColorTokens::textPrimary)),
      frameView_(new FixedPoster(theme, QSizeF(frameSide, frameSide))), said_(new ui::StackView()), row_(new ui::StackView(line_)),
      colors_(theme.state().colors)
{
    line_->setCornerRadius(plateRadius);
    line_->setContinuousCorners(true);
    // The plate takes no touches of its own; its pressed look comes from the cell through
    // setPressed().
    line_->setUserInteractionEnabled(false);
    time_->setNumberOfLines(1);
    said_->setSpacing(resultRowGap);
    said_->addArrangedSubview(time_);
    said_->addArrangedSubview(text_);
    said_->setFlexibleView(text_);
    row_->setAxis(ui::StackView::Axis::horizontal);
    row_->setAlignment(ui::StackView::Alignment::center);
    row_->setSpacing(resultRowGap);
    row_->setLayoutMargins(ui::EdgeInsets{resultPlateVertical, resultSideInset, resultPlateVertical, resultSideInset});
    row_->addArrangedSubview(said_);
    row_->addArrangedSubview(frameView_);
    row_->setFlexibleView(said_);
    // Sets the first axis here, without relying on the callback below to run at once.
    applyAxis();
    followTextSize(this, [this] { applyAxis(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

// At large text sizes the time goes above the text, so the text gets the full width; otherwise the
// two stand side by side. The switch changes the row's height, hence both the new measurement and
// the new layout at the end.
void PelloraMomentView::applyAxis()
{
    if (resultIsAccessibilitySize(this)) {
        said_->setAxis(ui::StackView::Axis::vertical);
        said_->setAlignment(ui::StackView::Alignment::leading);
    } else {
        // No baseline alignment in the stack: the tops line up, so the first lines share a row.
        said_->setAxis(ui::StackView::Axis::horizontal);
        said_->setAlignment(ui::StackView::Alignment::leading);
    }
    updateGeometry();
    setNeedsLayout();
}

void PelloraMomentView::fill(const PelloraMoment& moment, bool endsCard)
{
    time_->setText(moment.time);
    text_->setStyle(moment.kind == PelloraMoment::Kind::said ? PelloraType::Style::spokenSmall : PelloraType::Style::moment);
    text_->setValue(moment.text);
    if (moment.frame) {
        frameView_->setVisible(true);
        frameView_->setImage(moment.frame->image);
        frameView_->setTone(moment.frame->tone);
    } else {
        // Clearing the picture as well as hiding the view keeps a reused row from holding on to
        // the still of an earlier moment.
        frameView_->setVisible(false);
        frameView_->setImage(QImage());
        frameView_->setTone(0);
    }
    bottom_ = endsCard ? resultCardEndInset : resultInnerInset;
    updateGeometry();
    setNeedsLayout();
}

// An unchanged state returns early, which spares a repaint each time the cell updates its
// configuration.
void PelloraMomentView::setPressed(bool pressed)
{
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    applyLook();
}

// Serves both a theme change and a press, so it works the whole look out again from colors_ and
// pressed_. The border values are kept here for the public getters and copied to the plate, which
// does the drawing.
void PelloraMomentView::applyLook()
{
    line_->setBackgroundColor(colors_.background);
    // The border is drawn around the plate by this view.
    borderWidth_ = pressed_ ? YDDesignSystem::spacing().borderDouble : 0;
    borderColor_ = colors_.accent.qColor(traitCollection());
    // The cast holds because the constructor makes line_ as a MomentPlate and nothing replaces it;
    // the header can't name that type, as it is local to this file.
    auto* plate = static_cast<MomentPlate*>(line_);
    plate->borderWidth = borderWidth_;
    plate->borderColor = borderColor_;
    plate->update();
}

// The row is measured at the plate's width, not the view's. If it comes out 64 high, the result is
// 4 + 64 + 4 = 72 inside a card and 4 + 64 + 12 = 80 at its end.
QSizeF PelloraMomentView::sizeThatFits(const QSizeF& size) const
{
    const double plateWidth = std::max(0.0, size.width() - 2 * resultSideInset);
    return QSizeF(size.width(), resultInnerInset + ui::fittingSize(row_, plateWidth).height() + bottom_);
}

// Undoes the sum in sizeThatFits(): a height of 80 with a bottom inset of 12 leaves a plate 64
// high at y 4. row_ is a child of the plate, so its frame starts at (0, 0) and not at the plate's
// position.
void PelloraMomentView::layoutSubviews()
{
    const QRectF plate(resultSideInset, resultInnerInset, std::max(0.0, width() - 2 * resultSideInset),
                       std::max(0.0, height() - resultInnerInset - bottom_));
    ui::setFrame(line_, plate);
    ui::setFrame(row_, QRectF(QPointF(0, 0), plate.size()));
}

// MARK: - Head

PelloraResultHeadView::PelloraResultHeadView(const ComponentTheme& theme)
    : poster_(new FixedPoster(theme, posterSize)), length_(new PaddedLabel(theme)),
      title_(new PelloraLabel(theme, PelloraType::Style::nameSmall, &ColorTokens::textPrimary)),
      detail_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      mark_(new PelloraSelectionMark(theme)), row_(new ui::StackView(this))
{
    // As a child of the poster the pill is placed in the poster's coordinates and lies over the
    // picture, outside the stack.
    length_->setParent(poster_);
    title_->setNumberOfLines(1);
    detail_->setNumberOfLines(1);
    auto* texts = new ui::StackView();
    texts->setAxis(ui::StackView::Axis::vertical);
    texts->setSpacing(YDDesignSystem::spacing().quarter);
    texts->addArrangedSubview(title_);
    texts->addArrangedSubview(detail_);
    row_->setAxis(ui::StackView::Axis::horizontal);
    row_->setAlignment(ui::StackView::Alignment::center);
    row_->setSpacing(resultRowGap);
    row_->addArrangedSubview(poster_);
    row_->addArrangedSubview(texts);
    row_->addArrangedSubview(mark_);
    // The texts take up the width that the poster and the mark leave over.
    row_->setFlexibleView(texts);
}

void PelloraResultHeadView::fill(const PelloraResultHead& head, bool alone)
{
    poster_->setImage(head.poster);
    poster_->setTone(head.tone);
    length_->label()->setText(head.length.value_or(QString()));
    length_->setVisible(head.length.has_value());
    title_->setText(head.title);
    detail_->setText(head.detail.value_or(QString()));
    detail_->setVisible(head.detail.has_value());
    mark_->setOn(head.isPicked);
    // A head with no rows below it closes the card itself and needs the larger inset.
    bottom_ = alone ? resultCardEndInset : resultInnerInset;
    updateGeometry();
    setNeedsLayout();
}

// The side inset also serves as the top inset here, unlike in the moment view, which starts 4
// points down.
QSizeF PelloraResultHeadView::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), resultSideInset + ui::fittingSize(row_, std::max(0.0, size.width() - 2 * resultSideInset)).height() + bottom_);
}

void PelloraResultHeadView::layoutSubviews()
{
    ui::setFrame(row_, QRectF(resultSideInset, resultSideInset, std::max(0.0, width() - 2 * resultSideInset),
                              std::max(0.0, height() - resultSideInset - bottom_)));
    // The length pill sits on the poster's bottom-left corner, 2 points in.
    const QSizeF pill = length_->sizeThatFits(QSizeF(-1, -1));
    // Measured from the poster's fixed height: a pill 16 high gets y = 71 - 2 - 16 = 53.
    ui::setFrame(length_, QRectF(2, posterSize.height() - 2 - pill.height(), pill.width(), pill.height()));
}

// MARK: - More

PelloraResultMoreView::PelloraResultMoreView(const ComponentTheme& theme)
    : label_(new PelloraLabel(theme, PelloraType::Style::footnoteStrong, ColorKey::kit(QStringLiteral("pellora.tint"))))
{
    label_->setParent(this);
}

// The bottom inset is a constant, since this row closes its card. A label 18 high gives 4 + 18 +
// 12 = 34.
QSizeF PelloraResultMoreView::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), resultInnerInset + ui::fittingSize(label_, std::max(0.0, size.width() - 2 * resultSideInset)).height() + resultCardEndInset);
}

void PelloraResultMoreView::layoutSubviews()
{
    ui::setFrame(label_, QRectF(resultSideInset, resultInnerInset, std::max(0.0, width() - 2 * resultSideInset),
                                std::max(0.0, height() - resultInnerInset - resultCardEndInset)));
}

// MARK: - Cells

void PelloraMomentCell::configure(const PelloraMoment& moment, PelloraGroupPosition position, const ComponentTheme& theme)
{
    runtime::assertMainThread("PelloraMomentCell::configure");
    // `theme` is used only while the view is being made; later calls refill the same view and do
    // not hand it another theme.
    if (!isInstalled()) {
        content_ = new PelloraMomentView(theme);
        install(theme, content_);
    }
    content_->fill(moment, position == PelloraGroupPosition::only || position == PelloraGroupPosition::last);
    setPosition(position);
    hairline()->setVisible(false);
    const QString kind = moment.kind == PelloraMoment::Kind::seen
                             ? kitText(QStringLiteral("Seen"), QStringLiteral("A search match in what the picture shows."))
                             : kitText(QStringLiteral("Said"), QStringLiteral("A search match in the spoken words."));
    // Reads as, for example, "Said, 0:42. Good morning", so the kind of match is heard before its
    // time and words.
    setAccessibilityLabel(kind + QStringLiteral(", ") + moment.time + QStringLiteral(". ") + moment.text.string);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    updateGeometry();
}

// May run before the first configure(), when there is no content view yet. Highlight and selection
// share one pressed look.
void PelloraMomentCell::updateConfiguration()
{
    PelloraGroupCell::updateConfiguration();
    if (content_)
        content_->setPressed(isHighlighted() || isSelected());
}

void PelloraMomentCell::layoutSubviews()
{
    PelloraGroupCell::layoutSubviews();
    // Hidden again after the base class has laid out, so the pass ends without a hairline whatever
    // the base did with it.
    hairline()->setVisible(false);
}

void PelloraResultHeadCell::configure(const PelloraResultHead& head, PelloraGroupPosition position,
                                      const ComponentTheme& theme)
{
    runtime::assertMainThread("PelloraResultHeadCell::configure");
    if (!isInstalled()) {
        content_ = new PelloraResultHeadView(theme);
        install(theme, content_);
    }
    // Just the `only` position gives the head its end inset; in the others more rows are expected
    // below.
    content_->fill(head, position == PelloraGroupPosition::only);
    setPosition(position);
    hairline()->setVisible(false);
    setAccessibilityLabel(head.title);
    // Collects what is there before joining, so a missing length or detail leaves no stray comma,
    // and with both missing the value is empty.
    QStringList value;
    if (head.length)
        value << *head.length;
    if (head.detail)
        value << *head.detail;
    setAccessibilityValue(value.join(QStringLiteral(", ")));
    // Built from scratch on each call, so a reused cell drops the selected trait when the new take
    // isn't picked.
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button;
    if (head.isPicked)
        traits |= ui::AccessibilityTrait::selected;
    setAccessibilityTraits(traits);
    updateGeometry();
}

void PelloraResultHeadCell::layoutSubviews()
{
    PelloraGroupCell::layoutSubviews();
    hairline()->setVisible(false);
}

void PelloraResultMoreCell::configure(const QString& text, const ComponentTheme& theme)
{
    runtime::assertMainThread("PelloraResultMoreCell::configure");
    if (!isInstalled()) {
        content_ = new PelloraResultMoreView(theme);
        install(theme, content_);
    }
    // Set on every call, outside the block that runs once, because a reused cell may offer a
    // different text.
    content_->label()->setText(text);
    // The closing row always ends its card.
    setPosition(PelloraGroupPosition::last);
    hairline()->setVisible(false);
    setAccessibilityLabel(text);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    updateGeometry();
}

void PelloraResultMoreCell::layoutSubviews()
{
    PelloraGroupCell::layoutSubviews();
    hairline()->setVisible(false);
}

} // namespace PelloraUI

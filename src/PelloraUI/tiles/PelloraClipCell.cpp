/*
 * Fills one grid tile from a PelloraClipTile value. The first configure call builds the views and
 * keeps their pointers in parts_; that call and later ones write the tile's content into them and
 * hide what the tile lacks, so a reused cell does not show the previous tile's overlays. Layout
 * runs from the outside in: the cell, the card's column, the poster, which places its own
 * overlays, and last the play button, which belongs to the cell and takes its place from the
 * poster's frame.
 */
#include "PelloraUI/tiles/PelloraClipCell.h"
#include "platform/runtime/ThreadSafety.h"

#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraPalette.h"

#include <QStringList>

namespace PelloraUI {

namespace {

// The clip's poster: portrait, with its plates laid over it at 6 points from the edges.
class ClipPoster : public PelloraPosterView {
public:
    ClipPoster(const ComponentTheme& theme) : PelloraPosterView(theme, PelloraClipCell::posterRadius) {}
    PaddedLabel* duration = nullptr;
    PaddedLabel* mark = nullptr;
    PosterLabelStack* upload = nullptr;
    PelloraSelectionMark* selection = nullptr;

    // The height follows from the proposed width alone: 180 wide gives 180 * 16 / 9 = 320 high.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        return QSizeF(size.width(), size.width() * PelloraClipCell::posterAspect);
    }

protected:
    // Reads all four overlay pointers unchecked, so build must set them before the first layout
    // pass.
    void layoutSubviews() override
    {
        const double inset = PelloraClipCell::overlayInset;
        const QSizeF durationSize = ui::fittingSize(duration, width() - 2 * inset);
        // Anchored by its bottom-right corner: on a 180 by 320 poster a 31 by 18 plate starts at
        // 180 - 6 - 31 = 143 across and 320 - 6 - 18 = 296 down.
        ui::setFrame(duration, QRectF(width() - inset - durationSize.width(), height() - inset - durationSize.height(),
                                      durationSize.width(), durationSize.height()));
        const QSizeF markSize = mark->sizeThatFits(QSizeF(width() - 2 * inset, -1));
        ui::setFrame(mark, QRectF(inset, inset, markSize.width(), markSize.height()));
        // A poster narrower than the two insets, such as one still 0 wide, would give 0 - 12 = -12
        // here.
        const double uploadWidth = std::max(0.0, width() - 2 * inset);
        const double uploadHeight = ui::fittingSize(upload, uploadWidth).height();
        ui::setFrame(upload, QRectF(inset, height() - inset - uploadHeight, uploadWidth, uploadHeight));
        ui::setFrame(selection, QRectF(width() - inset - PelloraSelectionMark::side, inset, PelloraSelectionMark::side,
                                       PelloraSelectionMark::side));
    }
};

// Shared by the button and the cell's accessibility action, so both carry the same words.
QString clipPlayText() { return kitText(QStringLiteral("Play"), QStringLiteral("Plays a clip.")); }

} // namespace

void PelloraClipCell::build(const ComponentTheme& theme)
{
    auto* poster = new ClipPoster(theme);
    auto* duration = new PaddedLabel(theme);
    auto* mark = new PaddedLabel(theme);
    duration->setParent(poster);
    mark->setParent(poster);
    auto* uploadLabel = new PelloraLabel(theme, PelloraType::Style::small, ColorKey::kit(QStringLiteral("pellora.onWhite")));
    auto* uploadBar = new PelloraProgressBar(theme, ColorKey::kit(QStringLiteral("pellora.posterLabelTrack")),
                                             &ColorTokens::accent);
    auto* upload = new PosterLabelStack(theme, {uploadLabel, uploadBar}, poster);
    auto* selection = new PelloraSelectionMark(theme, poster);
    poster->duration = duration;
    poster->mark = mark;
    poster->upload = upload;
    poster->selection = selection;

    // The empty action only holds the place; configure sets the tile's own on each call.
    auto* play = new PelloraIconButton(theme, PelloraIconButton::Style::round, PelloraSymbol::play, clipPlayText(), [] {});
    play->setFill(&ColorTokens::surfaceBg);
    auto* quote = new PelloraLabel(theme, PelloraType::Style::spokenCaption, &ColorTokens::textPrimary);
    quote->setNumberOfLines(2);
    auto* meta = new PelloraLabel(theme, PelloraType::Style::caption, &ColorTokens::textSecondary);
    meta->setNumberOfLines(1);

    const PelloraTileCard tile = tileCard(poster, {reservingLines(quote, theme), meta}, this, theme);
    // Above the card, so it takes the touches the card's column does not.
    play->setParent(this);
    play->show();
    play->raise();
    // Filling parts_ marks the cell as built: configure stops building, layoutSubviews starts
    // placing the button and the cell becomes an accessibility element.
    parts_ = Parts{tile.card, poster, duration, mark, upload, uploadLabel, uploadBar, selection, play, quote, meta};
    tile_ = tile;
}

void PelloraClipCell::configure(const PelloraClipTile& tile, const ComponentTheme& theme)
{
    runtime::assertMainThread("PelloraClipCell::configure");
    if (!parts_)
        build(theme);
    const Parts& p = *parts_;
    p.poster->setImage(tile.poster);
    p.poster->setTone(tile.tone);

    using Kind = PelloraClipTile::Badge::Kind;
    // Each case sets both visibilities, because the cell may last have shown a badge of another
    // kind.
    switch (tile.badge.kind) {
    case Kind::duration:
        p.duration->label()->setText(tile.badge.text);
        p.duration->setVisible(true);
        p.upload->setVisible(false);
        break;
    case Kind::progress:
        p.duration->setVisible(false);
        p.upload->setVisible(true);
        p.uploadLabel->setText(tile.badge.text);
        p.uploadBar->setProgress(tile.badge.fraction);
        break;
    case Kind::none:
        p.duration->setVisible(false);
        p.upload->setVisible(false);
        break;
    }

    if (tile.quote)
        p.quote->setText(QStringLiteral("\u201C") + *tile.quote + QStringLiteral("\u201D"));
    else
        p.quote->setText(std::nullopt);
    p.meta->setText(tile.meta);

    p.mark->setVisible(tile.mark.has_value());
    p.mark->label()->setText(tile.mark.value_or(QString()));

    // Three states: no value hides the mark, false shows it switched off, true shows it on.
    p.selection->setVisible(tile.isSelected.has_value());
    p.selection->setOn(tile.isSelected.value_or(false));

    p.play->setVisible(bool(tile.play));
    p.play->setAction(tile.play);

    // Accessibility: one element.
    if (tile.play) {
        // The cell is a single accessibility element, so playing is offered as an action on it.
        // The lambda keeps its own copy of the callback because the tile reference need not
        // outlive this call.
        std::function<void()> action = tile.play;
        setAccessibilityCustomActions({{clipPlayText(), [action] {
                                            action();
                                            return true;
                                        }}});
    } else {
        setAccessibilityCustomActions({});
    }
    // Joins what is there in a fixed order, with the quote bare of its curly marks: detail "Take
    // 2", mark "Best" and quote "Hello" read as "Take 2, Best, Hello".
    QStringList label{tile.meta};
    if (tile.mark)
        label << *tile.mark;
    if (tile.quote)
        label << *tile.quote;
    setAccessibilityLabel(label.join(QStringLiteral(", ")));
    switch (tile.badge.kind) {
    case Kind::duration:
    case Kind::progress:
        setAccessibilityValue(tile.badge.text);
        break;
    case Kind::none:
        setAccessibilityValue({});
        break;
    }
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button;
    if (tile.isSelected.value_or(false))
        traits |= ui::AccessibilityTrait::selected;
    setAccessibilityTraits(traits);
    setNeedsLayout();
}

void PelloraClipCell::layoutSubviews()
{
    if (!parts_)
        return;
    PelloraTileGridCell::layoutSubviews();
    const Parts& p = *parts_;
    // The button's frame is computed from the poster's, so pending layout must finish before mapTo
    // reads a position.
    tile_->column->layoutIfNeeded();
    p.poster->layoutIfNeeded();
    // The play button sits on the poster's bottom-left corner, in the cell.
    const QRectF poster(p.poster->mapTo(this, QPoint(0, 0)), p.poster->size());
    const QSizeF button = ui::fittingSize(p.play, -1);
    ui::setFrame(p.play, QRectF(poster.left() + overlayInset, poster.bottom() - overlayInset - button.height(),
                                button.width(), button.height()));
}

} // namespace PelloraUI

/*
 * Arranges the model chips and the variations control in nested stacks, choosing by measurement
 * one of three folds for the width at hand. foldFor makes that choice both for sizeThatFits, which
 * only measures, and for layoutSubviews, which applies it, so the height reported matches the rows
 * laid out. foldedWidth_ remembers the width last folded for; whatever changes a measured size has
 * to reset it, as show and rescaleVariations do.
 */
#include "YDCreateOverlay/batchviews/SettingsStrip.h"

#include "YDControls/SlidingSegmentedControl.h"
#include "YDCreateOverlay/batchviews/ModelChip.h"
#include "YDCreateOverlay/style/Localized.h"
#include "YDCreateOverlay/style/SheetText.h"
#include "YDCreateOverlay/style/SizedBox.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/StackView.h"

#include <QLocale>

#include <algorithm>

namespace YDCreateOverlay {

namespace {

constexpr double eachSize = 12;
constexpr double eachMaximum = 24;

} // namespace

SettingsStrip::SettingsStrip(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style,
                             QWidget* parent)
    : View(parent), viewModel_(std::move(viewModel)), style_(style), content_(new ui::StackView(this)),
      chips_(new ui::StackView), eachRow_(new ui::StackView),
      each_(wrappingLabel(style.fonts.footnote, style.colors.secondaryText)),
      variations_(new YDControls::SlidingSegmentedControl(style.segmentSkin(true), style.controlFeedback,
                                                          variationTitles(), std::nullopt)),
      variationsBox_(new SizedBox(variations_, {.width = variationsWidth})), spacer_(new ui::View)
{
    setScaledFootnoteFont(each_, style_.fonts.footnote, eachSize, eachMaximum);
    setHeightFollowsWidth();
}

void SettingsStrip::setUp()
{
    setBackgroundColor(style_.colors.surface);
    setCornerRadius(style_.cornerRadius);
    setContinuousCorners(true);

    chips_->setSpacing(chipSpacing);
    chips_->setAlignment(ui::StackView::Alignment::leading);
    // Null until setUp runs, which is why show tests it before moving it.
    chipsEnd_ = new ui::View;
    chips_->addArrangedSubview(chipsEnd_);
    chips_->setFlexibleView(chipsEnd_);

    each_->setText(localized("Each"));
    // The control's own accessibility label says in full what this word means, so the word is not
    // read out separately.
    each_->setIsAccessibilityElement(false);

    variations_->setAccessibilityLabel(localized("Images from each model"));
    variations_->setAccessibilityIdentifier(QStringLiteral("createOverlay.eachVariations"));
    // The control is this strip's: its action cannot outlive it.
    variations_->addAction(ui::ControlEvent::valueChanged, [this] { variationsChanged(); });

    eachRow_->setAxis(ui::StackView::Axis::horizontal);
    eachRow_->addArrangedSubview(each_);
    eachRow_->addArrangedSubview(variationsBox_);
    eachRow_->setSpacing(chipSpacing);
    eachRow_->setAlignment(ui::StackView::Alignment::center);
    eachRow_->setFlexibleView(each_);

    // Chips at the leading side, the variations at the trailing side: the spacer between
    // takes the room the two leave while they share a row.
    content_->addArrangedSubview(chips_);
    content_->addArrangedSubview(spacer_);
    content_->addArrangedSubview(eachRow_);
    content_->setFlexibleView(spacer_);
    content_->setSpacing(0);
    // With no other spacing, this is the one gap between the chips and the variations in either
    // axis; foldFor and sizeThatFits count on exactly that.
    content_->setCustomSpacing(rowSpacing, chips_);
    content_->setAxis(ui::StackView::Axis::horizontal);
    content_->setAlignment(ui::StackView::Alignment::center);

    rescaleVariations();
    ui::registerForTraitChanges(this, ui::Trait::preferredContentSizeCategory,
                                [](QWidget* view, const ui::TraitCollection&) {
                                    static_cast<SettingsStrip*>(view)->rescaleVariations();
                                });
}

double SettingsStrip::variationsControlWidth() const
{
    return ui::scaledValue(variationsWidth, ui::TextStyle::body, traitCollection().preferredContentSizeCategory);
}

// Scales from the base width each time, not from the current one, so repeated text-size changes do
// not add up. The fold is forgotten because the wider or narrower control may need another one at
// the same strip width.
void SettingsStrip::rescaleVariations()
{
    variationsBox_->setSize({.width = variationsControlWidth()});
    foldedWidth_.reset();
    updateGeometry();
    setNeedsLayout();
}

void SettingsStrip::variationsChanged()
{
    // Segments count from 0 and variations from 1: index 2 asks for 3 images. Without a selected
    // segment nothing is sent.
    if (const auto index = variations_->selectedIndex())
        viewModel_->setVariations(*index + 1);
}

void SettingsStrip::show(const std::vector<OverlayModelChoice>& models, const std::vector<QString>& checkedKeys,
                         int variations)
{
    if (models != shownModels_) {
        shownModels_ = models;
        for (ModelChip* chip : chipViews_) {
            // Deletion waits for the event loop, so a chip whose own tap led here is not destroyed
            // while its handler runs; hiding it keeps it out of sight until then.
            chips_->removeArrangedSubview(chip);
            chip->deleteLater();
            chip->hide();
        }
        chipViews_.clear();
        for (const OverlayModelChoice& model : models) {
            auto* chip = new ModelChip(model.name, style_);
            chip->setUp();
            chip->setAccessibilityIdentifier(QStringLiteral("createOverlay.chip.") + model.key);
            // The chip is this strip's: its action cannot outlive it.
            chip->setPrimaryAction([this, key = model.key] { viewModel_->toggleBatchModel(key); });
            chips_->addArrangedSubview(chip);
            chipViews_.push_back(chip);
        }
        // The new chips were added behind the end view, so it is moved back to last place. No
        // spacing after the last chip, because chipsWidth counts gaps between chips only.
        if (chipsEnd_) {
            chips_->removeArrangedSubview(chipsEnd_);
            chips_->addArrangedSubview(chipsEnd_);
            chips_->setFlexibleView(chipsEnd_);
            if (!chipViews_.empty())
                chips_->setCustomSpacing(0, chipViews_.back());
        }
        foldedWidth_.reset();
        updateGeometry();
        setNeedsLayout();
    }
    // Runs on every call, since the checks can change while the model list stays the same.
    const std::size_t count = std::min(shownModels_.size(), chipViews_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool checked = std::find(checkedKeys.begin(), checkedKeys.end(), shownModels_[i].key) != checkedKeys.end();
        chipViews_[i]->setChecked(checked);
    }
    variations_->select(variations - 1, true);
}

// Chips 50, 60 and 40 wide need 150 + 2 x 6 = 162. The count becomes an int before 1 is taken off,
// so no chips gives -1, raised to 0, instead of wrapping round.
double SettingsStrip::chipsWidth() const
{
    double width = 0;
    for (ModelChip* chip : chipViews_)
        width += chip->sizeThatFits(QSizeF()).width();
    return width + chipSpacing * std::max(0, int(chipViews_.size()) - 1);
}

// Uses natural widths, so the answer does not depend on the chips' present axis. With chips
// needing 162 and a variations row of 150, all share a row from 162 + 8 + 150 + 12 = 332 up; from
// 174 the chips still form a row above the variations; below that they stack. allInRow implies
// chipsInRow.
SettingsStrip::Fold SettingsStrip::foldFor(double width) const
{
    const double available = width - 2 * inset;
    const double chips = chipsWidth();
    const double eachWidth = ui::fittingSize(eachRow_, -1).width();
    return Fold{.chipsInRow = chips <= available, .allInRow = chips + rowSpacing + eachWidth <= available};
}

void SettingsStrip::applyFold(const Fold& fold)
{
    const auto chipsAxis = fold.chipsInRow ? ui::StackView::Axis::horizontal : ui::StackView::Axis::vertical;
    if (chips_->axis() != chipsAxis)
        chips_->setAxis(chipsAxis);
    const auto contentAxis = fold.allInRow ? ui::StackView::Axis::horizontal : ui::StackView::Axis::vertical;
    // Alignment and spacer follow the content axis alone, so they are already right when it is
    // unchanged; setUp starts from the matching horizontal, centred state.
    if (content_->axis() == contentAxis)
        return;
    content_->setAxis(contentAxis);
    content_->setAlignment(fold.allInRow ? ui::StackView::Alignment::center : ui::StackView::Alignment::leading);
    spacer_->setVisible(fold.allInRow);
}

QSizeF SettingsStrip::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : ui::fittingSize(content_, -1).width() + 2 * inset;
    const double available = width - 2 * inset;
    if (available <= 0)
        return QSizeF(width, 2 * inset);
    // Adds up the heights by hand for the fold this width would get, leaving the stacks untouched.
    // For three chips 30 high and a variations row of 32: one row gives 32 + 12 = 44, two rows 30
    // + 8 + 32 + 12 = 82, stacked chips 90 + 12 + 8 + 32 + 12 = 154.
    const Fold fold = foldFor(width);
    double chipsHeight = 0;
    for (ModelChip* chip : chipViews_) {
        const double chipHeight = chip->sizeThatFits(QSizeF()).height();
        chipsHeight = fold.chipsInRow ? std::max(chipsHeight, chipHeight) : chipsHeight + chipHeight;
    }
    if (!fold.chipsInRow && !chipViews_.empty())
        chipsHeight += chipSpacing * double(chipViews_.size() - 1);
    const double eachHeight = ui::fittingSize(eachRow_, -1).height();
    const double contentHeight = fold.allInRow ? std::max(chipsHeight, eachHeight)
                                               : chipsHeight + (chipViews_.empty() ? 0 : rowSpacing) + eachHeight;
    return QSizeF(width, contentHeight + 2 * inset);
}

void SettingsStrip::layoutSubviews()
{
    const double available = width() - 2 * inset;
    // An empty foldedWidth_ differs from every width, so a reset forces a new fold even when the
    // strip kept its size.
    if (available > 0 && foldedWidth_ != double(width())) {
        foldedWidth_ = width();
        applyFold(foldFor(width()));
    }
    ui::setFrame(content_, QRectF(inset, inset, std::max(0.0, available), std::max(0.0, height() - 2.0 * inset)));
}

} // namespace YDCreateOverlay

/*
 * Builds the scripts block of the earnings screen once and afterwards only refills it. `show`
 * takes a content value, skips it when equal to the last, fills the lead card and hands the rest
 * to `showTiles`. Heights come from `fitted`, one cached measurement that `sizeThatFits`,
 * `tileRowFrame` and `layoutSubviews` share and that must be reset whenever text or text size
 * changes. The tile row is a sibling of the section once there is a parent, so `placeTileRow`
 * keeps its frame and visibility in step by hand, and the hit testing adds the row's area back.
 */
#include "Pellora/earnings/model/EarningsScriptsSection.h"

#include "Pellora/earnings/model/EarningsScriptTile.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/tokens/PelloraTheming.h"

#include <QEvent>
#include <QPointer>

#include <cmath>

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

namespace {

// Relies on the size categories being ordered from small to large, so one comparison covers
// `accessibilityMedium` and everything above it.
bool isAccessibilitySize(const QWidget* view)
{
    return ui::traitCollection(view).preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
}

// The stack is made without a parent; whoever receives it has to place it in a view, which then
// owns it.
ui::StackView* column(double spacing)
{
    auto* stack = new ui::StackView;
    stack->setAxis(ui::StackView::Axis::vertical);
    stack->setSpacing(spacing);
    return stack;
}

} // namespace

EarningsScriptsSection::Tile EarningsScriptsSection::Tile::forScript(const EarningsScripts::Script& script,
                                                                     const PelloraCore::Affiliate& affiliate,
                                                                     const std::optional<QString>& city)
{
    // The values go in before the text is cut, because the marks tell `opening` which full stops
    // belong to a value: with the city "St. Louis", the stop after "St" lies inside a mark and
    // does not end the sentence.
    const auto filled =
        EarningsScripts::fill(script.script, city, affiliate.code(), affiliate.referredFirstMonthBonusPercent());
    // A tile shows plain text, so only the text of the quoted opening is kept and its marks are
    // dropped.
    return {.id = script.id,
            .length = EarningsWording::lengthTag(script.category, script.seconds),
            .lengthLabel = EarningsWording::lengthSpoken(script.category, script.seconds),
            .title = script.title,
            .opening = EarningsScripts::opening(filled, 1).quoted().text};
}

// `metrics_` is declared before the other members, so `rowGap_` can be read from it here. `card_`
// starts as null because it needs the finished content column, which is put together in the body.
EarningsScriptsSection::EarningsScriptsSection(const PelloraUI::ComponentTheme& theme, Actions actions)
    : theme_(theme),
      actions_(std::move(actions)),
      header_(new PelloraLabel(theme, PelloraType::Style::cardTitle, &ColorTokens::textPrimary)),
      seeAllButton_(new PelloraButton(theme, EarningsWording::seeAllAction(), std::nullopt, PelloraButton::Treatment::text,
                                      PelloraButton::Size::small, {})),
      headerRow_(new ui::StackView),
      pill_(new EarningsPill(theme, EarningsPill::Tone::accent, QLocale().toUpper(EarningsWording::weeksPickLabel()))),
      length_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      titleLabel_(new PelloraLabel(theme, PelloraType::Style::cardTitle, &ColorTokens::textPrimary)),
      script_(new PelloraLabel(theme, PelloraType::Style::spokenSmall, &ColorTokens::textPrimary)),
      readButton_(new PelloraButton(theme, EarningsWording::readItAction(), std::nullopt,
                                    PelloraButton::Treatment::secondary, PelloraButton::Size::regular, {})),
      recordButton_(new PelloraButton(theme, EarningsWording::recordItAction(), std::nullopt,
                                      PelloraButton::Treatment::primary, PelloraButton::Size::regular, {})),
      buttons_(new ui::StackView),
      card_(nullptr),
      tiles_(new ui::StackView),
      tileRow_(new ui::ScrollView),
      stack_(column(8)),
      rowGap_(metrics_.rowGap)
{
    setAccessibilityIdentifier(QStringLiteral("earnings.scripts"));

    header_->setText(EarningsWording::scriptsToRecordTitle());
    header_->setAccessibilityTraits(header_->accessibilityTraits() | ui::AccessibilityTrait::header);
    seeAllButton_->setAccessibilityIdentifier(QStringLiteral("earnings.scripts.seeAll"));
    // The actions are optional: calling an empty `std::function` would throw, so each handler
    // tests its own first.
    seeAllButton_->setAction([this] {
        if (actions_.seeAll)
            actions_.seeAll();
    });
    headerRow_->setAxis(ui::StackView::Axis::horizontal);
    headerRow_->setAlignment(ui::StackView::Alignment::center);
    headerRow_->setSpacing(8);
    headerRow_->setLayoutMargins({0, 4, 0, 0});
    headerRow_->addArrangedSubview(header_);
    headerRow_->addArrangedSubview(seeAllButton_);
    headerRow_->setFlexibleView(header_);

    auto* pillRow = new ui::StackView;
    pillRow->setAxis(ui::StackView::Axis::horizontal);
    pillRow->setAlignment(ui::StackView::Alignment::center);
    pillRow->setSpacing(8);
    pillRow->addArrangedSubview(pill_);
    pillRow->addArrangedSubview(length_);
    pillRow->setFlexibleView(length_);

    titleLabel_->setAccessibilityTraits(titleLabel_->accessibilityTraits() | ui::AccessibilityTrait::header);
    script_->setNumberOfLines(3);
    script_->setAccessibilityIdentifier(QStringLiteral("earnings.scripts.pick.script"));

    // Both act on the lead shown when pressed; before any content they do nothing.
    readButton_->setAccessibilityIdentifier(QStringLiteral("earnings.scripts.pick.read"));
    readButton_->setAction([this] {
        if (lead_ && actions_.open)
            actions_.open(lead_->id);
    });
    recordButton_->setAccessibilityIdentifier(QStringLiteral("earnings.scripts.pick.record"));
    recordButton_->setAction([this] {
        if (lead_ && actions_.record)
            actions_.record(lead_->id);
    });
    buttons_->setSpacing(8);
    buttons_->setDistribution(ui::StackView::Distribution::fillEqually);
    buttons_->addArrangedSubview(readButton_);
    buttons_->addArrangedSubview(recordButton_);

    auto* content = column(12);
    content->addArrangedSubview(pillRow);
    content->setCustomSpacing(4, pillRow);
    content->addArrangedSubview(titleLabel_);
    content->addArrangedSubview(script_);
    content->addArrangedSubview(buttons_);
    card_ = new PelloraUI::PelloraCardView(theme, PelloraUI::PelloraCardView::Style::plain, content,
                                           PelloraUI::PelloraCardView::standardInsets());
    card_->setAccessibilityIdentifier(QStringLiteral("earnings.scripts.pick"));

    stack_->setParent(this);
    stack_->addArrangedSubview(headerRow_);
    stack_->addArrangedSubview(card_);

    // The tiles sit in the scroll view's content, not in the section, so `stack_` never counts
    // their height; `fitted` measures them separately.
    tiles_->setAxis(ui::StackView::Axis::horizontal);
    tiles_->setSpacing(8);
    tiles_->setParent(tileRow_->contentView());
    tileRow_->setShowsHorizontalScrollIndicator(false);
    tileRow_->setShowsVerticalScrollIndicator(false);
    tileRow_->setAccessibilityIdentifier(QStringLiteral("earnings.scripts.tiles"));
    // The row reaches past the section's sides, so it lives in the section's parent
    // (widgets clip to their parent); until there is one, in the section.
    tileRow_->setParent(this);
    tileRow_->hide();

    // Called once by hand so that the axes are right before the first layout; later changes of
    // text size run the same step.
    applyTextSize();
    PelloraUI::followTextSize(this, [this] { applyTextSize(); });
}

// When the row has moved to the section's parent, Qt would not delete it along with the section,
// so it is deleted here. If it is still a child, Qt does that itself. If the parent deleted the
// row first, the `QPointer` is already null.
EarningsScriptsSection::~EarningsScriptsSection()
{
    if (tileRow_ && tileRow_->parentWidget() != this)
        delete tileRow_;
}

std::vector<EarningsScriptTile*> EarningsScriptsSection::tileViews() const
{
    // Read from the arranged views on every call instead of being kept in a second list, so it
    // cannot disagree with what is laid out.
    std::vector<EarningsScriptTile*> views;
    for (QWidget* view : tiles_->arrangedSubviews())
        if (auto* tile = dynamic_cast<EarningsScriptTile*>(view))
            views.push_back(tile);
    return views;
}

void EarningsScriptsSection::show(const Content& content)
{
    // A redraw with the scripts as shown leaves the section and its layout alone.
    if (shown_ == content)
        return;
    shown_ = content;
    // Must be dropped before the next layout, which would otherwise use the heights of the old
    // text.
    fitted_.reset();
    lead_ = content.lead;
    seeAllButton_->setTitle(EarningsWording::seeAllCount(content.count));
    pill_->setVisible(content.lead.isPick);
    length_->setText(content.lead.length);
    length_->setAccessibilityLabel(content.lead.lengthLabel);
    titleLabel_->setText(content.lead.title);
    // The marks count UTF-8 bytes while the label wants UTF-16 positions. In “Zoë” with its curly
    // quotes, the mark covers bytes 3 to 7 but positions 1 to 4, since the opening quote takes
    // three bytes and "ë" two.
    script_->setValue(PelloraUI::PelloraText(content.lead.script.text, content.lead.script.markRanges()));
    showTiles(content.others);
    for (auto* stack : {headerRow_, buttons_})
        stack->setNeedsLayout();
    card_->setNeedsLayout();
    stack_->setNeedsLayout();
    setNeedsLayout();
    updateGeometry();
}

void EarningsScriptsSection::showTiles(const std::vector<Tile>& tiles)
{
    // Gap and visibility are settled before the early return below, so they are right even when
    // the tiles stay the same. While the section itself is hidden the row stays hidden too, and
    // the later `Show` event reveals it through `placeTileRow`.
    rowGap_ = tiles.empty() ? 0 : metrics_.rowGap;
    tileRow_->setVisible(!tiles.empty() && isVisible());
    std::vector<Tile> shown;
    for (auto* view : tileViews())
        shown.push_back(view->tile());
    // The same tiles keep their views and the row keeps its scroll position.
    if (shown == tiles)
        return;
    // Loops over a copy, since removing a view changes the stack's own list. The old tiles leave
    // the stack at once, so `tileViews` no longer counts them, but are deleted later: a tile's own
    // press may have led to this call and still be running.
    for (QWidget* view : std::vector<QWidget*>(tiles_->arrangedSubviews())) {
        tiles_->removeArrangedSubview(view);
        view->hide();
        view->deleteLater();
    }
    for (const auto& tile : tiles) {
        // The handler outlives the `tiles` argument, so it keeps its own copy of the id.
        const QString id = tile.id;
        auto* view = new EarningsScriptTile(theme_, tile, [this, id] {
            if (actions_.open)
                actions_.open(id);
        });
        view->setFixedWidth(int(metrics_.tileWidth));
        tiles_->addArrangedSubview(view);
        // Qt does not show a child that is added to an already visible parent, so each new tile
        // has to be shown explicitly.
        view->show();
    }
    tileRow_->setContentOffset(QPointF(0, 0));
}

void EarningsScriptsSection::applyTextSize()
{
    // The heights depend on the text size as much as on the content. The axes set below change
    // them as well.
    fitted_.reset();
    const bool large = isAccessibilitySize(this);
    buttons_->setAxis(large ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal);
    // At the largest sizes the title takes the whole width and "See all" goes under it.
    headerRow_->setAxis(large ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal);
    headerRow_->setAlignment(large ? ui::StackView::Alignment::leading : ui::StackView::Alignment::center);
    headerRow_->setNeedsLayout();
    buttons_->setNeedsLayout();
    setNeedsLayout();
    updateGeometry();
}

// Holds one width at a time; asking for another measures again and overwrites it. The returned
// reference points into that cache, so use it before a call with a different width or a reset.
const EarningsScriptsSection::Fitted& EarningsScriptsSection::fitted(double width) const
{
    // Measured once per content, text size and width: the screen asks on every layout,
    // and moving the section asks again for the tile row's place.
    if (!fitted_ || fitted_->width != width) {
        double tallest = 0;
        // All tiles share the height of the tallest one, rounded up; without tiles it stays 0.
        for (auto* view : tileViews())
            tallest = std::max(tallest, view->sizeThatFits(QSizeF(metrics_.tileWidth, -1)).height());
        fitted_ = Fitted{width, stack_->sizeThatFits(QSizeF(width, -1)).height(), std::ceil(tallest)};
    }
    return *fitted_;
}

QSizeF EarningsScriptsSection::sizeThatFits(const QSizeF& size) const
{
    // A width of zero or less means the caller sets no limit, and 360 is used instead.
    const double width = size.width() > 0 ? size.width() : 360;
    const Fitted& measured = fitted(width);
    // With a stack of 240.5, a gap of 12 and tiles of 118 the sum is 370.5, reported as 371.
    double height = measured.stack;
    if (!tileViews().empty())
        height += rowGap_ + measured.tileRow;
    return QSizeF(width, std::ceil(height));
}

QRectF EarningsScriptsSection::tileRowFrame() const
{
    // For a section 360 wide, with the same stack of 240.5 and gap of 12, the row starts at x -16
    // and y 252.5 and is 392 wide.
    const Fitted& measured = fitted(width());
    return QRectF(-metrics_.rowOverhang, measured.stack + rowGap_, width() + 2 * metrics_.rowOverhang, measured.tileRow);
}

void EarningsScriptsSection::layoutSubviews()
{
    const double stackHeight = fitted(width()).stack;
    ui::setFrame(stack_, QRectF(0, 0, width(), stackHeight));
    placeTileRow();
}

void EarningsScriptsSection::placeTileRow()
{
    if (!tileRow_)
        return;
    // Follows the section to whichever parent it has now. Qt hides a widget when its parent
    // changes, which is one reason the visibility is set again at the end.
    if (QWidget* parent = parentWidget(); parent && tileRow_->parentWidget() != parent) {
        tileRow_->setParent(parent);
        tileRow_->raise();
    } else if (!parent && tileRow_->parentWidget() != this) {
        tileRow_->setParent(this);
    }
    // The frame is in the section's coordinates; in the parent it has to move by the section's
    // position. With the section at x 20, the row starts at 20 - 16 = 4.
    QRectF frame = tileRowFrame();
    if (tileRow_->parentWidget() != this)
        frame.translate(pos());
    ui::setFrame(tileRow_, frame);
    // The tiles start in line with the card and end 16 points before the row's end.
    const auto count = double(tileViews().size());
    // Three tiles take 3 * 210 + 2 * 8 = 646 points, and the content is then 678 wide. The test
    // for zero avoids a width of -8.
    const double tilesWidth = count > 0 ? count * metrics_.tileWidth + (count - 1) * tiles_->spacing() : 0;
    ui::setFrame(tiles_, QRectF(metrics_.rowOverhang, 0, tilesWidth, frame.height()));
    for (auto* view : tileViews())
        view->setFixedWidth(int(metrics_.tileWidth));
    tileRow_->setContentSize(QSizeF(tilesWidth + 2 * metrics_.rowOverhang, frame.height()));
    // As a sibling, the row is not hidden together with the section, so its visibility is copied
    // here.
    tileRow_->setVisible(isVisible() && !tileViews().empty());
}

bool EarningsScriptsSection::event(QEvent* event)
{
    // The base class handles the event first; the row is placed afterwards from the section's new
    // state.
    const bool handled = ui::View::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        placeTileRow();
        break;
    default:
        break;
    }
    return handled;
}

bool EarningsScriptsSection::pointInside(const QPointF& point) const
{
    // The base test knows only the section's own bounds; the overhang on both sides counts only
    // while the row is visible.
    return ui::View::pointInside(point) || (tileRow_ && tileRow_->isVisible() && tileRowFrame().contains(point));
}

QWidget* EarningsScriptsSection::hitTest(const QPointF& point)
{
    // A press on the part of the row past the section's sides still reaches its tile.
    if (tileRow_ && tileRow_->isVisible() && tileRowFrame().contains(point)) {
        // Turns the point into the row's coordinates: (-6, 300) with the row at (-16, 252.5)
        // becomes (10, 47.5). If the row finds nothing there, the section's normal search goes on.
        const QPointF inRow = point - tileRowFrame().topLeft();
        if (QWidget* hit = tileRow_->hitTest(inRow))
            return hit;
    }
    return ui::View::hitTest(point);
}

} // namespace Pellora

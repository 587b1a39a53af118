/*
 * Builds the find-originals and matched screens and lays them out by hand. Layout is height for
 * width: a container measures its children through heightAt() and widthOf(), and its
 * sizeThatFits() and layoutSubviews() use the same measures, so the height it asks for matches the
 * frames it sets. The controllers stack a mark, texts, an optional list and a button row in a
 * RelinkColumn, which RelinkLayout::install() wraps in margins. Views belong to their Qt parents,
 * and buttons call copies of the controller's actions. The matched screen keeps one view and swaps
 * the content inside it.
 */
#include "Pellora/relink/RelinkScreens.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSpinner.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "platform/format/ShownNames.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScrollView.h"

#include <QCoreApplication>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace Pellora {

namespace {

using PelloraUI::ColorKey;
using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;
using YDDesignSystem::ColorTokens;
using YDDesignSystem::ComponentTheme;

QString screenText(const char* text) { return QCoreApplication::translate("Pellora", text); }

// Keys, not colours: they are resolved against the theme's colours when a binding runs, so the
// views follow a theme change.
const ColorKey readyWash = ColorKey::kit(QStringLiteral("pellora.readyWash"));
const ColorKey onReadyWash = ColorKey::kit(QStringLiteral("pellora.onReadyWash"));
const ColorKey holdingWash = ColorKey::kit(QStringLiteral("pellora.holdingWash"));
const ColorKey onHoldingWash = ColorKey::kit(QStringLiteral("pellora.onHoldingWash"));
const ColorKey tint = ColorKey::kit(QStringLiteral("pellora.tint"));

double heightAt(const QWidget* widget, double width)
{
    if (const auto* view = dynamic_cast<const ui::View*>(widget))
        return std::ceil(view->sizeThatFits(QSizeF(width, 100000)).height());
    return widget->sizeHint().height();
}

double widthOf(const QWidget* widget)
{
    // A view that takes whatever width it is offered tells its own by its size hint.
    if (const auto* view = dynamic_cast<const ui::View*>(widget)) {
        // A view that hands back the offered width, as ButtonRow does, answers 100000 here and
        // falls through to its size hint; a label 63.4 wide gives 64.
        const double offered = view->sizeThatFits(QSizeF(100000, 100000)).width();
        if (offered < 99999)
            return std::ceil(offered);
    }
    return widget->sizeHint().width();
}

// Made without a parent: whatever container receives the label must adopt it, and that parent then
// deletes it.
PelloraLabel* label(const ComponentTheme& theme, PelloraType::Style style, ColorKey color, const QString& text,
                    int lines = 0)
{
    auto* made = new PelloraLabel(theme, style, color);
    made->setText(text);
    made->setNumberOfLines(lines);
    return made;
}

PelloraLabel* heading(const ComponentTheme& theme, const QString& text)
{
    PelloraLabel* made = label(theme, PelloraType::Style::cardTitle, &ColorTokens::textPrimary, text);
    // Added to the traits the label already has, which a plain assignment would lose.
    made->setAccessibilityTraits(made->accessibilityTraits() | ui::AccessibilityTrait::header);
    return made;
}

PelloraButton* button(const ComponentTheme& theme, const QString& title, PelloraButton::Treatment treatment,
                      std::function<void()> action)
{
    return new PelloraButton(theme, title, std::nullopt, treatment, PelloraButton::Size::small, std::move(action));
}

// A button's title stays on one line.
double buttonWidth(const QWidget* button) { return std::max<double>(button->sizeHint().width(), widthOf(button)); }

// Buttons side by side at the trailing edge, 8 points apart.
class ButtonRow : public ui::View {
public:
    explicit ButtonRow(std::vector<QWidget*> buttons) : buttons_(std::move(buttons))
    {
        for (QWidget* each : buttons_)
            each->setParent(this);
    }
    // As tall as the tallest button, and layoutSubviews() stretches the others to that height. The
    // row takes the full width it is offered.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        double height = 0;
        for (QWidget* each : buttons_)
            height = std::max(height, heightAt(each, buttonWidth(each)));
        return QSizeF(size.width(), height);
    }

protected:
    void layoutSubviews() override
    {
        double x = QWidget::width();
        // Placed from the last button backwards, so the last one in the list ends at the trailing
        // edge. In a row 400 wide, buttons of 100 and 80 land at x = 212 and x = 320.
        for (auto each = buttons_.rbegin(); each != buttons_.rend(); ++each) {
            const double w = buttonWidth(*each);
            x -= w;
            ui::setFrame(*each, QRectF(x, 0, w, QWidget::height()));
            x -= 8;
        }
    }

private:
    std::vector<QWidget*> buttons_;
};

// Two texts one above the other, `gap` apart, taking the width.
class TextStack : public ui::View {
public:
    TextStack(QWidget* top, QWidget* below, double gap) : top_(top), below_(below), gap_(gap)
    {
        top_->setParent(this);
        if (below_)
            below_->setParent(this);
    }
    // Without a lower text the gap is left out too, so the stack is exactly as tall as its top
    // text.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        double height = heightAt(top_, size.width());
        if (below_)
            height += gap_ + heightAt(below_, size.width());
        return QSizeF(size.width(), height);
    }

protected:
    void layoutSubviews() override
    {
        const double w = QWidget::width();
        const double topHeight = heightAt(top_, w);
        ui::setFrame(top_, QRectF(0, 0, w, topHeight));
        if (below_)
            ui::setFrame(below_, QRectF(0, topHeight + gap_, w, heightAt(below_, w)));
    }

private:
    QWidget* top_;
    QWidget* below_;
    double gap_;
};

// A view inset from the leading and trailing edges.
class Inset : public ui::View {
public:
    Inset(QWidget* view, double distance) : view_(view), distance_(distance) { view_->setParent(this); }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // Measured at the width the view will really get, since text may wrap sooner there: 348
        // with a distance of 4 leaves 340.
        return QSizeF(size.width(), heightAt(view_, size.width() - 2 * distance_));
    }

protected:
    void layoutSubviews() override
    {
        ui::setFrame(view_, QRectF(distance_, 0, QWidget::width() - 2 * distance_, QWidget::height()));
    }

private:
    QWidget* view_;
    double distance_;
};

// A screen's root: its column inset 26 points from the top and sides, 20 from the bottom.
class ScreenRoot : public ui::View {
public:
    explicit ScreenRoot(RelinkColumn* column) : column_(column) { column_->setParent(this); }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // A screen 400 wide leaves its column 400 - 2 * 26 = 348, and the column is measured at
        // that width before the margins are added to its height.
        const double inner = size.width() - 2 * RelinkLayout::side;
        return QSizeF(size.width(), RelinkLayout::top + heightAt(column_, inner) + RelinkLayout::bottom);
    }

protected:
    void layoutSubviews() override
    {
        const double inner = QWidget::width() - 2 * RelinkLayout::side;
        // The column gets its own fitting height, not the root's, so spare height stays below the
        // buttons.
        ui::setFrame(column_, QRectF(RelinkLayout::side, RelinkLayout::top, inner, heightAt(column_, inner)));
    }

private:
    RelinkColumn* column_;
};

// The rows, with a one-point separator between neighbours, in a rounded list that
// scrolls past its maximum height.
class RowsList : public ui::View {
public:
    // Items and separators must already be children of the scroll view's content view; just the
    // scroll view is adopted here. There must be one separator fewer than there are items, because
    // layout takes one before each item after the first.
    RowsList(ui::ScrollView* scroll, std::vector<QWidget*> items, std::vector<QWidget*> separators)
        : scroll_(scroll), items_(std::move(items)), separators_(std::move(separators))
    {
        scroll_->setParent(this);
        setCornerRadius(10);
        setContinuousCorners(true);
    }
    // Three rows of 42 with two separators make 128. This is the unlimited height: sizeThatFits()
    // caps it, while layoutSubviews() gives it to the scroll view as the distance to scroll.
    double contentHeight(double width) const
    {
        double height = 0;
        for (QWidget* item : items_)
            height += heightAt(item, width);
        return height + double(separators_.size());
    }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        return QSizeF(size.width(), std::min(contentHeight(size.width()), MatchedViewController::listMaximumHeight));
    }

protected:
    void layoutSubviews() override
    {
        const double w = QWidget::width();
        ui::setFrame(scroll_, QRectF(0, 0, w, QWidget::height()));
        const double total = contentHeight(w);
        scroll_->setContentSize(QSizeF(w, total));
        // Widget sizes are whole numbers, so the height is rounded up to keep the end of the last
        // row inside the content view.
        scroll_->contentView()->resize(int(w), int(std::ceil(total)));
        double y = 0;
        std::size_t separator = 0;
        for (std::size_t index = 0; index < items_.size(); ++index) {
            // With rows of 42 the separators fall at y = 42 and 85, and the rows at 0, 43 and 86.
            if (index > 0) {
                ui::setFrame(separators_[separator++], QRectF(0, y, w, 1));
                y += 1;
            }
            const double h = heightAt(items_[index], w);
            ui::setFrame(items_[index], QRectF(0, y, w, h));
            y += h;
        }
    }

private:
    ui::ScrollView* scroll_;
    std::vector<QWidget*> items_;
    std::vector<QWidget*> separators_;
};

// The "2 more found" line: 44 points in, at least 40 high.
class MoreFound : public ui::View {
public:
    explicit MoreFound(QWidget* text) : text_(text) { text_->setParent(this); }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // The 58 is the 44 before the text plus 14 after it, and 12 is the room above and below
        // together. Text 16 high gives 28, raised to 40; text 34 high gives 46.
        return QSizeF(size.width(), std::max(40.0, heightAt(text_, size.width() - 58) + 12));
    }

protected:
    void layoutSubviews() override
    {
        const double w = QWidget::width() - 58;
        const double h = heightAt(text_, w);
        ui::setFrame(text_, QRectF(44, (QWidget::height() - h) / 2, w, h));
    }

private:
    QWidget* text_;
};

// The matched screen's own view: it keeps the current content at its width and is as
// tall as that content.
class ContentHolder : public ui::View {
public:
    // The first child not explicitly hidden. During a swap the old content still exists, hidden
    // and waiting for deletion, and must be passed over. Testing isVisible() instead would find
    // nothing until the window is on screen, and the screen has to be measured before that.
    QWidget* content() const
    {
        for (QObject* child : children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden())
                return widget;
        return nullptr;
    }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        const QWidget* shown = content();
        // With no content the view asks for no height.
        return QSizeF(size.width(), shown ? heightAt(shown, size.width()) : 0);
    }

protected:
    void layoutSubviews() override
    {
        if (QWidget* shown = content())
            ui::setFrame(shown, QRectF(0, 0, QWidget::width(), heightAt(shown, QWidget::width())));
    }
};

} // namespace

// MARK: Mark

RelinkMarkView::RelinkMarkView(ComponentTheme theme, ColorKey wash) : theme_(std::move(theme)), wash_(std::move(wash))
{
    setCornerRadius(12);
    setContinuousCorners(true);
}

void RelinkMarkView::showEvent(QShowEvent* event)
{
    ui::View::showEvent(event);
    // Bound once, when first on screen.
    if (!subscription_)
        subscription_ = theme_.bindToView<RelinkMarkView>(this, [wash = wash_](RelinkMarkView* view,
                                                                               const YDDesignSystem::ThemeState& state) {
            view->setBackgroundColor(wash(state.colors));
        });
}

void RelinkMarkView::layoutSubviews()
{
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            // A child keeps its own size and is centred: a symbol of 24 in a square of 44 sits at
            // 10, 10.
            const QSize size = widget->sizeHint();
            ui::setFrame(widget, QRectF((QWidget::width() - size.width()) / 2.0, (QWidget::height() - size.height()) / 2.0,
                                        size.width(), size.height()));
        }
}

// MARK: Column

void RelinkColumn::add(QWidget* view, Placement placement)
{
    // The order of the calls is the order from top to bottom, and gapAfter() treats the last view
    // added as the buttons.
    view->setParent(this);
    items_.push_back({view, placement});
}

// Position decides the gap, not placement. Of four items, the first two are followed by
// columnSpacing, the third by gapAboveButtons and the last by nothing.
double RelinkColumn::gapAfter(std::size_t index) const
{
    // Written as an addition because the size is unsigned: size() - 1 would wrap round for an
    // empty column.
    if (index + 1 >= items_.size())
        return 0;
    return items_.size() >= 2 && index + 2 == items_.size() ? RelinkLayout::gapAboveButtons : RelinkLayout::columnSpacing;
}

double RelinkColumn::heightOf(const Item& item, double width) const
{
    // The slot has a fixed height whatever stands in it, so the heading does not move when the
    // spinner gives way to a mark.
    return item.placement == Placement::leadingSlot ? RelinkLayout::markSide : heightAt(item.view, width);
}

QSizeF RelinkColumn::sizeThatFits(const QSizeF& size) const
{
    double height = 0;
    for (std::size_t index = 0; index < items_.size(); ++index)
        height += heightOf(items_[index], size.width()) + gapAfter(index);
    return QSizeF(size.width(), height);
}

void RelinkColumn::layoutSubviews()
{
    const double w = QWidget::width();
    double y = 0;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const Item& item = items_[index];
        const double h = heightOf(item, w);
        // The slot is a square at the leading edge; other placements take the full width. A
        // trailing row is aligned by ButtonRow itself, not here.
        if (item.placement == Placement::leadingSlot)
            ui::setFrame(item.view, QRectF(0, y, RelinkLayout::markSide, RelinkLayout::markSide));
        else
            ui::setFrame(item.view, QRectF(0, y, w, h));
        y += h + gapAfter(index);
    }
}

ui::View* RelinkLayout::install(RelinkColumn* column, QWidget* parent)
{
    // The root adopts the column, so the caller has just the root to place or delete. The parent
    // may be null, for a root that is handed to a controller as its view.
    auto* root = new ScreenRoot(column);
    if (parent)
        root->setParent(parent);
    return root;
}

// Gives other code the same rounded height the layouts here use.
double fittingHeight(QWidget* view, double width) { return heightAt(view, width); }

// MARK: Row

MatchedRowView::MatchedRowView(ComponentTheme theme, MatchedRow row, std::function<void()> find)
    : theme_(std::move(theme)), row_(std::move(row)), find_(std::move(find))
{
    // The row's kind decides which parts exist: a reason if it has a problem, a detail if it has
    // one, the 720p tag unless the file was found, and "Find…" for three kinds. Parts left out
    // stay null, and the layout takes no room for them.
    const bool found = row_.kind.kind == MatchedRow::Kind::Case::found;
    symbol_ = new PelloraUI::PelloraSymbolView(theme_, found ? PelloraUI::PelloraSymbol::check : PelloraUI::PelloraSymbol::warning,
                                               PelloraUI::PelloraSymbolSize::small, found ? onReadyWash : onHoldingWash, this);
    name_ = label(theme_, PelloraType::Style::callout, &ColorTokens::textPrimary, format::shownName(row_.name), 1);
    name_->setParent(this);
    if (const auto problem = row_.kind.problem()) {
        reason_ = label(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary, *problem);
        reason_->setParent(this);
    }
    // Kept to one line because it stands at its own width on the trailing side, whereas the reason
    // sits under the name and may wrap.
    if (const auto detail = row_.kind.detail()) {
        detail_ = label(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary, *detail, 1);
        detail_->setParent(this);
    }
    if (!found) {
        auto* tagText = label(theme_, PelloraType::Style::captionStrong, onHoldingWash, QStringLiteral("720p"), 1);
        auto* tag = new ui::View(this);
        // The text has to be a child of the tag: rowFrames() and layoutSubviews() reach it through
        // findChild(), and its frame is in the tag's coordinates.
        tagText->setParent(tag);
        tag->setCornerRadius(6);
        tag->setContinuousCorners(true);
        subscriptions_.push_back(theme_.bindToView<ui::View>(tag, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
            view->setBackgroundColor(holdingWash(state.colors));
        }));
        tag_ = tag;
    }
    using Case = MatchedRow::Kind::Case;
    if (row_.kind.kind == Case::onDrive || row_.kind.kind == Case::notInFolder || row_.kind.kind == Case::notThisTake) {
        // Capturing `this` works because the button is the row's child and is destroyed with it.
        auto* findButton = button(theme_, screenText("Find…"), PelloraButton::Treatment::secondary, [this] {
            if (find_)
                find_();
        });
        // Several rows can show the same "Find…", so the spoken label adds the file's name.
        findButton->setAccessibilityLabel(screenText("Find %1").arg(format::shownName(row_.name)));
        findButton->setParent(this);
        findButton_ = findButton;
    }
    // Read as two elements: the texts as one (on the name), then "Find…".
    setIsAccessibilityElement(false);
    auto* nameView = static_cast<ui::View*>(name_);
    nameView->setIsAccessibilityElement(true);
    nameView->setAccessibilityLabel(textLabel());
    // textLabel() already speaks for these parts, so they would be read twice if left exposed. The
    // cast gives null for a part that was not made, which skips it.
    for (QWidget* part : {reason_, detail_, tag_})
        if (auto* view = dynamic_cast<ui::View*>(part))
            view->setAccessibilityElementsHidden(true);
    if (tag_)
        static_cast<ui::View*>(tag_)->setIsAccessibilityElement(false);
}

// Joins what the row says into one phrase, such as "beach.mov, <problem>, 720p". A problem takes
// the place of the detail here, even if both are drawn. A change to the parts in the constructor
// needs a matching change here.
QString MatchedRowView::textLabel() const
{
    QStringList parts{format::shownName(row_.name)};
    if (const auto problem = row_.kind.problem())
        parts << *problem;
    else if (const auto detail = row_.kind.detail())
        parts << *detail;
    if (row_.kind.kind != MatchedRow::Kind::Case::found)
        parts << QStringLiteral("720p");
    return parts.join(QStringLiteral(", "));
}

namespace {

// Frames of absent parts stay empty. tagText is relative to the tag, the others to the row.
struct RowFrames {
    QRectF symbol, name, reason, detail, tag, tagText, find;
    double height = 0;
};

// The one calculation behind both measuring and layout, so a row's height cannot disagree with its
// frames. Trailing parts are placed first, from the edge inwards: Find, the tag, then the detail.
// The row's height follows from the texts and the button, and the parts are centred on its middle
// at the end.
RowFrames rowFrames(const QWidget* symbol, const QWidget* name, const QWidget* reason, const QWidget* detail,
                    const QWidget* tag, const QWidget* find, double width)
{
    RowFrames frames;
    const double gap = 12;
    double trailing = width - 14;
    // Claims width at the trailing side and leaves a gap before the next part; an absent part
    // claims neither. In a row 348 wide, a button of 60 starts at 348 - 14 - 60 = 274 and the next
    // part ends at 262. The y and height are filled in later by centre(), once the row's height is
    // known.
    const auto placeTrailing = [&](const QWidget* view, QRectF& frame, double w) {
        if (!view)
            return;
        trailing -= w;
        frame = QRectF(trailing, 0, w, 0);
        trailing -= gap;
    };
    if (find)
        placeTrailing(find, frames.find, widthOf(find));
    QSizeF tagTextSize;
    if (tag) {
        const QWidget* text = tag->findChild<QWidget*>();
        tagTextSize = QSizeF(widthOf(text), heightAt(text, widthOf(text)));
        // The 14 is 7 points on either side of the text, so text 28 wide makes a tag of 42. The
        // matching 3 above and below are the 6 added to the height further down.
        placeTrailing(tag, frames.tag, tagTextSize.width() + 14);
        frames.tagText = QRectF(7, 3, tagTextSize.width(), tagTextSize.height());
    }
    if (detail)
        placeTrailing(detail, frames.detail, widthOf(detail));
    const QSize symbolSize = symbol->sizeHint();
    const double textX = 14 + symbolSize.width() + gap;
    const double textWidth = std::max(0.0, trailing + gap - textX);
    const double nameHeight = heightAt(name, textWidth);
    const double reasonHeight = reason ? heightAt(reason, textWidth) : 0;
    const double textHeight = nameHeight + (reason ? 1 + reasonHeight : 0);
    double contentHeight = textHeight;
    // The button can be taller than the texts, and the row must then grow to hold it.
    if (find)
        contentHeight = std::max(contentHeight, heightAt(find, frames.find.width()));
    // A name of 18 and a reason of 16 with 1 between them make 35; adding 12 gives 47, raised to
    // the minimum of 52. A reason of 32 makes 51 and the row 63.
    frames.height = std::max(reason ? 52.0 : 42.0, contentHeight + 12);
    const double mid = frames.height / 2;
    frames.symbol = QRectF(14, mid - symbolSize.height() / 2.0, symbolSize.width(), symbolSize.height());
    // Name and reason are centred as one block. In a row of 52 with 35 of text, the name starts at
    // 8.5 and the reason at 27.5.
    frames.name = QRectF(textX, mid - textHeight / 2, textWidth, nameHeight);
    if (reason)
        frames.reason = QRectF(textX, frames.name.bottom() + 1, textWidth, reasonHeight);
    // Keeps the x and width set by placeTrailing() and fills in the vertical part.
    const auto centre = [&](QRectF& frame, double h) { frame = QRectF(frame.x(), mid - h / 2, frame.width(), h); };
    if (detail)
        centre(frames.detail, heightAt(detail, frames.detail.width()));
    if (tag)
        centre(frames.tag, tagTextSize.height() + 6);
    if (find)
        centre(frames.find, heightAt(find, frames.find.width()));
    return frames;
}

} // namespace

QSizeF MatchedRowView::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), rowFrames(symbol_, name_, reason_, detail_, tag_, findButton_, size.width()).height);
}

void MatchedRowView::layoutSubviews()
{
    // Worked out again from the actual width, since the row may be given another width than it was
    // last measured at.
    const RowFrames frames = rowFrames(symbol_, name_, reason_, detail_, tag_, findButton_, QWidget::width());
    ui::setFrame(symbol_, frames.symbol);
    ui::setFrame(name_, frames.name);
    if (reason_)
        ui::setFrame(reason_, frames.reason);
    if (detail_)
        ui::setFrame(detail_, frames.detail);
    if (tag_) {
        ui::setFrame(tag_, frames.tag);
        ui::setFrame(tag_->findChild<QWidget*>(), frames.tagText);
    }
    if (findButton_)
        ui::setFrame(findButton_, frames.find);
}

// MARK: Find originals screen

FindOriginalsViewController::FindOriginalsViewController(ComponentTheme theme, RelinkPromptBody body, Actions actions)
    : theme_(std::move(theme)), body_(std::move(body)), actions_(std::move(actions))
{
}

void FindOriginalsViewController::viewDidLoad()
{
    auto* mark = new RelinkMarkView(theme_, &ColorTokens::accentMuted);
    // The mark is its parent, which owns and centres it, so the pointer need not be kept.
    new PelloraUI::PelloraSymbolView(theme_, PelloraUI::PelloraSymbol::folder, PelloraUI::PelloraSymbolSize::large, tint, mark);
    const QString title = screenText("Export at full quality");
    auto* column = new RelinkColumn;
    column->add(mark, RelinkColumn::Placement::leadingSlot);
    column->add(heading(theme_, title));
    column->add(label(theme_, PelloraType::Style::body, &ColorTokens::textSecondary, text(body_)));
    // The buttons capture this copy instead of the controller, so a click does not depend on the
    // controller's lifetime. An action left empty makes its button do nothing.
    Actions actions = actions_;
    column->add(new ButtonRow({button(theme_, screenText("Export at 720p"), PelloraButton::Treatment::text,
                                      [actions] { if (actions.exportAt720) actions.exportAt720(); }),
                               button(theme_, screenText("Choose Folder…"), PelloraButton::Treatment::primary,
                                      [actions] { if (actions.chooseFolder) actions.chooseFolder(); })}),
                RelinkColumn::Placement::trailingRow);
    ui::View* root = RelinkLayout::install(column);
    root->setAccessibilityLabel(title);
    setView(root);
}

// MARK: Matched screen

MatchedViewController::MatchedViewController(ComponentTheme theme, Shown shown, Actions actions)
    : theme_(std::move(theme)), shown_(std::move(shown)), actions_(std::move(actions))
{
}

// Equal content is ignored, because a rebuild would throw away the list with its scroll position
// and announce the screen again. Before the view is loaded the value is just stored, and
// viewDidLoad() renders it.
void MatchedViewController::setShown(Shown shown)
{
    if (shown == shown_)
        return;
    shown_ = std::move(shown);
    if (isViewLoaded())
        render();
}

void MatchedViewController::viewDidLoad()
{
    // The holder has to be in place first, since render() puts its content into view().
    setView(new ContentHolder);
    render();
}

void MatchedViewController::render()
{
    if (column_) {
        // Hidden at once so that ContentHolder passes it over, but deleted from the event loop: if
        // a click on one of its buttons led here, that button's handler must be able to return
        // first.
        column_->hide();
        column_->deleteLater();
    }
    // The old bindings hold plain pointers to the old list and its separators, so they go before
    // those views do. It must also come before matchedColumn(), which adds the new bindings to the
    // same vector.
    subscriptions_.clear();
    // A match wins over scanning if both are set; with neither, the looking screen gets an empty
    // folder name.
    RelinkColumn* column = shown_.matched ? matchedColumn(*shown_.matched) : lookingColumn(shown_.scanning.value_or(QString()));
    auto* screen = dynamic_cast<ui::View*>(view());
    // The screen is named by its heading, so a reader announces the new title.
    screen->setAccessibilityLabel(column->accessibilityLabel());
    ui::View* root = RelinkLayout::install(column);
    // The controller's view stays; the new content replaces the old inside it.
    root->setParent(view());
    // Qt keeps a child hidden when it is added to a parent already on screen, and ContentHolder
    // would then find no content to lay out.
    root->show();
    column_ = root;
    // Announced just when the screen is on show, so building it before presentation says nothing.
    if (view()->window() && view()->isVisible())
        ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, view());
    static_cast<ui::View*>(view())->setNeedsLayout();
}

RelinkColumn* MatchedViewController::lookingColumn(const QString& folderName)
{
    auto* column = new RelinkColumn;
    auto* spinner = new PelloraUI::PelloraSpinner(theme_, PelloraUI::PelloraSpinner::Size::regular);
    // The spinner takes the slot that the mark fills on the matched screen.
    column->add(spinner, RelinkColumn::Placement::leadingSlot);
    const QString title = screenText("Looking in “%1”…").arg(format::shownName(folderName));
    column->add(heading(theme_, title));
    Actions actions = actions_;
    column->add(new ButtonRow({button(theme_, screenText("Cancel"), PelloraButton::Treatment::secondary,
                                      [actions] { if (actions.cancelScan) actions.cancelScan(); })}),
                RelinkColumn::Placement::trailingRow);
    // render() reads this label from the column to name the whole screen.
    column->setAccessibilityLabel(title);
    return column;
}

RelinkColumn* MatchedViewController::matchedColumn(const MatchedSummary& summary)
{
    auto* column = new RelinkColumn;
    // Finding a single file is enough for the ready look and an Export button. With none found,
    // the mark warns and the main button offers another folder.
    const bool anyFound = summary.found > 0;
    auto* mark = new RelinkMarkView(theme_, anyFound ? readyWash : holdingWash);
    new PelloraUI::PelloraSymbolView(theme_, anyFound ? PelloraUI::PelloraSymbol::check : PelloraUI::PelloraSymbol::warning,
                                     PelloraUI::PelloraSymbolSize::large, anyFound ? onReadyWash : onHoldingWash, mark);
    column->add(mark, RelinkColumn::Placement::leadingSlot);
    // Stacked as one column item, which puts 6 points between title and detail instead of the
    // column's own spacing.
    column->add(new TextStack(heading(theme_, summary.title()),
                              label(theme_, PelloraType::Style::body, &ColorTokens::textSecondary, summary.detail()), 6));
    Actions actions = actions_;
    list_ = nullptr;
    if (!summary.rows.empty()) {
        std::vector<QWidget*> items;
        std::vector<QWidget*> separators;
        auto* scroll = new ui::ScrollView;
        // Adds a separator before an item unless it is the first, which gives RowsList the count
        // it relies on. Both are children of the content view, so they scroll together.
        const auto addItem = [&](QWidget* item) {
            if (!items.empty()) {
                auto* separator = new ui::View(scroll->contentView());
                separators.push_back(separator);
            }
            item->setParent(scroll->contentView());
            items.push_back(item);
        };
        // The id is copied into the closure, since the summary it comes from can be replaced while
        // the row is still on screen.
        for (const MatchedRow& row : summary.rows)
            addItem(new MatchedRowView(theme_, row, [actions, id = row.clipId] { if (actions.find) actions.find(id); }));
        if (summary.moreFound > 0)
            addItem(new MoreFound(label(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary,
                                        MatchedSummary::moreFoundText(summary.moreFound))));
        auto* list = new RowsList(scroll, items, separators);
        // One binding colours the list and its separators together. It copies the vector of
        // pointers, because the local one ends with this function.
        subscriptions_.push_back(theme_.bindToView<ui::View>(list, [separators](ui::View* view, const YDDesignSystem::ThemeState& state) {
            view->setBackgroundColor(state.colors.surfaceBg);
            for (QWidget* separator : separators)
                static_cast<ui::View*>(separator)->setBackgroundColor(state.colors.border);
        }));
        column->add(list);
        // Refers to the scroll view inside the rounded list, not to the list itself.
        list_ = scroll;
    }
    column->add(new Inset(label(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary,
                                screenText("Matched by size, length and a fingerprint of each file.")), 4));
    if (summary.stoppedEarly)
        column->add(new Inset(label(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary,
                                    MatchedSummary::stoppedEarlyText()), 4));
    std::vector<QWidget*> buttons;
    // The primary button comes last in both cases, which ButtonRow places at the trailing edge.
    if (anyFound) {
        buttons = {button(theme_, screenText("Choose Another Folder"), PelloraButton::Treatment::secondary,
                          [actions] { if (actions.chooseAnotherFolder) actions.chooseAnotherFolder(); }),
                   button(theme_, screenText("Export"), PelloraButton::Treatment::primary,
                          [actions] { if (actions.export_) actions.export_(); })};
    } else {
        buttons = {button(theme_, screenText("Export at 720p"), PelloraButton::Treatment::text,
                          [actions] { if (actions.exportAt720) actions.exportAt720(); }),
                   button(theme_, screenText("Choose Another Folder"), PelloraButton::Treatment::primary,
                          [actions] { if (actions.chooseAnotherFolder) actions.chooseAnotherFolder(); })};
    }
    // Has to be the last view added: the column puts its wider gap before whatever comes last.
    column->add(new ButtonRow(buttons), RelinkColumn::Placement::trailingRow);
    column->setAccessibilityLabel(summary.title());
    return column;
}

} // namespace Pellora

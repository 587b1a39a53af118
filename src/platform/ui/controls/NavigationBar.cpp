/*
 * Lays out and paints a bar of items around a title. setContent turns bar items into views,
 * applyAppearance hands them the fonts and tint of the appearance in use, and layoutSubviews
 * places them and records where the leading ones end and the trailing ones begin. The title's box
 * is computed from those two edges, so it is right only after a layout. Drawing and titleFrame
 * share the same measuring helpers, which keeps the reported box on the painted text.
 */
#include "platform/ui/controls/NavigationBar.h"

#include "platform/ui/TabOrder.h"
#include "platform/ui/SheetPresentationController.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/controls/TintColor.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <algorithm>
#include <cmath>
#include <QFontMetricsF>
#include <QPainter>

namespace ui {

namespace {

TextAttributes defaultAttributes(double size, QFont::Weight weight)
{
    return TextAttributes{systemFont(size, weight), SystemColor::label(), 0};
}

NavigationBarAppearance defaultAppearance()
{
    NavigationBarAppearance appearance;
    appearance.title = defaultAttributes(17, QFont::DemiBold);
    appearance.largeTitle = defaultAttributes(32, QFont::Bold);
    appearance.buttonAppearance.normal = {systemFont(17, QFont::Normal), SystemColor::systemBlue(), 0};
    appearance.backButtonAppearance = appearance.buttonAppearance;
    appearance.doneButtonAppearance = {BarButtonItem::Style::done, {systemFont(17, QFont::DemiBold), SystemColor::systemBlue(), 0}};
    return appearance;
}

// A kern of 0 leaves the font's own letter spacing alone. Measuring and drawing both go through
// here; a width taken without the kern would not match the painted text.
QFont withKern(QFont font, double kern)
{
    if (kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

constexpr double imageTitleGap = 4;

} // namespace

// MARK: Item button

BarItemButton::BarItemButton(std::shared_ptr<BarButtonItem> item, QWidget* parent)
    : ButtonControl(parent), item_(std::move(item))
{
    attributes_ = defaultAttributes(17, QFont::Normal);
    tint_ = SystemColor::systemBlue();
    // The action is looked up at the time of the press, so an item whose primaryAction is set or
    // replaced later needs no new button.
    setPrimaryAction([this] {
        if (item_->primaryAction)
            item_->primaryAction();
    });
    setAccessibilityIdentifier(item_->accessibilityIdentifier);
    setEnabled(item_->isEnabled);
}

// An item's own tintColor wins over the bar's. The tint colours the image only; the title is
// painted in the attributes' foreground colour.
void BarItemButton::setLook(const TextAttributes& attributes, const Color& tint)
{
    attributes_ = attributes;
    tint_ = item_->tintColor.value_or(tint);
    update();
}

// Width is the image in logical units, the gap and the title, plus ring room on both sides, and
// never under 44. A 24-pixel image at ratio 2 counts 12: alone it gives 20, raised to 44; on the
// back button with a 40-wide title it gives 12 + 4 + 40 + 8 = 64.
QSizeF BarItemButton::sizeThatFits(const QSizeF&) const
{
    double width = 0;
    if (!item_->image.isNull())
        width += item_->image.width() / item_->image.devicePixelRatio();
    // An image alone stands for the item unless the item is the back button (both).
    const bool showsTitle = item_->image.isNull() || objectName() == QStringLiteral("ui.navigationBar.back");
    if (showsTitle && !item_->title.isEmpty())
        width += (width > 0 ? imageTitleGap : 0)
                 + QFontMetricsF(withKern(attributes_.font, attributes_.kern)).horizontalAdvance(item_->title);
    return QSizeF(std::max(width + 2 * ringRoom, 44.0), 44);
}

void BarItemButton::draw(QPainter& painter)
{
    // Multiplied into the painter's opacity rather than set, so a bar that is itself being faded
    // keeps its fade.
    if (!isEnabled())
        painter.setOpacity(painter.opacity() * disabledOpacity);
    const QColor color = (isHighlighted() ? tint_.withAlphaComponent(0.5) : tint_).qColor(traitCollection());
    double x = ringRoom;
    if (!item_->image.isNull()) {
        const QSizeF size = QSizeF(item_->image.size()) / item_->image.devicePixelRatio();
        painter.drawImage(QRectF(QPointF(x, (height() - size.height()) / 2), size), tintedMask(item_->image, color));
        x += size.width() + imageTitleGap;
    }
    // Must stay the same test as in sizeThatFits, or the title would be painted without room
    // measured for it.
    const bool showsTitle = item_->image.isNull() || objectName() == QStringLiteral("ui.navigationBar.back");
    if (showsTitle && !item_->title.isEmpty()) {
        painter.setFont(withKern(attributes_.font, attributes_.kern));
        const Color text = isHighlighted() ? attributes_.foregroundColor.withAlphaComponent(0.5)
                                           : attributes_.foregroundColor;
        painter.setPen(text.qColor(traitCollection()));
        painter.drawText(QRectF(x, 0, std::max(0.0, width() - x - ringRoom), height()), Qt::AlignVCenter | Qt::AlignLeft,
                         item_->title);
    }
}

// MARK: Bar

void NavigationBar::refreshItemStates()
{
    // Covers only buttons the bar made: custom views and the back button are not in made_. The
    // comparison avoids repainting buttons whose state has not changed.
    for (const QPointer<BarItemButton>& button : made_)
        if (button && button->isEnabled() != button->item()->isEnabled) {
            button->setEnabled(button->item()->isEnabled);
            button->update();
        }
}

NavigationBar::NavigationBar(QWidget* parent) : View(parent)
{
    setObjectName(QStringLiteral("ui.navigationBar"));
    // A navigation's focus goes past the bar to the screen under it (its back button would
    // undo the navigation on Return).
    setArrivalChrome(this);
    standard_ = compact_ = defaultAppearance();
    scrollEdge_ = defaultAppearance();
    scrollEdge_.configureWithTransparentBackground();
    auto backItem = std::make_shared<BarButtonItem>();
    backItem->title = QStringLiteral("Back");
    // onBack is read when the button is pressed, so it may be assigned after the bar is
    // constructed.
    backItem->primaryAction = [this] {
        if (onBack)
            onBack();
    };
    back_ = new BarItemButton(backItem, this);
    back_->setObjectName(QStringLiteral("ui.navigationBar.back"));
    // Stays hidden until setContent asks for it.
    back_->hide();
    applyAppearance();
}

void NavigationBar::setPrefersLargeTitles(bool prefers)
{
    largeTitles_ = prefers;
    setNeedsLayout();
    update();
}

double NavigationBar::preferredHeight() const { return itemRowHeight() + (largeTitles_ ? largeTitleRowHeight() : 0); }

namespace {

// A row holds its text with this much above and below once the text outgrows it: clear
// of the grabber of a sheet the bar heads.
constexpr double rowTextMargin = SheetPresentationController::grabberPillBottom + 2;

// The row grows only when the text needs it: with a least of 52, a text height that fits with its
// two margins keeps 52, and a taller one gets its height plus both margins, rounded up to a whole
// unit.
double rowFor(const TextAttributes& text, double least)
{
    return std::max(least, std::ceil(QFontMetricsF(withKern(text.font, text.kern)).height() + 2 * rowTextMargin));
}

} // namespace

double NavigationBar::itemRowHeight() const { return rowFor(currentAppearance().title, rowHeight); }

double NavigationBar::largeTitleRowHeight() const { return rowFor(currentAppearance().largeTitle, largeTitleHeight); }

void NavigationBar::setStandardAppearance(const NavigationBarAppearance& appearance)
{
    standard_ = appearance;
    applyAppearance();
}

void NavigationBar::setCompactAppearance(const NavigationBarAppearance& appearance) { compact_ = appearance; }

void NavigationBar::setScrollEdgeAppearance(const NavigationBarAppearance& appearance)
{
    scrollEdge_ = appearance;
    applyAppearance();
}

Color NavigationBar::tintColor() const { return tint_ ? *tint_ : ui::tintColor(this); }

void NavigationBar::setTintColor(const Color& tint)
{
    tint_ = tint;
    applyAppearance();
}

void NavigationBar::tintColorDidChange()
{
    // An inherited tint matters only while the bar has none of its own, and an unchanged one needs
    // no new layout or repaint.
    if (!tint_ && !(ui::tintColor(this) == appliedTint_))
        applyAppearance();
}

void NavigationBar::setAtScrollEdge(bool atEdge)
{
    if (atEdge == atScrollEdge_)
        return;
    atScrollEdge_ = atEdge;
    applyAppearance();
}

void NavigationBar::setContent(const QString& title, bool showsBack, std::shared_ptr<BarButtonItem> left,
                               std::vector<std::shared_ptr<BarButtonItem>> right)
{
    title_ = title;
    // Buttons from the previous content belong to the bar and are deleted here. The QPointers to
    // them in left_ and right_ then read null, so the hiding below reaches only custom views,
    // which are kept because their items still hold them.
    for (const QPointer<BarItemButton>& button : made_)
        delete button.data();
    made_.clear();
    for (const QPointer<QWidget>& view : right_)
        if (view)
            view->hide();
    if (left_)
        left_->hide();
    right_.clear();
    left_ = left ? viewFor(left) : nullptr;
    for (const auto& item : right)
        right_.emplace_back(viewFor(item));
    // A left item takes the back button's place even when showsBack is true.
    back_->setVisible(showsBack && !left_);
    // Runs after viewFor has filled made_, since new buttons get their fonts and tint here.
    applyAppearance();
    setNeedsLayout();
    update();
}

QWidget* NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item)
{
    QWidget* view = item->customView;
    if (!view) {
        auto* button = new BarItemButton(item, this);
        // Recorded so that the next setContent deletes it; a custom view is left out and so is
        // never deleted by the bar.
        made_.emplace_back(button);
        view = button;
    }
    addSubview(this, view);
    return view;
}

void NavigationBar::applyAppearance()
{
    const NavigationBarAppearance& look = currentAppearance();
    const Color tint = tintColor();
    // Remembered for tintColorDidChange to compare against.
    appliedTint_ = tint;
    auto backItem = back_->item();
    // The image is written into the back item itself, because BarItemButton measures and paints
    // from its item.
    backItem->image = look.backIndicatorImage;
    back_->setLook(look.backButtonAppearance.normal, tint);
    for (const QPointer<BarItemButton>& button : made_)
        if (button)
            button->setLook(button->item()->style == BarButtonItem::Style::done ? look.doneButtonAppearance.normal
                                                                                 : look.buttonAppearance.normal,
                            tint);
    setNeedsLayout();
    update();
}

// Works inwards from both edges. In a bar 400 wide, a 44-wide left item spans 16 to 60. Of two
// 44-wide right items the first in the list is outermost, at 340 to 384, and the second lies at
// 288 to 332.
void NavigationBar::layoutSubviews()
{
    const double tall = itemRowHeight();
    const QSizeF row(width(), tall);
    auto place = [&](QWidget* view, double x, bool fromRight) {
        // A View is asked for its fitting size; another widget keeps its current size, or takes
        // its size hint when that is empty.
        QSizeF size = QSizeF(view->size());
        if (auto* kitView = dynamic_cast<View*>(view))
            size = kitView->sizeThatFits(row);
        if (size.isEmpty())
            size = QSizeF(view->sizeHint());
        // Capped at the row, so a tall custom view cannot reach into the large title below.
        size.setHeight(std::min(size.height(), tall));
        const double left = fromRight ? x - size.width() : x;
        setFrame(view, QRectF(left, (tall - size.height()) / 2, size.width(), size.height()));
        return size.width();
    };
    double leading = sideInset + leadingInset_;
    if (left_)
        leading += place(left_, leading, false);
    else if (back_->isVisible())
        leading += place(back_, leading, false);
    double trailing = width() - sideInset;
    for (const QPointer<QWidget>& view : right_)
        if (view)
            trailing -= place(view, trailing, true) + itemSpacing;
    leadingEnd_ = leading;
    // The loop takes off a spacing after the last item too; adding it back makes this the item's
    // left edge (280 + 8 = 288 above). Without right items nothing was taken off.
    trailingStart_ = trailing + (right_.empty() ? 0 : itemSpacing);
    update();
}

void NavigationBar::setLeadingInset(double inset)
{
    if (leadingInset_ == inset)
        return;
    leadingInset_ = inset;
    setNeedsLayout();
}

// The centred box reaches equally far to both sides, limited by the nearer item. With width 400,
// leadingEnd_ 90 and trailingStart_ 384, half is min(104, 102, 176) = 102, so the box is 204 wide.
QRectF NavigationBar::titleRow() const
{
    constexpr double reserved = 96;
    const double middle = width() / 2.0;
    const double half = std::max(0.0, std::min({middle - reserved, middle - leadingEnd_ - itemSpacing,
                                                trailingStart_ - itemSpacing - middle}));
    const QRectF centred(middle - half, 0, 2 * half, itemRowHeight());
    // A title too wide for the middle moves aside into the room the bar's items leave (a
    // sheet's Cancel with nothing across from it), as little as it must, before it is cut.
    const NavigationBarAppearance& look = currentAppearance();
    // Rounding up and adding 1 leaves slack, so a title that fits is not elided over a fraction of
    // a unit.
    const double needed = std::ceil(QFontMetricsF(withKern(look.title.font, look.title.kern)).horizontalAdvance(title_)) + 1;
    const double from = leadingEnd_ + itemSpacing, to = trailingStart_ - itemSpacing;
    if (needed <= centred.width() || to - from <= centred.width())
        return centred;
    const double wide = std::min(needed, to - from);
    // In the same bar the free room runs from 98 to 376. A title needing 250 would start at 75 if
    // centred and is moved to 98. The clamp's bounds stay in order because wide is never more than
    // the room.
    return QRectF(std::clamp(middle - wide / 2, from, to - wide), 0, wide, itemRowHeight());
}

QRectF NavigationBar::titleFrame() const
{
    if (title_.isEmpty())
        return {};
    const NavigationBarAppearance& look = currentAppearance();
    if (largeTitles_) {
        const QFontMetricsF metrics(withKern(look.largeTitle.font, look.largeTitle.kern));
        // The large title is not elided when drawn, so its box is simply cut at the side insets.
        const double textWidth = std::min(metrics.horizontalAdvance(title_), std::max(0.0, width() - 2 * sideInset));
        return QRectF(sideInset, itemRowHeight() + (largeTitleRowHeight() - metrics.height()) / 2, textWidth,
                      metrics.height());
    }
    const QFontMetricsF metrics(withKern(look.title.font, look.title.kern));
    const QRectF row = titleRow();
    // Measures the elided text, so a shortened title reports the width that is really painted.
    const double textWidth = metrics.horizontalAdvance(metrics.elidedText(title_, Qt::ElideRight, row.width()));
    return QRectF(row.center().x() - textWidth / 2, (row.height() - metrics.height()) / 2, textWidth, metrics.height());
}

void NavigationBar::draw(QPainter& painter)
{
    const NavigationBarAppearance& look = currentAppearance();
    const TraitCollection traits = traitCollection();
    // A transparent background fills nothing, leaving whatever lies behind the bar visible.
    if (look.background == NavigationBarAppearance::Background::defaultBackground) {
        painter.fillRect(rect(), SystemColor::systemBackground().qColor(traits));
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), SystemColor::separator().qColor(traits));
    }
    // The small title stays in the row unless a large title shows.
    if (!largeTitles_ || title_.isEmpty()) {
        painter.setFont(withKern(look.title.font, look.title.kern));
        painter.setPen(look.title.foregroundColor.qColor(traits));
        const QRectF row = titleRow();
        // Elides with the painter's font, so the font has to be set before this.
        painter.drawText(row, Qt::AlignCenter, QFontMetricsF(painter.font()).elidedText(title_, Qt::ElideRight, row.width()));
    } else {
        painter.setFont(withKern(look.largeTitle.font, look.largeTitle.kern));
        painter.setPen(look.largeTitle.foregroundColor.qColor(traits));
        painter.drawText(QRectF(sideInset, itemRowHeight(), width() - 2 * sideInset, largeTitleRowHeight()),
                         Qt::AlignVCenter | Qt::AlignLeft, title_);
    }
}

} // namespace ui

#include "PelloraUI/controls/PelloraIconButton.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/WatchedViews.h"
#include "platform/ui/Window.h"

#include <QKeyEvent>
#include <QMoveEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace PelloraUI {

namespace {

constexpr double roundInset = 8.5;
constexpr double roundMinimum = 34;
constexpr double badgeCornerInset = 3;
// The glass disc: the dark material's look, a translucent near-black.
const QColor glassFill(18, 18, 22, 150);

} // namespace

PelloraIconButton::PelloraIconButton(const ComponentTheme& theme, Style style, PelloraSymbol symbol, QString label,
                                     std::function<void()> action)
    : theme_(theme), style_(style), symbol_(symbol), colors_(theme.state().colors)
{
    setAccessibilityLabel(label);
    setAction(std::move(action));
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

PelloraIconButton::PelloraIconButton(const ComponentTheme& theme, PelloraSymbol symbol, QString label,
                                     std::vector<PelloraMenuItem> menu)
    : PelloraIconButton(theme, Style::round, symbol, std::move(label), {})
{
    menu_ = std::move(menu);
}

PelloraGlyph PelloraIconButton::glyph(Style style, PelloraSymbol symbol)
{
    if (style != Style::plain) {
        switch (symbol) {
        case PelloraSymbol::account:
            return {PelloraIcon::personFill};
        case PelloraSymbol::search:
            return {PelloraIcon::searchFill};
        case PelloraSymbol::tag:
            return {PelloraIcon::tagFill};
        default:
            break;
        }
    }
    return PelloraSymbols::glyph(symbol);
}

double PelloraIconButton::symbolPointSize() const
{
    const double base = style_ == Style::plain ? 20 : 17;
    return std::round(ui::scaledValue(base, ui::TextStyle::body, traitCollection().preferredContentSizeCategory));
}

void PelloraIconButton::setSymbol(PelloraSymbol symbol)
{
    symbol_ = symbol;
    applyLook();
}

void PelloraIconButton::setFill(ColorKey fill)
{
    fill_ = std::move(fill);
    applyLook();
}

void PelloraIconButton::setCount(int count)
{
    if (count == count_)
        return;
    count_ = count;
    if (!badge_)
        badge_ = new PelloraCountBadge(theme_, this);
    badge_->setCount(count);
    showBadge();
    setNeedsLayout();
    placeBadge();
}

void PelloraIconButton::showBadge()
{
    // The badge lives outside the button, so the button's own hidden state (or a hidden
    // view between them) does not reach it: a hidden button shows no badge.
    if (!badge_)
        return;
    QWidget* host = badge_->parentWidget();
    const bool shown = host == this ? !isHidden() : host && isVisibleTo(host);
    badge_->setVisible(count_ >= 1 && shown);
}

void PelloraIconButton::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    const QColor foreground =
        (style_ == Style::glass ? colors_.textOnDark : PelloraColors::tint(colors_)).qColor(traits);
    image_ = tinted(PelloraGlyphs::image(glyph(style_, symbol_), symbolPointSize(), devicePixelRatioF()), foreground);
    background_ = style_ == Style::round ? fill_(colors_).qColor(traits)
        : style_ == Style::glass         ? glassFill
                                         : QColor(Qt::transparent);
    if (style_ == Style::round)
        YDDesignSystem::applyShadow(*this, PelloraElevation::card(colors_), traits);
    updateGeometry();
    setNeedsLayout();
    update();
}

void PelloraIconButton::setAction(std::function<void()> action)
{
    // A tap runs the primary action; a button with a menu opens it instead.
    setPrimaryAction([this, action = std::move(action)] {
        if (!menu_.empty()) {
            showMenu();
            return;
        }
        if (action)
            action();
    });
}

void PelloraIconButton::showMenu()
{
    delete openMenu_;
    openMenu_ = new QMenu(this);
    for (const PelloraMenuItem& item : menu_) {
        QAction* entry = openMenu_->addAction(item.title);
        if (item.symbol)
            entry->setIcon(QIcon(QPixmap::fromImage(tinted(PelloraSymbols::menuImage(*item.symbol),
                                                           palette().color(QPalette::Text)))));
        QObject::connect(entry, &QAction::triggered, openMenu_, [handler = item.handler] {
            if (handler)
                handler();
        });
    }
    openMenu_->popup(mapToGlobal(QPoint(0, height())));
}

QSize PelloraIconButton::sizeHint() const
{
    const double symbol = symbolPointSize();
    if (style_ == Style::plain) {
        const double side = std::max(PelloraLayout::minimumTouch.width(), symbol);
        return QSize(int(side), int(side));
    }
    const double side = std::max(roundMinimum, std::ceil(symbol + 2 * roundInset));
    return QSize(int(side), int(side));
}

void PelloraIconButton::stateDidChange()
{
    PelloraPressable::stateDidChange();
    applyPressLook(false);
}

void PelloraIconButton::layoutSubviews()
{
    placeBadge();
    if (style_ == Style::round) {
        ui::Shadow shadow = layerShadow();
        QPainterPath oval;
        oval.addEllipse(bounds());
        shadow.path = oval;
        setLayerShadow(shadow);
    }
}

void PelloraIconButton::placeBadge()
{
    if (!badge_ || count_ <= 0)
        return;
    // The badge straddles the top-right corner, beyond the button's bounds: it lives in
    // the nearest ancestor that holds it whole (children are clipped to their parent; a
    // row of controls is often no taller than its buttons), over the button.
    const QSize size = badge_->sizeHint();
    const QPointF corner(width() - badgeCornerInset, badgeCornerInset);
    const QPointF half(size.width() / 2.0, size.height() / 2.0);
    QWidget* host = parentWidget() ? parentWidget() : static_cast<QWidget*>(this);
    while (host != this && !host->isWindow() && host->parentWidget()
           && !QRectF(host->rect()).contains(QRectF(mapTo(host, corner) - half, QSizeF(size))))
        host = host->parentWidget();
    watchBetween(host);
    if (badge_->parentWidget() != host)
        badge_->setParent(host);
    showBadge();
    // Where even the window cannot hold it at the corner (a button at the window's edge,
    // the badge grown with the text size), it moves in just far enough to show whole,
    // below the window's menu bar, which lies over it.
    QRectF frame(mapTo(host, corner) - half, QSizeF(size));
    const auto* window = dynamic_cast<const ui::Window*>(host);
    const QRectF room(host == this ? QRectF() : window ? QRectF(window->contentRect()) : QRectF(host->rect()));
    if (!room.isEmpty() && !room.contains(frame)) {
        const double dx = std::max(room.left() - frame.left(), std::min(0.0, room.right() - frame.right()));
        const double dy = std::max(room.top() - frame.top(), std::min(0.0, room.bottom() - frame.bottom()));
        frame.translate(dx, dy);
    }
    ui::setFrame(badge_, frame);
    badge_->raise();
}

void PelloraIconButton::watchBetween(QWidget* host)
{
    std::vector<QPointer<QWidget>> between;
    if (host != this)
        for (QWidget* view = parentWidget(); view && view != host; view = view->parentWidget())
            between.emplace_back(view);
    ui::watchViews(this, between_, std::move(between));
}

bool PelloraIconButton::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
        placeBadge();
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        showBadge();
        break;
    default:
        break;
    }
    return PelloraPressable::eventFilter(watched, event);
}

void PelloraIconButton::moveEvent(QMoveEvent* event)
{
    PelloraPressable::moveEvent(event);
    placeBadge();
}

bool PelloraIconButton::event(QEvent* event)
{
    const bool handled = PelloraPressable::event(event);
    if (event->type() == QEvent::ParentChange)
        placeBadge();
    else if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        showBadge();
    return handled;
}

PelloraIconButton::~PelloraIconButton()
{
    // A badge that moved into the parent goes with the button.
    if (badge_ && badge_->parentWidget() != this)
        delete badge_;
}

void PelloraIconButton::draw(QPainter& painter)
{
    if (background_.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(background_);
        painter.drawEllipse(bounds());
    }
    if (image_.isNull())
        return;
    const QSizeF side = QSizeF(image_.size()) / image_.devicePixelRatio();
    painter.drawImage(QRectF(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), side), image_);
}

} // namespace PelloraUI

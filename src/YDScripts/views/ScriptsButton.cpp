#include "YDScripts/views/ScriptsButton.h"

#include "platform/ui/Spinner.h"
#include "platform/ui/SystemSymbols.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace YDScripts {

namespace {

// The activity indicator: three quarters of a ring, turning once every 0.9 s.
ui::SpinnerStyle spinnerStyle()
{
    ui::SpinnerStyle style;
    style.side = ScriptsButton::spinnerSide;
    style.lineWidth = 2;
    style.ringInset = 2;
    style.arcStartDegrees = 0;
    style.arcSpanDegrees = 270;
    style.turnSeconds = 0.9;
    return style;
}

} // namespace

ScriptsButton::ScriptsButton() : ScriptsButton(Configuration{}) {}

ScriptsButton::ScriptsButton(Configuration configuration)
    : configuration_(std::move(configuration)), title_(new ui::Label(QString(), this))
{
    setHeightFollowsWidth();
    title_->setUserInteractionEnabled(false);
    // A menu shown as the primary action opens on the same click that would run it.
    addAction(ui::ControlEvent::primaryActionTriggered, [this] {
        if (showsMenu_)
            showMenu();
    });
    spin_ = new ui::DisplayLink(this, [this](const ui::FrameTick& tick) {
        spinAngle_ = ui::Spinner::angleAfter(spinnerStyle(), tick.timestamp);
        update();
    });
    refreshFocusability();
    apply();
}

void ScriptsButton::setConfiguration(Configuration configuration)
{
    configuration_ = std::move(configuration);
    apply();
}

void ScriptsButton::setTitle(const QString& title)
{
    if (configuration_.title == title)
        return;
    configuration_.title = title;
    apply();
}

void ScriptsButton::setShowsActivityIndicator(bool shows)
{
    if (configuration_.showsActivityIndicator == shows)
        return;
    configuration_.showsActivityIndicator = shows;
    apply();
}

void ScriptsButton::setMenu(std::vector<MenuItem> items) { menu_ = std::move(items); }

void ScriptsButton::apply()
{
    const Configuration& look = configuration_;
    title_->setText(look.title);
    title_->setFont(look.font);
    title_->setAdjustsFontForContentSizeCategory(true, look.textStyle);
    title_->setNumberOfLines(look.numberOfLines);
    Qt::Alignment horizontal = look.alignment & Qt::AlignHorizontal_Mask;
    title_->setAlignment((horizontal ? horizontal : Qt::AlignHCenter) | Qt::AlignVCenter);
    ui::Color color = look.foreground;
    if (!isEnabled())
        color = color.withAlphaComponent(disabledOpacity);
    title_->setTextColor(color);
    title_->setAlpha(isHighlighted() ? highlightedOpacity : 1.0);
    title_->setHidden(look.title.isEmpty());
    if (look.showsActivityIndicator && !ui::isReduceMotionEnabled())
        spin_->start();
    else
        spin_->invalidate();
    updateGeometry();
    setNeedsLayout();
    update();
}

ui::EdgeInsets ScriptsButton::insets(Size size)
{
    switch (size) {
    case Size::mini:
        return {3, 8, 3, 8};
    case Size::small:
        return {5, 10, 5, 10};
    case Size::medium:
        return {7, 14, 7, 14};
    case Size::large:
        return {14, 20, 14, 20};
    }
    return {};
}

ui::EdgeInsets ScriptsButton::contentInsets() const
{
    return configuration_.contentInsets.value_or(insets(configuration_.size));
}

double ScriptsButton::cornerRadiusAt(double height) const
{
    return configuration_.cornerStyle == CornerStyle::capsule ? height / 2 : configuration_.cornerRadius;
}

QSizeF ScriptsButton::imageSize() const
{
    if (configuration_.showsActivityIndicator)
        return QSizeF(spinnerSide, spinnerSide);
    const QImage& image = configuration_.image;
    if (image.isNull())
        return {};
    const QSizeF own = QSizeF(image.size()) / image.devicePixelRatio();
    if (!configuration_.imageFont || own.height() <= 0)
        return own;
    const QFont font = ui::scaledFont(*configuration_.imageFont, ui::TextStyle::caption1, traitCollection());
    const double height = QFontMetricsF(font).height();
    return QSizeF(own.width() * height / own.height(), height);
}

QSizeF ScriptsButton::contentSize(double width) const
{
    const QSizeF image = imageSize();
    const double gap = image.isEmpty() || configuration_.title.isEmpty() ? 0 : configuration_.imagePadding;
    const double titleWidth = width < 0 ? -1 : std::max(0.0, width - image.width() - gap);
    const QSizeF text = configuration_.title.isEmpty() ? QSizeF() : title_->textSize(titleWidth);
    return QSizeF(image.width() + gap + text.width(), std::max(image.height(), text.height()));
}

QSizeF ScriptsButton::sizeThatFits(const QSizeF& size) const
{
    const ui::EdgeInsets inset = contentInsets();
    const double inner = size.width() > 0 ? std::max(0.0, size.width() - inset.left - inset.right) : -1;
    const QSizeF content = contentSize(inner);
    const double width = content.width() + inset.left + inset.right;
    const double height = std::max(minimumHeight, content.height() + inset.top + inset.bottom);
    return QSizeF(size.width() > 0 ? std::min(width, size.width()) : width, height);
}

QSize ScriptsButton::sizeHint() const
{
    const QSizeF size = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

int ScriptsButton::heightForWidth(int width) const
{
    return int(std::ceil(sizeThatFits(QSizeF(width, 0)).height()));
}

void ScriptsButton::layoutSubviews()
{
    const QRectF inner = contentInsets().inset(bounds());
    const QSizeF image = imageSize();
    const double gap = image.isEmpty() || configuration_.title.isEmpty() ? 0 : configuration_.imagePadding;
    const double titleWidth = std::max(0.0, inner.width() - image.width() - gap);
    const QSizeF text = title_->textSize(titleWidth);
    const double used = image.width() + gap + std::min(text.width(), titleWidth);
    double x = inner.left();
    const Qt::Alignment horizontal = configuration_.alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        x += (inner.width() - used) / 2;
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        x += inner.width() - used;
    const bool imageFirst = configuration_.imagePlacement == ImagePlacement::leading;
    const double titleX = imageFirst ? x + image.width() + gap : x;
    ui::setFrame(title_, QRectF(titleX, inner.top(), std::min(text.width(), titleWidth), inner.height()));
}

void ScriptsButton::draw(QPainter& painter)
{
    const Configuration& look = configuration_;
    const ui::TraitCollection traits = traitCollection();
    const double opacity = painter.opacity() * (isHighlighted() ? highlightedOpacity : 1.0);
    if (look.kind == Kind::filled && look.background) {
        painter.setOpacity(opacity * (isEnabled() ? 1.0 : disabledOpacity));
        const double radius = cornerRadiusAt(height());
        painter.fillPath(ui::continuousRoundedRect(bounds(), std::min(radius, height() / 2.0)), look.background->brush(traits));
    }
    painter.setOpacity(opacity * (isEnabled() ? 1.0 : disabledOpacity));
    const QSizeF image = imageSize();
    if (image.isEmpty())
        return;
    const QRectF titleFrame = title_->isHidden() ? QRectF(contentInsets().inset(bounds()).center(), QSizeF())
                                                 : QRectF(title_->geometry());
    const double gap = look.title.isEmpty() ? 0 : look.imagePadding;
    const double x = look.title.isEmpty()          ? titleFrame.center().x() - image.width() / 2
                     : look.imagePlacement == ImagePlacement::leading ? titleFrame.left() - gap - image.width()
                                                                      : titleFrame.right() + gap;
    const QRectF target(QPointF(x, (height() - image.height()) / 2), image);
    const QColor color = look.foreground.qColor(traits);
    if (look.showsActivityIndicator) {
        ui::Spinner::paint(painter, spinnerStyle(), target, color, std::nullopt, spinAngle_);
        return;
    }
    painter.drawImage(target, ui::tintedMask(look.image, color));
}

void ScriptsButton::stateDidChange()
{
    apply();
    refreshFocusability();
}

void ScriptsButton::pressesEnded(QKeyEvent* event)
{
    if (isEnabled() && (isActivationKey(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        sendActions(ui::ControlEvent::primaryActionTriggered);
        return;
    }
    YDControl::pressesEnded(event);
}

QPainterPath ScriptsButton::focusHaloShape() const
{
    return ui::continuousRoundedRect(bounds().adjusted(1, 1, -1, -1), std::max(4.0, cornerRadiusAt(height())));
}

void ScriptsButton::showMenu()
{
    if (menu_.empty())
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuItem& item : menu_) {
        QAction* action = menu->addAction(item.title);
        action->setCheckable(true);
        action->setChecked(item.isOn);
        QObject::connect(action, &QAction::triggered, menu, [handler = item.action] {
            if (handler)
                handler();
        });
    }
    openMenu_ = menu;
    menu->popup(mapToGlobal(QPoint(0, height())));
}

QString ScriptsButton::accessibilityLabel() const
{
    const QString label = YDControl::accessibilityLabel();
    return label.isEmpty() ? configuration_.title : label;
}

ui::AccessibilityTraits ScriptsButton::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = YDControl::accessibilityTraits() | ui::AccessibilityTrait::button;
    if (!isEnabled())
        traits |= ui::AccessibilityTrait::notEnabled;
    return traits;
}

bool ScriptsButton::accessibilityActivate()
{
    if (!isEnabled())
        return false;
    sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

} // namespace YDScripts

#include "YDCreateOverlay/style/SheetButton.h"

#include "YDCreateOverlay/style/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shapes.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace YDCreateOverlay {

SheetButtonConfiguration SheetButtonConfiguration::plain() { return SheetButtonConfiguration{}; }

SheetButtonConfiguration SheetButtonConfiguration::filled()
{
    SheetButtonConfiguration configuration;
    configuration.kind = Kind::filled;
    return configuration;
}

ui::EdgeInsets SheetButtonConfiguration::insets(Size size)
{
    switch (size) {
    case Size::small:
        return {5, 10, 5, 10};
    case Size::medium:
        return {7, 12, 7, 12};
    case Size::large:
        return {14, 20, 14, 20};
    }
    return {};
}

SheetButton::SheetButton(QWidget* parent)
    : YDControl(parent), title_(new ui::Label(QString(), this)),
      spinner_(new ActivityIndicator(ActivityIndicator::Size::medium, this))
{
    title_->setUserInteractionEnabled(false);
    title_->setAlignment(Qt::AlignCenter);
    title_->setNumberOfLines(0);
    setIsAccessibilityElement(true);
    refreshFocusability();
    ui::registerForTraitChanges(this, ui::Trait::preferredContentSizeCategory, [](QWidget* view, const ui::TraitCollection&) {
        static_cast<SheetButton*>(view)->apply();
    });
}

void SheetButton::setConfiguration(std::optional<Configuration> configuration)
{
    if (configuration == configuration_ && !updating_)
        return;
    configuration_ = std::move(configuration);
    if (configurationUpdateHandler && !updating_) {
        updating_ = true;
        configurationUpdateHandler(*this);
        updating_ = false;
    }
    apply();
}

void SheetButton::setOutsetRoom(double room)
{
    room_ = room;
    updateGeometry();
    setNeedsLayout();
    update();
}

QString SheetButton::title() const { return configuration_ ? configuration_->title : QString(); }

QFont SheetButton::titleFont() const
{
    if (!configuration_)
        return title_->font();
    QFont font = ui::scaledFont(configuration_->font, configuration_->textStyle, traitCollection());
    if (configuration_->maximumPointSize && ui::pointSize(font) > *configuration_->maximumPointSize)
        font.setPixelSize(std::max(1, int(std::lround(*configuration_->maximumPointSize))));
    return font;
}

void SheetButton::apply()
{
    if (!configuration_) {
        title_->setText(QString());
        spinner_->stopAnimating();
        update();
        return;
    }
    const Configuration& look = *configuration_;
    title_->setText(look.title);
    title_->setFont(titleFont());
    title_->setTextColor(look.baseForeground);
    spinner_->setColor(look.baseForeground);
    if (look.showsActivityIndicator)
        spinner_->startAnimating();
    else
        spinner_->stopAnimating();
    // A button whose update handler styles its disabled look is not dimmed again.
    const bool dims = !isEnabled() && !configurationUpdateHandler;
    setAlpha(dims ? disabledAlpha : isHighlighted() ? highlightedAlpha : 1.0);
    updateGeometry();
    setNeedsLayout();
    update();
}

void SheetButton::stateDidChange()
{
    refreshFocusability();
    if (configurationUpdateHandler && configuration_ && !updating_) {
        updating_ = true;
        configurationUpdateHandler(*this);
        updating_ = false;
    }
    apply();
}

ui::EdgeInsets SheetButton::contentInsets() const
{
    if (!configuration_)
        return {};
    return configuration_->contentInsets.value_or(Configuration::insets(configuration_->size));
}

double SheetButton::imageSide() const
{
    if (!configuration_)
        return 0;
    if (configuration_->showsActivityIndicator)
        return spinner_->side();
    if (configuration_->symbol.isEmpty())
        return 0;
    return configuration_->symbolPoints > 0 ? configuration_->symbolPoints : std::ceil(ui::pointSize(titleFont()) * 1.1);
}

QSizeF SheetButton::sizeThatFits(const QSizeF& size) const
{
    const ui::EdgeInsets insets = contentInsets();
    const double image = imageSide();
    const double padding = image > 0 && !title().isEmpty() && configuration_ ? configuration_->imagePadding : 0;
    const double chrome = insets.left + insets.right + image + padding + 2 * room_;
    const double inner = size.width() > 0 ? std::max(0.0, size.width() - chrome) : -1;
    const QSizeF text = title().isEmpty() ? QSizeF(0, 0) : title_->textSize(inner);
    const double height = std::max(text.height(), image) + insets.top + insets.bottom + 2 * room_;
    const double width = size.width() > 0 ? size.width() : text.width() + chrome;
    return QSizeF(width, height);
}

QSize SheetButton::sizeHint() const
{
    const QSizeF size = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

int SheetButton::heightForWidth(int width) const { return int(std::ceil(sizeThatFits(QSizeF(width, 0)).height())); }

void SheetButton::layoutSubviews()
{
    const QRectF drawn = bounds().adjusted(room_, room_, -room_, -room_);
    const QRectF content = contentInsets().inset(drawn);
    const double image = imageSide();
    const double padding = image > 0 && !title().isEmpty() && configuration_ ? configuration_->imagePadding : 0;
    const QSizeF text = title().isEmpty() ? QSizeF(0, 0) : title_->textSize(std::max(0.0, content.width() - image - padding));
    const double used = std::min(content.width(), image + padding + text.width());
    const double left = content.left() + (content.width() - used) / 2;
    ui::setFrame(spinner_, QRectF(left, content.center().y() - spinner_->side() / 2, spinner_->side(), spinner_->side()));
    ui::setFrame(title_, QRectF(left + image + padding, content.top(), std::max(0.0, used - image - padding), content.height()));
}

QPainterPath SheetButton::shape(const QRectF& rect) const
{
    if (!configuration_ || configuration_->corners == Configuration::Corners::capsule)
        return ui::capsule(rect);
    return ui::continuousRoundedRect(rect, configuration_->cornerRadius);
}

void SheetButton::draw(QPainter& painter)
{
    if (!configuration_)
        return;
    const Configuration& look = *configuration_;
    const ui::TraitCollection traits = traitCollection();
    const QRectF drawn = bounds().adjusted(room_, room_, -room_, -room_);
    if (look.kind == Configuration::Kind::filled)
        painter.fillPath(shape(drawn), look.baseBackground.brush(traits));
    if (look.strokeWidth > 0) {
        const double grow = look.strokeOutset + (look.strokeOutset > 0 ? look.strokeWidth / 2 : -look.strokeWidth / 2);
        const QRectF ring = drawn.adjusted(-grow, -grow, grow, grow);
        // A fixed radius grows with the ring so it stays parallel to the edge.
        QPainterPath path = look.corners == Configuration::Corners::capsule
                                ? ui::capsule(ring)
                                : ui::continuousRoundedRect(ring, look.cornerRadius + grow);
        painter.setPen(QPen(look.strokeColor.qColor(traits), look.strokeWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    if (!look.symbol.isEmpty() && !look.showsActivityIndicator) {
        const double side = imageSide();
        const QImage mask = ui::systemSymbolImage(look.symbol, side, look.symbolWeight, devicePixelRatioF());
        if (!mask.isNull()) {
            const QRectF spot = ui::frame(spinner_);
            painter.drawImage(QRectF(spot.left(), spot.center().y() - side / 2, side, side),
                              ui::tintedMask(mask, look.baseForeground.qColor(traits)));
        }
    }
}

void SheetButton::pressesEnded(QKeyEvent* event)
{
    if (isEnabled() && (isActivationKey(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        sendActions(ui::ControlEvent::primaryActionTriggered);
        return;
    }
    YDControl::pressesEnded(event);
}

QPainterPath SheetButton::focusHaloShape() const { return shape(bounds().adjusted(room_ + 1, room_ + 1, -room_ - 1, -room_ - 1)); }

QString SheetButton::accessibilityLabel() const
{
    const QString label = YDControl::accessibilityLabel();
    return label.isEmpty() ? title() : label;
}

ui::AccessibilityTraits SheetButton::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = YDControl::accessibilityTraits();
    if (!traits)
        traits = ui::AccessibilityTrait::button;
    if (!isEnabled())
        traits |= ui::AccessibilityTrait::notEnabled;
    return traits;
}

bool SheetButton::accessibilityActivate()
{
    if (!isEnabled())
        return false;
    sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

std::shared_ptr<ui::BarButtonItem> barItem(SheetButton* button, ui::BarButtonItem::Style style)
{
    constexpr double itemHeight = 36;
    constexpr double itemPadding = 8;
    const QSizeF natural = button->sizeThatFits(QSizeF(0, itemHeight));
    const QSize hint = button->sizeHint();
    const double width = std::max(natural.width(), double(hint.width())) + itemPadding;
    auto* holder = new QWidget;
    holder->setFixedSize(int(std::ceil(width)), int(itemHeight));
    button->setParent(holder);
    ui::setFrame(button, QRectF(0, 0, std::ceil(width), itemHeight));
    auto item = std::make_shared<ui::BarButtonItem>();
    if (const auto look = button->configuration())
        item->title = look->title;
    item->style = style;
    item->customView = holder;
    return item;
}

} // namespace YDCreateOverlay

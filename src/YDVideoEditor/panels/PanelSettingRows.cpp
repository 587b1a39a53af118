/*
 * Builds three rows for settings panels: a title with a value, a line of equal bordered buttons,
 * and a stack of other rows closed by a hairline. The constructors mostly just store their inputs;
 * setUpViews then applies fonts and colours and creates the buttons or the stack, so it has to run
 * before a row is measured or shown. Each sizeThatFits adds up the same margins that
 * layoutSubviews later takes off, so the two must change together.
 */
#include "YDVideoEditor/panels/PanelSettingRows.h"

#include "platform/ui/LifeToken.h"

#include <QPainter>
#include <QPointer>
#include <cmath>

namespace YDVideoEditor {

namespace {

// A choice button with the 1.5-point border that shows the choice.
class BorderedButton : public EditorButton {
public:
    explicit BorderedButton(QWidget* parent) : EditorButton(parent) {}
    QColor border;

protected:
    // The base draws first so that the border lies over the button's background.
    void draw(QPainter& painter) override
    {
        EditorButton::draw(painter);
        const double radius = configuration().cornerRadius;
        painter.setPen(QPen(border, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset is half the pen's width, which keeps the whole stroke inside the button: at
        // 100 points wide the path runs from 0.75 to 99.25 and the stroke from 0 to 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }
};

} // namespace

// MARK: - PanelValueRow

PanelValueRow::PanelValueRow(const QString& title, EditorTheme theme) : theme_(std::move(theme))
{
    titleLabel_ = new ui::Label(title, this);
    valueLabel_ = new ui::Label(QString(), this);
}

void PanelValueRow::setUpViews(bool opens)
{
    // One flag settles whether the row takes input, shows a chevron and reserves room for it, and
    // is announced as a button or as plain text.
    opens_ = opens;
    setUserInteractionEnabled(opens);
    const ui::TraitCollection traits = traitCollection();
    titleLabel_->setFont(
        theme_.scaledFont(ui::TextStyle::body, [this](double p) { return theme_.uiFont(p, QFont::Normal); }, traits));
    titleLabel_->setTextColor(theme_.colors().textSecondary);
    valueLabel_->setFont(theme_.scaledFont(
        ui::TextStyle::body, [this](double p) { return theme_.uiFont(p, QFont::DemiBold); }, traits));
    valueLabel_->setTextColor(theme_.colors().textPrimary);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chevron_ = theme_.image(EditorIcon::chevronDown, 13, QStringLiteral("chevron.down"), ui::SymbolWeight::semibold, 2);
    setHeightFollowsWidth();
}

void PanelValueRow::setValueImage(QImage image, ui::Color tint)
{
    // The image serves as a mask: draw keeps its alpha and replaces its colours with the tint. Its
    // width also takes room from the title, hence the new layout as well as the repaint.
    valueImage_ = std::move(image);
    valueTint_ = tint;
    setNeedsLayout();
    update();
}

void PanelValueRow::setChevronTurned(bool turned)
{
    turned_ = turned;
    update();
}

ui::AccessibilityTraits PanelValueRow::accessibilityTraits() const
{
    return opens_ ? ui::AccessibilityTrait::button : ui::AccessibilityTrait::staticText;
}

bool PanelValueRow::accessibilityActivate()
{
    // Returning false tells the caller that nothing was activated, as a row that doesn't open has
    // no action to send.
    if (!opens_)
        return false;
    sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

void PanelValueRow::stateDidChange()
{
    setAlpha(opens_ && isHighlighted() ? 0.6 : 1.0);
    update();
}

QSizeF PanelValueRow::sizeThatFits(const QSizeF& size) const
{
    const double labels = std::max(titleLabel_->sizeThatFits(QSizeF(size.width(), 1e6)).height(),
                                   valueLabel_->sizeThatFits(QSizeF(size.width(), 1e6)).height());
    // The 24 is the 12-point margin above and below the labels. Labels 20 high give 44, raised to
    // 52; labels 30.5 high give 54.5, rounded up to 55.
    return QSizeF(size.width(), std::max(52.0, std::ceil(labels + 24)));
}

void PanelValueRow::layoutSubviews()
{
    // An 18-point slot for the chevron and a 10-point gap before it; draw centres the chevron in
    // that slot, 9 from the right edge.
    const double chevron = opens_ ? 18 + 10 : 0;
    const double picture = valueImage_.isNull() ? 0 : valueImage_.deviceIndependentSize().width() + 5;
    // The value takes its natural width first and the title gets what is left. In an opening row
    // 300 wide without an image, a value 80 wide gets 81, from 191 to 272, and the title gets 181.
    const double valueWidth =
        std::min(width() - chevron - picture, valueLabel_->sizeThatFits(QSizeF(-1, 1e6)).width() + 1);
    const QRectF content(0, 12, width(), std::max(0.0, double(height()) - 24));
    ui::setFrame(valueLabel_, QRectF(width() - chevron - valueWidth, content.top(), valueWidth, content.height()));
    ui::setFrame(titleLabel_, QRectF(0, content.top(), std::max(0.0, width() - chevron - picture - valueWidth - 10),
                                     content.height()));
}

void PanelValueRow::draw(QPainter& painter)
{
    if (!valueImage_.isNull()) {
        // Painting into the copy detaches it, so valueImage_ keeps its pixels for the next draw or
        // another tint. The inner scope ends the painter before the image is used.
        QImage tinted = valueImage_;
        {
            QPainter p(&tinted);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(tinted.rect(), valueTint_.qColor(traitCollection()));
        }
        const QSizeF size = tinted.deviceIndependentSize();
        const QRectF value = ui::frame(valueLabel_);
        // Placed from the label's frame, using the same 5-point gap that layoutSubviews reserved.
        painter.drawImage(QPointF(value.left() - 5 - size.width(), value.center().y() - size.height() / 2), tinted);
    }
    if (!opens_)
        return;
    QImage tinted = chevron_;
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), theme_.colors().textSecondary.qColor(traitCollection()));
    }
    const QSizeF size = tinted.deviceIndependentSize();
    const QPointF centre(width() - 9, height() / 2);
    painter.save();
    // Moving the origin to the chevron's centre first makes the half turn spin it in place.
    painter.translate(centre);
    if (turned_)
        painter.rotate(180);
    painter.drawImage(QPointF(-size.width() / 2, -size.height() / 2), tinted);
    painter.restore();
}

// MARK: - PanelChoicesRow

PanelChoicesRow::PanelChoicesRow(std::vector<QString> titles, EditorTheme theme)
    : theme_(std::move(theme)), titles_(std::move(titles))
{
}

void PanelChoicesRow::setUpViews()
{
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        auto* button = new BorderedButton(this);
        EditorButton::Configuration look;
        look.title = titles_[i];
        look.titleFont = theme_.scaledFont(
            ui::TextStyle::subheadline, [this](double p) { return theme_.uiFont(p, QFont::DemiBold); },
            traitCollection());
        look.cornerRadius = theme_.appearance.radii.large;
        look.insets = ui::EdgeInsets{12, 8, 12, 8};
        button->setConfiguration(look);
        button->setAccessibilityLabel(titles_[i]);
        button->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this, i] {
            choose(int(i));
        }));
        // A button's position here equals its title's index, which both onSelect and showSelection
        // rely on.
        buttons_.push_back(button);
    }
    setHeightFollowsWidth();
    // Gives the buttons their first colours, border and traits, so it has to follow the loop.
    showSelection(std::nullopt);
}

// Only reports the tap, even on the button already chosen; the marking changes when showSelection
// is called.
void PanelChoicesRow::choose(int index)
{
    if (theme_.haptics)
        theme_.haptics->play(YDVideoEditorCore::VideoFeel::step);
    if (onSelect)
        onSelect(index);
}

// Marks at most one button; no index, or one outside the range, clears them all.
void PanelChoicesRow::showSelection(std::optional<int> index)
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const bool chosen = index && *index == int(i);
        // Starting from the current configuration keeps the title, font, corner radius and insets.
        EditorButton::Configuration look = buttons_[i]->configuration();
        look.background = chosen ? theme_.colors().accent.withAlphaComponent(0.16) : theme_.colors().raised;
        look.foreground = chosen ? theme_.colors().accent : theme_.colors().textPrimary;
        buttons_[i]->setConfiguration(look);
        // The border colour is resolved for the button's traits before it is drawn.
        static_cast<BorderedButton*>(buttons_[i])->border =
            (chosen ? theme_.colors().accent : theme_.colors().hairline).qColor(buttons_[i]->traitCollection());
        buttons_[i]->update();
        ui::AccessibilityTraits traits = buttons_[i]->accessibilityTraits();
        traits.setFlag(ui::AccessibilityTrait::selected, chosen);
        buttons_[i]->setAccessibilityTraits(traits);
    }
}

QSizeF PanelChoicesRow::sizeThatFits(const QSizeF& size) const
{
    double h = 44;
    for (auto* button : buttons_)
        h = std::max(h, button->sizeThatFits(QSizeF(-1, -1)).height());
    // The 14 points are left free below the buttons by layoutSubviews.
    return QSizeF(size.width(), h + 14);
}

void PanelChoicesRow::layoutSubviews()
{
    // With no buttons, the unsigned size() - 1 below would wrap around and the width would be
    // divided by zero.
    if (buttons_.empty())
        return;
    // Three buttons in 320 points: (320 - 20) / 3 = 100 each, starting at 0, 110 and 220.
    const double w = (width() - 10 * (buttons_.size() - 1)) / buttons_.size();
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        ui::setFrame(buttons_[i], QRectF(i * (w + 10), 0, w, std::max(0.0, double(height()) - 14)));
}

// MARK: - PanelGroupRow

PanelGroupRow::PanelGroupRow(std::vector<QWidget*> rows, EditorTheme theme)
    : theme_(std::move(theme)), rows_(std::move(rows))
{
}

void PanelGroupRow::setUpViews(double gap)
{
    gap_ = gap;
    stack_ = new ui::StackView(this);
    stack_->setAxis(ui::StackView::Axis::vertical);
    for (QWidget* row : rows_)
        stack_->addArrangedSubview(row);
    hairline_ = new ui::View(this);
    hairline_->setBackgroundColor(theme_.colors().hairline);
    setHeightFollowsWidth();
}

QSizeF PanelGroupRow::sizeThatFits(const QSizeF& size) const
{
    // The last point is the hairline: a stack 120 high with a gap of 8 gives 129, and the line
    // sits at 128.
    return QSizeF(size.width(), ui::fittingSize(stack_, size.width()).height() + gap_ + 1);
}

void PanelGroupRow::layoutSubviews()
{
    const double h = ui::fittingSize(stack_, width()).height();
    ui::setFrame(stack_, QRectF(0, 0, width(), h));
    ui::setFrame(hairline_, QRectF(0, h + gap_, width(), 1));
}

} // namespace YDVideoEditor

/*
 * Draws a button from two inputs: a style fixed at construction and a configuration that can be
 * replaced at any time. A new configuration goes through apply(), which hands the title, font,
 * colours and fade to the label and asks for layout and repaint; layout then places the label and
 * records where the image and spinner go, and draw() paints the fill, the ring and the content at
 * those spots. Measuring uses the same insets, image size and gap as layout, so a change to one of
 * these helpers moves both. A style with paintedAsMeasured leaves the label out and works out its
 * places while painting.
 */
#include "platform/ui/controls/ConfiguredButton.h"

#include "platform/ui/FocusVisibility.h"
#include "platform/ui/Traits.h"
#include "platform/ui/controls/Shapes.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/parts/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ui {

namespace {

// A symbol without its own size is this many times the title's point size, rounded up.
constexpr double symbolScale = 1.1;

// Paints above the button's subviews what the button would paint under them.
class PaintedLayer : public View {
public:
    PaintedLayer(QWidget* parent, std::function<void(QPainter&)> paint) : View(parent), paint_(std::move(paint))
    {
        // Touches have to reach the button, which this layer covers completely.
        setUserInteractionEnabled(false);
    }

protected:
    void draw(QPainter& painter) override { paint_(painter); }

private:
    std::function<void(QPainter&)> paint_;
};

} // namespace

const EdgeInsets& ConfiguredButtonStyle::insets(ButtonConfiguration::Size size) const
{
    switch (size) {
    case ButtonConfiguration::Size::mini:
        return mini;
    case ButtonConfiguration::Size::small:
        return small;
    case ButtonConfiguration::Size::medium:
        return medium;
    case ButtonConfiguration::Size::large:
        return large;
    }
    return medium;
}

ConfiguredButton::ConfiguredButton(ConfiguredButtonStyle style, QWidget* parent)
    : ButtonControl(parent), style_(std::move(style)), title_(new Label(QString(), this)),
      spin_(new DisplayLink(this, [this](const FrameTick& tick) {
          // The link runs only between spin(true) and spin(false); the angle comes from the time
          // since the start, so a late frame doesn't slow the turn.
          const double angle = Spinner::shownAngle(style_.spinner, tick.timestamp - spinStartedAt_);
          // A stepped mark, or one kept still, repaints only when it moves on.
          if (angle != spinAngle_ || (style_.spinner.stepsPerTurn == 0 && angle != 0)) {
              spinAngle_ = angle;
              update();
          }
      }))
{
    setHeightFollowsWidth();
    title_->setUserInteractionEnabled(false);
    title_->setAlignment(Qt::AlignCenter);
    title_->setNumberOfLines(0);
    if (style_.overSubclassViews)
        imageLayer_ = new PaintedLayer(this, [this](QPainter& painter) {
            // The opacity that draw() sets belongs to the button's own painter. The layer paints
            // with another one, so it has to apply the fade itself.
            if (style_.fade == ConfiguredButtonStyle::Fade::eachPart)
                painter.setOpacity(painter.opacity() * fadeAlpha());
            drawContent(painter);
        });
    // A new text size changes the scaled title font, and with it the measured size; apply() sets
    // the font again and asks for a new layout.
    registerForTraitChanges(this, Trait::preferredContentSizeCategory, [](QWidget* view, const TraitCollection&) {
        static_cast<ConfiguredButton*>(view)->apply();
    });
}

void ConfiguredButton::setButtonConfiguration(std::optional<ButtonConfiguration> configuration)
{
    shown_ = std::move(configuration);
    apply();
}

void ConfiguredButton::setOutsetRoom(double room)
{
    // The room lies between the bounds and the drawn shape on each side and is added to the
    // measured size: with a room of 4, bounds of 100 by 44 hold a shape of 92 by 36.
    room_ = room;
    updateGeometry();
    setNeedsLayout();
    update();
}

QFont ConfiguredButton::titleFont() const
{
    if (!shown_)
        return title_->font();
    if (!shown_->fontFollowsTextSize)
        return shown_->font;
    // The cap applies only to a font that follows the text size. It sets a pixel size, rounded to
    // a whole number and at least 1, so code that changes this font later must handle pixel sizes
    // as well as point sizes.
    QFont font = scaledFont(shown_->font, shown_->textStyle, traitCollection());
    if (shown_->maximumPointSize && pointSize(font) > *shown_->maximumPointSize)
        font.setPixelSize(std::max(1, int(std::lround(*shown_->maximumPointSize))));
    return font;
}

// A whole-button fade takes the disabled alpha over the highlighted one, while the other fades
// multiply them. With 0.35 disabled and 0.55 highlighted, a button in both states gets 0.35 in the
// first case and about 0.19 in the second. The disabled alpha counts only if the configuration
// dims when disabled.
double ConfiguredButton::fadeAlpha() const
{
    const bool dims = !isEnabled() && shown_ && shown_->dimsWhenDisabled;
    const double lit = isHighlighted() ? style_.highlightedAlpha : 1.0;
    if (style_.fade != ConfiguredButtonStyle::Fade::wholeButton)
        return lit * (dims ? style_.disabledAlpha : 1.0);
    return dims ? style_.disabledAlpha : lit;
}

void ConfiguredButton::apply()
{
    // Without a configuration the title is emptied and the spinner stopped, since draw() then
    // paints nothing that would replace them.
    if (!shown_) {
        title_->setText(QString());
        spin(false);
        update();
        return;
    }
    const ButtonConfiguration& look = *shown_;
    title_->setText(look.title);
    title_->setFont(titleFont());
    title_->setNumberOfLines(look.numberOfLines);
    // Only the horizontal part of the alignment is used; one that names no horizontal side is
    // centred, and the vertical alignment is the middle in each case.
    const Qt::Alignment horizontal = look.alignment & Qt::AlignHorizontal_Mask;
    title_->setAlignment((horizontal ? horizontal : Qt::AlignHCenter) | Qt::AlignVCenter);
    // A hidden label keeps its text and font because measuring and layout still ask it for the
    // title's size and geometry when the title is painted by the button.
    title_->setHidden(look.title.isEmpty() || style_.titleDrawing != ConfiguredButtonStyle::TitleDrawing::label);
    // The label draws itself, so the opacity draw() sets on its painter doesn't reach it. The
    // disabled part goes into the text colour and the highlighted part into the label's alpha,
    // which together give the same fade as fadeAlpha().
    if (style_.fade == ConfiguredButtonStyle::Fade::eachPart) {
        const bool dims = !isEnabled() && look.dimsWhenDisabled;
        title_->setTextColor(dims ? look.foreground.withAlphaComponent(style_.disabledAlpha) : look.foreground);
        title_->setAlpha(isHighlighted() ? style_.highlightedAlpha : 1.0);
    } else if (style_.fade == ConfiguredButtonStyle::Fade::foreground) {
        // Here the label takes the whole fade as its alpha and the image takes it through
        // foregroundColor(), which leaves the fill and the ring at full strength.
        title_->setTextColor(look.foreground);
        title_->setAlpha(fadeAlpha());
    } else {
        // The fade goes on the button itself and so covers everything it shows; the parts must not
        // be faded again.
        title_->setTextColor(look.foreground);
        setAlpha(fadeAlpha());
    }
    // With the layer above subclass views drawImage() paints no spinner, so running the clock
    // would only cause idle repaints.
    spin(look.showsActivityIndicator && !style_.overSubclassViews);
    updateGeometry();
    setNeedsLayout();
    update();
}

void ConfiguredButton::spin(bool running)
{
    // apply() runs on each highlight or enabled change; without this check the spinner would jump
    // back to its first angle each time.
    if (running == spinning_)
        return;
    spinning_ = running;
    if (running) {
        spinStartedAt_ = FrameClock::shared().now();
        spinAngle_ = 0;
        spin_->start();
    } else {
        spin_->invalidate();
    }
}

void ConfiguredButton::stateDidChange()
{
    // The subclass may rebuild its configuration for the new state first. apply() still follows,
    // because a subclass that changes nothing needs the new fade all the same.
    configurationWillUpdate();
    apply();
}

EdgeInsets ConfiguredButton::contentInsets() const
{
    if (!shown_)
        return {};
    // Insets in the configuration win; otherwise the style's table for the configured size
    // decides.
    return shown_->contentInsets.value_or(style_.insets(shown_->size));
}

// The first match wins: the spinner takes the place of any image, then comes a fixed side, then a
// symbol, then the image's own size. With neither image nor symbol the result is a square of the
// style's absentPartSide, which measuring still counts.
QSizeF ConfiguredButton::imageSize() const
{
    const QSizeF absent(style_.absentPartSide, style_.absentPartSide);
    if (!shown_)
        return absent;
    const ButtonConfiguration& look = *shown_;
    if (look.showsActivityIndicator)
        return QSizeF(style_.spinner.side, style_.spinner.side);
    if (look.imageSide && (!look.symbol.isEmpty() || !look.image.isNull()))
        return QSizeF(*look.imageSide, *look.imageSide);
    if (!look.symbol.isEmpty()) {
        // A symbol without its own size follows the title: at 17 points, 17 times 1.1 is 18.7, so
        // it is 19 points square.
        const double side = look.symbolPoints > 0 ? look.symbolPoints : std::ceil(pointSize(titleFont()) * symbolScale);
        return QSizeF(side, side);
    }
    if (look.image.isNull())
        return absent;
    // Pixels divided by the image's own ratio give points: 48 pixels at ratio 2 are 24 points.
    const QSizeF own = QSizeF(look.image.size()) / look.image.devicePixelRatio();
    if (!look.imageFont || own.height() <= 0)
        return own;
    const double height = QFontMetricsF(scaledFont(*look.imageFont, TextStyle::caption1, traitCollection())).height();
    return QSizeF(own.width() * height / own.height(), height);
}

double ConfiguredButton::imageGap(const QSizeF& image) const
{
    // The padding separates two parts, so it falls away when either the image or the title is
    // absent.
    return image.isEmpty() || title().isEmpty() ? 0 : shown_->imagePadding;
}

QRectF ConfiguredButton::drawnRect() const { return bounds().adjusted(room_, room_, -room_, -room_); }

QSizeF ConfiguredButton::sizeThatFits(const QSizeF& size) const
{
    if (style_.titleDrawing == ConfiguredButtonStyle::TitleDrawing::paintedAsMeasured)
        return paintedSizeThatFits(size);
    const EdgeInsets insets = contentInsets();
    const QSizeF image = imageSize();
    const double gap = imageGap(image);
    const double chrome = insets.left + insets.right + 2 * room_;
    // What the insets, room, image and gap leave is the width the title may wrap in: 200 offered,
    // less 24 of insets, 19 of image and 8 of gap, leaves 149. An offered width of zero or less
    // means no limit and is passed on as -1.
    const double inner = size.width() > 0 ? std::max(0.0, size.width() - chrome - image.width() - gap) : -1;
    const QSizeF text = title().isEmpty() ? QSizeF(style_.absentPartSide, style_.absentPartSide) : title_->textSize(inner);
    // The minimum is compared with the full height, insets and room included: a title 21 high with
    // 8 above and below makes 37, which a minimum of 44 raises to 44.
    const double height = std::max(style_.minimumHeight,
                                   std::max(text.height(), image.height()) + insets.top + insets.bottom + 2 * room_);
    double width = image.width() + gap + text.width() + chrome;
    if (size.width() > 0)
        width = style_.fillsOfferedWidth ? size.width() : std::min(width, size.width());
    return QSizeF(width, height);
}

QSize ConfiguredButton::sizeHint() const
{
    // Rounded up to whole points, as rounding down could cut off part of the content.
    const QSizeF size = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

// Only the width is read when measuring, so the height passed here has no effect.
int ConfiguredButton::heightForWidth(int width) const { return int(std::ceil(sizeThatFits(QSizeF(width, 0)).height())); }

void ConfiguredButton::layoutSubviews()
{
    const QRectF title = title_->geometry(), titleSpot = titleSpot_, imageSpot = imageSpot_, spinnerSpot = spinnerSpot_;
    layOutContent();
    // The title and image are painted where this layout puts them, and a change of look
    // (a spinner coming, a title changing) may have been painted before its layout ran:
    // what moved is painted again, else it stays where it was drawn.
    if (QRectF(title_->geometry()) != title || titleSpot_ != titleSpot || imageSpot_ != imageSpot ||
        spinnerSpot_ != spinnerSpot)
        update();
}

void ConfiguredButton::layOutContent()
{
    if (imageLayer_)
        setFrame(imageLayer_, bounds());
    // A title painted as measured is placed as it is drawn.
    if (style_.titleDrawing == ConfiguredButtonStyle::TitleDrawing::paintedAsMeasured)
        return;
    const QRectF content = contentInsets().inset(drawnRect());
    const QSizeF image = imageSize();
    // With a title alone the label fills the content area and its own alignment places the text.
    // The image and spinner spots become empty, so nothing is painted at a place left from an
    // earlier look.
    if (style_.imageAnchor == ConfiguredButtonStyle::ImageAnchor::titleOrContent && image.isEmpty() && !title().isEmpty()) {
        setFrame(title_, content);
        imageSpot_ = spinnerSpot_ = QRectF(content.center(), QSizeF());
        return;
    }
    const double gap = imageGap(image);
    if (shown_ && style_.imageAnchor == ConfiguredButtonStyle::ImageAnchor::titleLines) {
        layOutBesideTitleLines(content, image, gap);
        return;
    }
    // The title gets its measured width, but no more than the image leaves. In a content width of
    // 176 with an image of 19, a gap of 8 and a title of 60, 87 is used; centred, the image starts
    // 44.5 from the left and the title 71.5.
    const double titleRoom = std::max(0.0, content.width() - image.width() - gap);
    const double textWidth = title().isEmpty() ? 0 : std::min(title_->textSize(titleRoom).width(), titleRoom);
    const double used = image.width() + gap + textWidth;
    double left = content.left();
    const Qt::Alignment horizontal = shown_ ? shown_->alignment & Qt::AlignHorizontal_Mask : Qt::AlignHCenter;
    // An image alone sits in the middle whatever the alignment.
    if (title().isEmpty() || (horizontal & Qt::AlignHCenter))
        left += (content.width() - used) / 2;
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        left += content.width() - used;
    // A placement other than leading puts the image after the title here.
    const bool imageFirst = !shown_ || shown_->imagePlacement == ButtonConfiguration::ImagePlacement::leading;
    const double titleLeft = imageFirst ? left + image.width() + gap : left;
    const double imageLeft = imageFirst ? left : left + textWidth + gap;
    setFrame(title_, QRectF(titleLeft, content.top(), textWidth, content.height()));
    if (style_.imageAnchor == ConfiguredButtonStyle::ImageAnchor::spinnerBox) {
        const double side = style_.spinner.side;
        // Rounded as setFrame places a view, where the spinner once stood as one.
        const auto whole = [](double value) { return double(std::lround(value)); };
        const QRectF box(QPointF(whole(imageLeft), whole(content.center().y() - side / 2)),
                         QPointF(whole(imageLeft + side), whole(content.center().y() + side / 2)));
        spinnerSpot_ = box;
        // The image shares the left edge and the middle of the spinner's box, so swapping one for
        // the other doesn't shift the mark to the side.
        imageSpot_ = QRectF(box.left(), box.center().y() - image.height() / 2, image.width(), image.height());
        return;
    }
    // Beside the title as placed on whole points; an absent title is a box of the absent
    // side in the middle.
    const QRectF placed = title().isEmpty() ? QRectF(content.center(), QSizeF(style_.absentPartSide, style_.absentPartSide))
                                            : QRectF(title_->geometry());
    // Measured from the label's geometry after setFrame(), not from titleLeft, so that the gap
    // stays exact when the frame was moved to whole points.
    const double imageX = title().isEmpty() ? placed.center().x() - image.width() / 2
                          : imageFirst      ? placed.left() - gap - image.width()
                                            : placed.right() + gap;
    imageSpot_ = QRectF(QPointF(imageX, content.center().y() - image.height() / 2), image);
    // While the spinner shows, imageSize() already returned its size, so both can share one spot.
    spinnerSpot_ = imageSpot_;
}

// The radius counts only where the corners aren't a capsule; otherwise it comes from the
// rectangle, such as 22 for 100 by 44. The fill, the ring and the focus halo all come through
// here, so their outlines match.
QPainterPath ConfiguredButton::shape(const QRectF& rect, double radius) const
{
    if (style_.curve == ConfiguredButtonStyle::Curve::circular) {
        const bool capsuleEnds = !shown_ || shown_->corners == ButtonConfiguration::Corners::capsule;
        const double corner = capsuleEnds ? rect.height() / 2 : radius;
        QPainterPath path;
        path.addRoundedRect(rect, corner, corner);
        return path;
    }
    if (shown_ && shown_->corners == ButtonConfiguration::Corners::fixed)
        return continuousRoundedRect(rect, radius);
    if (style_.curve == ConfiguredButtonStyle::Curve::continuous)
        return continuousRoundedRect(rect, std::min(rect.width(), rect.height()) / 2);
    return capsule(rect);
}

void ConfiguredButton::draw(QPainter& painter)
{
    if (!shown_)
        return;
    const ButtonConfiguration& look = *shown_;
    const TraitCollection traits = traitCollection();
    const QRectF drawn = drawnRect();
    // Multiplied with the opacity already there, so a fade set by whoever paints the button is
    // kept. It has to come before the fill and the ring to cover them.
    if (style_.fade == ConfiguredButtonStyle::Fade::eachPart)
        painter.setOpacity(painter.opacity() * fadeAlpha());
    if (look.kind == ButtonConfiguration::Kind::filled && look.background)
        painter.fillPath(shape(drawn, look.cornerRadius), look.background->brush(traits));
    if (look.strokeWidth > 0) {
        // The path is the middle of the stroke, hence the half width. With an outset of 0 and a
        // width of 2 the path moves 1 inwards and the stroke stays inside the edge; with an outset
        // of 3 it moves 4 outwards and the stroke covers 3 to 5 points outside.
        const double grow = look.strokeOutset + (look.strokeOutset > 0 ? look.strokeWidth / 2 : -look.strokeWidth / 2);
        // A fixed radius grows with the ring so it stays parallel to the edge.
        const QPainterPath ring = shape(drawn.adjusted(-grow, -grow, grow, grow), look.cornerRadius + grow);
        painter.setPen(QPen(look.strokeColor.qColor(traits), look.strokeWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }
    if (style_.titleDrawing == ConfiguredButtonStyle::TitleDrawing::paintedAsMeasured && !look.showsActivityIndicator) {
        drawPaintedContent(painter, foregroundColor(traits));
        return;
    }
    // When there is a layer it paints the content above the subclass's views; painting it here too
    // would show it twice, and a translucent part would look darker.
    if (!imageLayer_)
        drawContent(painter);
}

void ConfiguredButton::drawImage(QPainter& painter)
{
    if (!shown_)
        return;
    const ButtonConfiguration& look = *shown_;
    const TraitCollection traits = traitCollection();
    if (look.showsActivityIndicator) {
        if (!style_.overSubclassViews)
            Spinner::paint(painter, style_.spinner, spinnerSpot_, foregroundColor(traits), std::nullopt, spinAngle_);
        return;
    }
    const QRectF spot = imageSpot_;
    QImage mask = look.image;
    // A symbol takes precedence over an image and is rendered for the height of its spot at the
    // screen's pixel ratio, so it needs no rescaling below.
    if (!look.symbol.isEmpty())
        mask = systemSymbolImage(look.symbol, spot.height(), look.symbolWeight, devicePixelRatioF());
    if (mask.isNull() || spot.isEmpty())
        return;
    QImage tinted = tintedMask(mask, foregroundColor(traits));
    // An image drawn at another size than its own (one that follows the text size) is
    // scaled smoothly to the pixels it covers: the painter's own scaling picks pixels,
    // which breaks an icon up into blocks or steps.
    const double ratio = devicePixelRatioF();
    // A spot of 24 by 16 points on a screen of ratio 2 covers 48 by 32 pixels.
    const QSize pixels = (spot.size() * ratio).toSize();
    if (look.symbol.isEmpty() && !pixels.isEmpty() && tinted.size() != pixels) {
        tinted = tinted.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        tinted.setDevicePixelRatio(ratio);
    }
    painter.drawImage(spot, tinted);
}

void ConfiguredButton::drawContent(QPainter& painter)
{
    if (style_.titleDrawing == ConfiguredButtonStyle::TitleDrawing::paintedInPlace && shown_ && !shown_->title.isEmpty()) {
        const QFont font = titleFont();
        painter.save();
        painter.setFont(font);
        painter.setPen(foregroundColor(traitCollection()));
        const bool againstLines = style_.imageAnchor == ConfiguredButtonStyle::ImageAnchor::titleLines;
        // The label is hidden in this mode but still laid out, so its frame tells where the text
        // goes. Against title lines the text uses the measured box of the lines instead, which the
        // image was placed beside.
        painter.drawText(againstLines ? titleSpot_ : QRectF(title_->geometry()), Qt::AlignCenter | Qt::TextWordWrap,
                         shown_->title);
        painter.restore();
    }
    drawImage(painter);
}

void ConfiguredButton::layOutBesideTitleLines(const QRectF& content, const QSizeF& image, double gap)
{
    const bool imageFirst = shown_->imagePlacement == ButtonConfiguration::ImagePlacement::leading;
    const double beside = image.width() + gap;
    const QRectF titleRect = imageFirst ? content.adjusted(beside, 0, 0, 0) : content.adjusted(0, 0, -beside, 0);
    setFrame(title_, titleRect);
    // The title's lines wrapped at that width, unrounded; a word longer than the width
    // runs on from the leading edge.
    const QRectF lines = title().isEmpty() ? QRectF()
                                           : QFontMetricsF(titleFont()).boundingRect(
                                                 QRectF(0, 0, std::max(1.0, titleRect.width()), 1e6),
                                                 Qt::AlignCenter | Qt::TextWordWrap, title());
    const double spare = std::max(0.0, titleRect.width() - lines.width());
    const Qt::Alignment horizontal = shown_->alignment & Qt::AlignHorizontal_Mask;
    double lineLeft = titleRect.left() + spare / 2;
    if (horizontal & Qt::AlignLeft)
        lineLeft = titleRect.left();
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        lineLeft = titleRect.left() + spare;
    titleSpot_ = QRectF(lineLeft, content.center().y() - lines.height() / 2, lines.width(), lines.height());
    const double imageX = imageFirst ? lineLeft - beside : lineLeft + lines.width() + gap;
    imageSpot_ = QRectF(QPointF(imageX, content.center().y() - image.height() / 2), image);
    spinnerSpot_ = imageSpot_;
}

QPainterPath ConfiguredButton::focusHaloShape() const
{
    const double radius = std::max(style_.focusHaloMinimumRadius, shown_ ? shown_->cornerRadius : 0.0);
    // A clear button whose title reaches its edges ("Select All" with no insets) takes
    // its ring outside them: one inside would be drawn over the letters.
    if (shown_ && !shown_->background && room_ == 0) {
        const EdgeInsets insets = contentInsets();
        constexpr double ringReach = 4;
        if (std::min({insets.top, insets.left, insets.bottom, insets.right}) < ringReach)
            return outsideFocusRingShape(bounds(), radius);
    }
    // The halo runs one point inside the drawn shape, so with a room of 4 it lies 5 inside the
    // bounds.
    return shape(bounds().adjusted(room_ + 1, room_ + 1, -room_ - 1, -room_ - 1), radius);
}

bool ConfiguredButton::looksDefaultOfItself() const
{
    if (!shown_ || shown_->kind != ButtonConfiguration::Kind::filled || !shown_->background)
        return false;
    // A grey fill still takes the wash; a coloured one is already the primary look.
    const QColor fill = shown_->background->qColor(traitCollection());
    // Only a nearly opaque and clearly coloured fill counts. A tint faded to 0.35 alpha, as
    // ui::Button uses when disabled, fails the first test; grey, black and white have no
    // saturation and fail the second.
    return fill.alphaF() > 0.9f && fill.hsvSaturationF() >= 0.5f;
}

QString ConfiguredButton::accessibilityLabel() const
{
    // A label set on the control wins over the title, so a button with only an image needs one to
    // have a name.
    const QString label = ButtonControl::accessibilityLabel();
    return label.isEmpty() ? title() : label;
}

QColor ConfiguredButton::foregroundColor(const TraitCollection& traits) const
{
    QColor color = shown_ ? shown_->foreground.qColor(traits) : QColor();
    const double alpha = fadeAlpha();
    // The other fades reach the image through the painter's opacity or the button's alpha, so
    // fading the colour for them as well would apply the alpha twice.
    if (style_.fade == ConfiguredButtonStyle::Fade::foreground && alpha < 1)
        color.setAlphaF(color.alphaF() * float(alpha));
    return color;
}

// Shrinks a wrapping title until its widest word fits the line, but not below smallestTitleScale.
// A single line keeps its size because it is shortened with an ellipsis when painted.
QFont ConfiguredButton::fittedTitleFont(double width) const
{
    QFont font = titleFont();
    if (!shown_ || shown_->numberOfLines == 1 || shown_->smallestTitleScale >= 1 || width <= 0)
        return font;
    const QFontMetricsF metrics(font);
    // The title's own line breaks part words as spaces do.
    double widest = 0;
    const QString& title = shown_->title;
    // Each pass takes one run without spaces and skips the character after it; several spaces in a
    // row give empty runs, which aren't measured.
    for (qsizetype start = 0, end = 0; start < title.size(); start = end + 1) {
        end = start;
        while (end < title.size() && !title.at(end).isSpace())
            ++end;
        if (end > start)
            widest = std::max(widest, metrics.horizontalAdvance(title.mid(start, end - start)));
    }
    if (widest <= width)
        return font;
    // For a word 100 wide in a line of 80 the scale is 0.8; for one 200 wide it would be 0.4, and
    // a smallest scale of 0.7 holds it there, leaving the word to break.
    const double scale = std::max(shown_->smallestTitleScale, width / widest);
    // A font sized in pixels reports no point size, as titleFont() returns when its cap applies.
    // Pixels are rounded down so the word still fits: 17 at 0.8 gives 13.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
    return font;
}

std::optional<QSizeF> ConfiguredButton::paintedImageSize() const
{
    // No value means there is no image at all, which callers must tell apart from an image of zero
    // size: only the latter keeps its gap.
    if (!shown_ || (shown_->image.isNull() && shown_->symbol.isEmpty() && !shown_->showsActivityIndicator))
        return std::nullopt;
    return imageSize();
}

QSizeF ConfiguredButton::paintedTitleSize(double width) const
{
    if (title().isEmpty())
        return {};
    const QFontMetricsF metrics(titleFont());
    if (shown_->numberOfLines == 1)
        return {std::ceil(metrics.horizontalAdvance(shown_->title)), std::ceil(metrics.height())};
    // Words wrap; a word still wider than the line at the smallest size breaks inside
    // rather than being cut off.
    QTextLayout layout(shown_->title, fittedTitleFont(width));
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0, widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no height or natural width until its width is set; the floor of 1 keeps the
        // layout going when the insets use up the width.
        line.setLineWidth(std::max(1.0, width));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {std::ceil(widest), std::ceil(height)};
}

QSizeF ConfiguredButton::paintedSizeThatFits(const QSizeF& size) const
{
    const EdgeInsets insets = contentInsets();
    const std::optional<QSizeF> shownImage = paintedImageSize();
    const QSizeF image = shownImage.value_or(QSizeF(0, 0));
    const QSizeF title = paintedTitleSize(size.width() - insets.left - insets.right - 2 * room_);
    // An image of no size still keeps its gap from the title.
    const double gap = shownImage && !title.isEmpty() ? shown_->imagePadding : 0;
    double width, height;
    // On top, widths compete and heights add up: an image of 24 by 24, a gap of 4 and a title of
    // 60 by 16 make 60 by 44. Side by side the same parts make 88 by 24.
    if (shown_ && shown_->imagePlacement == ButtonConfiguration::ImagePlacement::top) {
        width = std::max(image.width(), title.width());
        height = image.height() + gap + title.height();
    } else {
        width = image.width() + gap + title.width();
        height = std::max(image.height(), title.height());
    }
    return {width + insets.left + insets.right + 2 * room_, height + insets.top + insets.bottom + 2 * room_};
}

void ConfiguredButton::drawPaintedContent(QPainter& painter, const QColor& foreground) const
{
    const ButtonConfiguration& look = *shown_;
    const QRectF inner = contentInsets().inset(drawnRect());
    const std::optional<QSizeF> shownImage = paintedImageSize();
    const QSizeF image = shownImage.value_or(QSizeF(0, 0));
    const QSizeF title = paintedTitleSize(inner.width());
    const double gap = shownImage && !title.isEmpty() ? look.imagePadding : 0;
    QRectF imageRect, titleRect;
    if (look.imagePlacement == ButtonConfiguration::ImagePlacement::top) {
        // Image, gap and title are centred as one block: 24, 4 and 16 in a height of 60 start 8
        // from the top. A block too tall starts at the top edge instead of above it.
        const double top = inner.top() + std::max(0.0, (inner.height() - image.height() - gap - title.height()) / 2);
        imageRect = QRectF(inner.center().x() - image.width() / 2, top, image.width(), image.height());
        titleRect = QRectF(inner.left(), top + image.height() + gap, inner.width(), title.height());
    } else {
        // The title gives way to the image, which is never cut.
        const double titleWidth = std::min(title.width(), std::max(0.0, inner.width() - image.width() - gap));
        // In a width of 100 an image of 24 and a gap of 4 cut a title of 90 down to 72, and the
        // row starts at the left edge.
        const double left = inner.left() + std::max(0.0, (inner.width() - image.width() - gap - titleWidth) / 2);
        const bool imageFirst = look.imagePlacement == ButtonConfiguration::ImagePlacement::leading;
        imageRect = QRectF(imageFirst ? left : left + titleWidth + gap, inner.center().y() - image.height() / 2,
                           image.width(), image.height());
        titleRect = QRectF(imageFirst ? left + image.width() + gap : left, inner.top(), titleWidth, inner.height());
    }
    QImage mask = look.image;
    if (!look.symbol.isEmpty())
        mask = systemSymbolImage(look.symbol, imageRect.height(), look.symbolWeight, devicePixelRatioF());
    if (!mask.isNull())
        painter.drawImage(imageRect, tintedMask(mask, foreground));
    if (look.title.isEmpty())
        return;
    const Qt::Alignment horizontal = look.alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment across = horizontal ? horizontal : Qt::AlignHCenter;
    painter.setFont(titleFont());
    painter.setPen(foreground);
    if (look.numberOfLines == 1) {
        const QString shown = QFontMetricsF(titleFont()).elidedText(look.title, Qt::ElideRight, titleRect.width());
        painter.drawText(titleRect, int(across | Qt::AlignVCenter), shown);
    } else {
        QTextOption option(across | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Takes the place of the font set above, as a wrapping title may need a smaller one for
        // the width it got.
        painter.setFont(fittedTitleFont(titleRect.width()));
        painter.drawText(titleRect, look.title, option);
    }
}

} // namespace ui

#pragma once
// ui::ConfiguredButton: the one button drawn whole from a configuration value. A
// ButtonConfiguration says what one button shows: plain or filled, a title in a font that
// follows the text size (never past a most size, when one is set), an optional image
// before or after it (a system symbol by name, or an alpha mask), a size (its insets),
// capsule or fixed corners, an optional ring inside or outside its edge, and the
// activity indicator in place of the image while work runs. A ConfiguredButtonStyle
// gives a feature's look of all its buttons: the insets of each size, the least height,
// how disabled and highlighted buttons fade (the whole button, or each part, or only the
// foreground), the corners' curve, the focus ring's least radius, whether it takes the
// whole width offered, where the image sits (and whether a lone title spans the content),
// its spinner (a ui::SpinnerStyle, painted in the image's place with ui::Spinner::paint,
// turning on the frame clock from angle 0 at each start, or holding still under Reduce
// Motion when the style says) and how the title is drawn: in a label, painted where the
// label would lie, or measured and placed as drawn, beside or under an image drawn square
// at a given side, a wrapping title set smaller to keep its longest word whole. For a
// subclass that lays views of its own in the button (a finish under the title, a spinner
// view), the style paints the image and a painted title on a layer above them and leaves
// the spinner's place to that view. A configuration may give a font already at the text
// size. A configuration is replaced whole; a subclass may restyle it on each change of
// the enabled or highlighted state (configurationWillUpdate). Its keys, focus ring and
// accessibility are every button's (ui::ButtonControl): a tap, the space bar or Return
// while focused, and assistive activation run the primary action. Main thread.
//
//     ui::ButtonConfiguration look{.kind = ui::ButtonConfiguration::Kind::filled,
//                                  .title = QStringLiteral("Try Again"), .foreground = Qt::white};
//     auto* button = new ui::ConfiguredButton(featureStyle, parent);
//     button->setButtonConfiguration(look);
//     button->setPrimaryAction([model] { model->tryAgain(); });

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/controls/Spinner.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <optional>

namespace ui {

class DisplayLink;
class Label;

struct ButtonConfiguration {
    enum class Kind { plain, filled };
    enum class Size { mini, small, medium, large };
    enum class Corners { capsule, fixed };
    // top: above the title, both centred (with a title painted as measured).
    enum class ImagePlacement { leading, trailing, top };

    Kind kind = Kind::plain;
    QString title;
    // The title font at the default text size, scaled for the button's as `textStyle`,
    // never past `maximumPointSize` when one is set.
    QFont font;
    TextStyle textStyle = TextStyle::body;
    std::optional<double> maximumPointSize;
    // 0: any number; 1: one line, cut at the tail.
    int numberOfLines = 0;
    // Leading, centred or trailing in the button.
    Qt::Alignment alignment = Qt::AlignHCenter;
    // A system symbol; empty for none. Its side is `symbolPoints`, or 0 to follow the title.
    QString symbol;
    double symbolPoints = 0;
    SymbolWeight symbolWeight = SymbolWeight::regular;
    // Without a symbol: an alpha mask; none when null. Its height follows this font's line
    // height at the current text size, as a caption; none: the image's own size.
    QImage image;
    std::optional<QFont> imageFont;
    ImagePlacement imagePlacement = ImagePlacement::leading;
    double imagePadding = 0;
    // Filled: the background; none leaves it clear.
    std::optional<Color> background;
    // The title's, the image's and the spinner's colour.
    Color foreground;
    Size size = Size::medium;
    // None: the size's insets.
    std::optional<EdgeInsets> contentInsets;
    Corners corners = Corners::capsule;
    double cornerRadius = 0;
    // A ring `strokeWidth` wide, `strokeOutset` outside the edge (inside it when 0).
    Color strokeColor;
    double strokeWidth = 0;
    double strokeOutset = 0;
    bool showsActivityIndicator = false;
    // False for a configuration that gives its own disabled look: it is not dimmed again.
    bool dimsWhenDisabled = true;

    // Drawn sizes and a title that shrinks to keep its words whole.
    // An image (or symbol) drawn square at this side, whatever its own size.
    std::optional<double> imageSide;
    // False: `font` exactly as given, already at the button's text size (a kit with its
    // own type scale); `textStyle` and `maximumPointSize` are not applied.
    bool fontFollowsTextSize = true;
    // With a title painted as measured, of several lines: one whose longest word is wider
    // than the line is set smaller, down to this fraction of its size, before a word
    // breaks inside ("Keyfram" over "e"); 1 never shrinks.
    double smallestTitleScale = 1;
};

struct ConfiguredButtonStyle {
    enum class Fade {
        // The whole button, ring and spinner included, takes the alpha.
        wholeButton,
        // The background, the image and the spinner are painted at the alpha; the title's
        // colour takes the disabled alpha and its label the highlighted one.
        eachPart,
        // Only the foreground (title, image, spinner) takes the alpha; the background stays
        // and the button's own alpha is left to its owner.
        foreground,
    };

    // The insets of each size, for a configuration without its own.
    EdgeInsets mini{3, 8, 3, 8};
    EdgeInsets small{5, 10, 5, 10};
    EdgeInsets medium{7, 12, 7, 12};
    EdgeInsets large{14, 20, 14, 20};
    double minimumHeight = 0;
    double disabledAlpha = 0.45;
    double highlightedAlpha = 0.7;
    Fade fade = Fade::wholeButton;
    enum class Curve {
        // Fixed corners continuous, capsule ends half circles.
        continuousCorners,
        // Capsule ends continuous corners too.
        continuous,
        // Fixed corners and capsule ends plain circular arcs, a capsule's radius half the
        // height.
        circular,
    };
    Curve curve = Curve::continuousCorners;
    // The focus ring's fixed corners are rounded at least this much.
    double focusHaloMinimumRadius = 0;
    // Takes the whole width offered; otherwise never wider than its content.
    bool fillsOfferedWidth = true;
    enum class ImageAnchor {
        // The image is centred on a box of the spinner's side, set on whole points at the
        // content's leading edge; the spinner fills the box.
        spinnerBox,
        // The image (or the spinner) sits beside the title as placed on whole points.
        title,
        // As `title`, but a title with no image beside it is laid across the whole content
        // rectangle, each line aligned there (not a label as wide as its text).
        titleOrContent,
        // The title is laid across the content beside the image, each line aligned there;
        // the image (or the spinner) sits against its widest line, never past the content.
        titleLines,
    };
    ImageAnchor imageAnchor = ImageAnchor::spinnerBox;
    SpinnerStyle spinner;
    // The side an absent image or title is measured at; -1 (an empty QSizeF's) keeps a
    // layout that was made with that measure where it was.
    double absentPartSide = 0;

    // How the title is drawn.
    enum class TitleDrawing {
        // Laid out in a label.
        label,
        // Painted where the label would lie, as wrapped text with the image: each line
        // centred on its advance, broken only between words (a longer word runs past the
        // content), as many lines as it takes. sizeThatFits() still measures the label.
        paintedInPlace,
        // Painted beside or under the image: one line cut at the tail (numberOfLines 1)
        // or wrapped at words, shrinking as the configuration allows. The button then
        // measures its content as drawn at exactly the width offered (insets, image, gap,
        // title; no least height, never the offered width).
        paintedAsMeasured,
    };
    TitleDrawing titleDrawing = TitleDrawing::label;
    // The subclass lays views of its own in the button (a finish under the title, its own
    // spinner view): the image and a title painted in place go on a layer above them, so
    // they are not hidden, and the activity indicator's place is kept empty for its view.
    bool overSubclassViews = false;

    const EdgeInsets& insets(ButtonConfiguration::Size size) const;
};

class ConfiguredButton : public ButtonControl {
public:
    explicit ConfiguredButton(ConfiguredButtonStyle style = {}, QWidget* parent = nullptr);

    const ConfiguredButtonStyle& style() const { return style_; }
    // None draws nothing.
    const std::optional<ButtonConfiguration>& buttonConfiguration() const { return shown_; }
    void setButtonConfiguration(std::optional<ButtonConfiguration> configuration);

    QString title() const { return shown_ ? shown_->title : QString(); }
    // The title's font as drawn now.
    QFont titleFont() const;
    // The title's font for a painted line `width` wide: smaller, as the configuration
    // allows, when its longest word would not fit.
    QFont fittedTitleFont(double width) const;
    // Where the spinner goes beside the title as laid out now, in the button's own
    // coordinates: a kit that leaves the spinner's place to a view of its own puts it
    // there, so the two never disagree.
    QRectF spinnerFrame() const { return spinnerSpot_; }
    // Room kept around the drawn button inside its bounds, for a ring outside its edge.
    double outsetRoom() const { return room_; }
    void setOutsetRoom(double room);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QString accessibilityLabel() const override;

protected:
    // Runs on each change of the enabled or highlighted state, before the configuration
    // is applied; a subclass may set a new one from here.
    virtual void configurationWillUpdate() {}

    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;
    QPainterPath focusHaloShape() const override;
    bool looksDefaultOfItself() const override;

private:
    void apply();
    EdgeInsets contentInsets() const;
    QSizeF imageSize() const;
    double imageGap(const QSizeF& image) const;
    QRectF drawnRect() const;
    QPainterPath shape(const QRectF& rect, double radius) const;
    double fadeAlpha() const;
    void spin(bool running);
    // The painted title's parts.
    QColor foregroundColor(const TraitCollection& traits) const;
    // None without an image.
    std::optional<QSizeF> paintedImageSize() const;
    QSizeF paintedTitleSize(double width) const;
    QSizeF paintedSizeThatFits(const QSizeF& size) const;
    void drawPaintedContent(QPainter& painter, const QColor& foreground) const;
    void layOutContent();
    void layOutBesideTitleLines(const QRectF& content, const QSizeF& image, double gap);
    void drawImage(QPainter& painter);
    void drawContent(QPainter& painter);

    ConfiguredButtonStyle style_;
    std::optional<ButtonConfiguration> shown_;
    Label* title_;
    DisplayLink* spin_;
    bool spinning_ = false;
    double spinStartedAt_ = 0;
    double spinAngle_ = 0;
    double room_ = 0;
    QRectF imageSpot_;
    QRectF spinnerSpot_;
    // Over a subclass's views: the layer the image (and a title painted in place) is drawn on.
    View* imageLayer_ = nullptr;
    QRectF titleSpot_;
};

} // namespace ui

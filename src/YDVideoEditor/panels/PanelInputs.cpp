/*
 * Builds three input rows whose controls are created in the constructor, while each row computes
 * its own height and places its children in layoutSubviews. A user's action first updates what the
 * row shows and then reaches the owner through a callback (onChange, onEnd or onSelect). The
 * program's own changes, through setText or showSelection, update the look and call nobody. The
 * text row tells the two apart with the programmatic_ flag, since the text view signals both
 * alike. The tile and swatch rows keep parallel vectors, so index i must mean the same item in
 * every one of them.
 */
#include "YDVideoEditor/panels/PanelInputs.h"

#include "YDControls/text/TextLimit.h"
#include "edit-model/YDVideoEditModel/values/EditColor.h"
#include "platform/ui/LifeToken.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditorCore::VideoFeel;

// Steps over `count` grapheme boundaries and cuts at the last one, so a letter with its combining
// marks or a joined emoji counts as one and stays whole. With count 2, "abc" stops at position 2
// and gives "ab". A count of 0 leaves the finder at the start and gives an empty string.
QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count) {
        if (finder.toNextBoundary() == -1)
            return text; // fewer characters than asked for
        ++seen;
    }
    return text.left(finder.position());
}

void SwatchButton::draw(QPainter& painter)
{
    // The base button paints first, so that its background does not cover the border.
    HitTargetButton::draw(painter);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the ellipse moves in by half the pen's width. A 3-point
    // border is inset by 1.5 and its outer edge just touches the widget's edge instead of being
    // clipped.
    const double inset = borderWidth / 2;
    painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

namespace {

// A tile's frame: its border shows the choice.
class TileFrame : public ui::View {
public:
    explicit TileFrame(QWidget* parent) : ui::View(parent) {}
    QColor border = Qt::transparent;

protected:
    void draw(QPainter& painter) override
    {
        painter.setPen(QPen(border, 2));
        painter.setBrush(Qt::NoBrush);
        // The inset of 1 is half the 2-point pen, which keeps the whole border inside the frame.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius(), cornerRadius());
    }
};

// A tile's picture scaled to fit, or without one an outline of its shape.
class TileContent : public ui::View {
public:
    explicit TileContent(QWidget* parent) : ui::View(parent) {}
    QImage image;
    QColor outline;

protected:
    void draw(QPainter& painter) override
    {
        if (!image.isNull()) {
            // The size in points, not pixels, is scaled to the largest that fits with its
            // proportions kept. A 200 by 100 picture in a 60 by 40 view becomes 60 by 30 and is
            // drawn 5 points down.
            const QSizeF fitted = image.deviceIndependentSize().scaled(size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                              image);
            return;
        }
        painter.setPen(QPen(outline, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
    }
};

} // namespace

// MARK: - PanelTextRow

PanelTextRow::PanelTextRow(const QString& text, const QString& accessibilityLabel, const QString& placeholder,
                           bool isMultiline, EditorTheme theme)
    : theme_(std::move(theme)), multiline_(isMultiline)
{
    const QFont font = theme_.scaledFont(
        ui::TextStyle::body, [this](double p) { return theme_.uiFont(p, QFont::Normal); }, traitCollection());
    setBackgroundColor(theme_.colors().raised);
    setCornerRadius(theme_.appearance.radii.large);
    setContinuousCorners(true);
    textView_ = new QPlainTextEdit(this);
    textView_->setFrameShape(QFrame::NoFrame);
    // Tab goes on to the next control, as in every other field; a tab typed into a
    // caption search or an overlay's text would only be white space.
    textView_->setTabChangesFocus(true);
    textView_->setFont(font);
    textView_->setAccessibleName(accessibilityLabel);
    // The text sits 11 points from the top and 10 from the sides.
    textView_->setContentsMargins(6, 7, 6, 7);
    textView_->document()->setDocumentMargin(4);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = textView_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme_.colors().textPrimary.qColor(traitCollection()));
    palette.setColor(QPalette::Highlight, theme_.colors().accent.qColor(traitCollection()));
    textView_->setPalette(palette);
    // The first text goes in before textChanged is connected below, so building the row never
    // calls onChange.
    textView_->setPlainText(text);
    // The row sees the text view's key and focus events before the text view does; eventFilter
    // depends on this.
    textView_->installEventFilter(this);
    placeholder_ = new ui::Label(placeholder, this);
    placeholder_->setFont(font);
    placeholder_->setTextColor(theme_.colors().textTertiary);
    placeholder_->setUserInteractionEnabled(false);
    placeholder_->setAccessibilityElementsHidden(true);
    placeholder_->setVisible(text.isEmpty());
    QObject::connect(textView_, &QPlainTextEdit::textChanged, this, ui::guarded(this, [this] {
        textDidChange();
    }));
    setHeightFollowsWidth();
}

// setPlainText emits textChanged at once, and the flag makes textDidChange return early, so
// onChange stays quiet. The placeholder must therefore be updated here as well. The length limit
// is not applied here, only in textDidChange.
void PanelTextRow::setText(const QString& text)
{
    programmatic_ = true;
    textView_->setPlainText(text);
    programmatic_ = false;
    placeholder_->setVisible(text.isEmpty());
}

// Only Return in a one-line row is swallowed. Everything else, the focus loss included, goes on to
// the text view, which still needs it to end its own editing state.
bool PanelTextRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textView_) {
        if (event->type() == QEvent::KeyPress && !multiline_) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Return ends a one-line row's editing and inserts nothing.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Giving up the focus sends a FocusOut through this same filter, so onEnd is
                // called by the branch below and must not be called here too.
                textView_->clearFocus();
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut && onEnd)
            onEnd();
    }
    return ui::View::eventFilter(watched, event);
}

// Handles the user's edits: cuts the text to the limit, updates the placeholder, then reports the
// text. If 503 characters are pasted into an empty row, the first 500 stay and onChange runs once,
// with the cut text.
void PanelTextRow::textDidChange()
{
    if (programmatic_)
        return;
    QString text = textView_->toPlainText();
    // The whole text is tested as an insertion into an empty one, so the check covers all of it
    // and not just the latest edit.
    if (!YDControls::TextLimit::fits(QString(), ui::TextRange{0, 0}, text, limit)) {
        text = firstCharacters(text, limit);
        // Without the flag, putting back the cut text would enter this method again and report the
        // change twice.
        programmatic_ = true;
        textView_->setPlainText(text);
        // setPlainText leaves the cursor at the start, so it is moved to the end, where typing can
        // go on.
        QTextCursor cursor = textView_->textCursor();
        cursor.movePosition(QTextCursor::End);
        textView_->setTextCursor(cursor);
        programmatic_ = false;
    }
    placeholder_->setVisible(text.isEmpty());
    if (onChange)
        onChange(text);
}

QSizeF PanelTextRow::sizeThatFits(const QSizeF& size) const { return QSizeF(size.width(), multiline_ ? 84 : 46); }

void PanelTextRow::layoutSubviews()
{
    ui::setFrame(textView_, bounds());
    // The 30 is the placeholder's 15-point margin on both sides. The width below is held at zero
    // or more for a row that is still narrower than that.
    const double h = placeholder_->sizeThatFits(QSizeF(width() - 30, 1e6)).height();
    ui::setFrame(placeholder_, QRectF(15, 11, std::max(0.0, width() - 30.0), h));
}

// MARK: - PanelTilesRow

PanelTilesRow::PanelTilesRow(std::vector<Tile> tiles, std::optional<int> chosen, EditorTheme theme)
    : theme_(std::move(theme)), tiles_(std::move(tiles))
{
    // One pass of the loop builds one tile and appends to all four vectors, which keeps their
    // indices in step with tiles_.
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        auto* control = new YDDesignSystem::YDControl(this);
        control->setIsAccessibilityElement(true);
        control->setAccessibilityLabel(tiles_[i].title);
        control->setAccessibilityTraits(ui::AccessibilityTrait::button);
        auto* frame = new TileFrame(control);
        frame->setUserInteractionEnabled(false);
        frame->setBackgroundColor(theme_.colors().raised);
        frame->setCornerRadius(theme_.appearance.radii.large);
        frame->setContinuousCorners(true);
        auto* content = new TileContent(frame);
        content->image = tiles_[i].image;
        content->outline = theme_.colors().textSecondary.qColor(traitCollection());
        // The content is a child of the control and would otherwise take the mouse presses meant
        // for it.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* title = new ui::Label(tiles_[i].title, control);
        title->setFont(theme_.uiFont(12, QFont::Medium));
        title->setTextColor(theme_.colors().textSecondary);
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        title->setUserInteractionEnabled(false);
        // The mark moves before onSelect runs, so the owner finds the row already showing the new
        // choice. Pressing the chosen tile again reports it again.
        control->setPrimaryAction(ui::guarded(this, [this, i] {
            if (theme_.haptics)
                theme_.haptics->play(VideoFeel::step);
            showSelection(int(i));
            if (onSelect)
                onSelect(int(i));
        }));
        controls_.push_back(control);
        frames_.push_back(frame);
        contents_.push_back(content);
        titles_.push_back(title);
    }
    setHeightFollowsWidth();
    // This walks frames_ and controls_, so it has to come after the loop that fills them.
    showSelection(chosen);
}

// A shape is width divided by height. Shapes of 1 and more are 30 points wide: 16:9 gives about 30
// by 16.9. Narrower ones are 38 high: 9:16 gives about 21.4 by 38. Without a positive shape, the
// natural width and height are each capped to leave room within the frame; TileContent then keeps
// the picture's proportions when it draws.
QSizeF PanelTilesRow::contentSize(const Tile& tile, QSizeF natural, QSizeF frame)
{
    if (tile.shape && *tile.shape > 0) {
        const double s = *tile.shape;
        const double height = s >= 1 ? 30 / s : 38;
        return QSizeF(s * height, height);
    }
    return QSizeF(std::min(natural.width(), frame.width() - 10), std::min(natural.height(), frame.height() - 16));
}

// Sets every tile afresh, so the old choice loses its mark without being remembered. No index, or
// one that matches no tile, clears them all. Calls no callback.
void PanelTilesRow::showSelection(std::optional<int> index)
{
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const bool chosen = index && *index == int(i);
        // The cast holds because the constructor puts nothing but TileFrame objects into frames_.
        static_cast<TileFrame*>(frames_[i])->border =
            chosen ? theme_.colors().accent.qColor(traitCollection()) : QColor(Qt::transparent);
        frames_[i]->update();
        ui::AccessibilityTraits traits = controls_[i]->accessibilityTraits();
        traits.setFlag(ui::AccessibilityTrait::selected, chosen);
        controls_[i]->setAccessibilityTraits(traits);
    }
    update();
}

// The 64-point frame, a gap of 6 and 16 points for the title; layoutSubviews uses the same
// numbers.
QSizeF PanelTilesRow::sizeThatFits(const QSizeF& size) const { return QSizeF(size.width(), 64 + 6 + 16); }

void PanelTilesRow::layoutSubviews()
{
    // With no tiles the size is an unsigned zero, so taking one from it would wrap round, and the
    // division would be by zero.
    if (controls_.empty())
        return;
    // Tiles share what the 10-point gaps leave: three of them in 320 points get (320 - 20) / 3 =
    // 100 each.
    const double w = (width() - 10 * (controls_.size() - 1)) / controls_.size();
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        ui::setFrame(controls_[i], QRectF(i * (w + 10), 0, w, height()));
        ui::setFrame(frames_[i], QRectF(0, 0, w, 64));
        const QImage& image = static_cast<TileContent*>(contents_[i])->image;
        // 24 by 24 serves as the natural size of a tile without a picture, and matters only when
        // it has no shape either.
        const QSizeF size = contentSize(tiles_[i], image.isNull() ? QSizeF(24, 24) : image.deviceIndependentSize(),
                                        QSizeF(w, 64));
        ui::setFrame(contents_[i], QRectF((w - size.width()) / 2, (64 - size.height()) / 2, size.width(), size.height()));
        ui::setFrame(titles_[i], QRectF(0, 70, w, std::max(0.0, double(height()) - 70)));
    }
}

// MARK: - PanelSwatchesRow

const std::vector<PanelSwatchesRow::Swatch>& PanelSwatchesRow::palette()
{
    // Button i stands for entry i, and showSelection compares against these strings in upper case,
    // so new entries need upper-case hex digits.
    static const std::vector<Swatch> colours = {
        {"#FFFFFF", "White"}, {"#000000", "Black"}, {"#FFD60A", "Yellow"}, {"#FF453A", "Red"},
        {"#FF9F0A", "Orange"}, {"#30D158", "Green"}, {"#0A84FF", "Blue"},  {"#BF5AF2", "Purple"},
    };
    return colours;
}

PanelSwatchesRow::PanelSwatchesRow(const QString& chosen, EditorTheme theme) : theme_(std::move(theme))
{
    for (const Swatch& swatch : palette()) {
        auto* container = new ui::View(this);
        auto* button = new SwatchButton(container);
        const auto colour = YDVideoEditModel::EditColor::fromHex(QStringView(swatch.hex));
        EditorButton::Configuration look;
        // A hex text that does not parse gives a white swatch.
        look.background = ui::Color(colour ? colour->cgColor() : QColor(Qt::white));
        // Half of the button's 32-point side, which makes it a circle.
        look.cornerRadius = 16;
        button->setConfiguration(look);
        button->setAccessibilityLabel(swatch.name);
        const QString hex = swatch.hex;
        button->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this, hex] {
            if (theme_.haptics)
                theme_.haptics->play(VideoFeel::step);
            showSelection(hex);
            if (onSelect)
                onSelect(hex);
        }));
        containers_.push_back(container);
        buttons_.push_back(button);
    }
    setHeightFollowsWidth();
    showSelection(chosen);
}

// The wanted colour is put in upper case first, so "#ff453a" marks Red. A colour outside the
// palette marks no swatch.
void PanelSwatchesRow::showSelection(const QString& color)
{
    const QString wanted = color.toUpper();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const bool chosen = palette()[i].hex == wanted;
        auto* button = static_cast<SwatchButton*>(buttons_[i]);
        button->borderWidth = chosen ? 3 : 1;
        button->border = (chosen ? theme_.colors().accent : theme_.colors().hairline).qColor(traitCollection());
        ui::AccessibilityTraits traits = button->accessibilityTraits();
        traits.setFlag(ui::AccessibilityTrait::selected, chosen);
        button->setAccessibilityTraits(traits);
        button->update();
    }
}

QSizeF PanelSwatchesRow::sizeThatFits(const QSizeF& size) const { return QSizeF(size.width(), 44); }

void PanelSwatchesRow::layoutSubviews()
{
    if (containers_.empty())
        return;
    // Equal spacing between 40-point containers. A row narrower than the eight of them
    // (the inspector's) shares its width among them, so that every swatch shows whole
    // rather than the last running past the row's edge.
    const std::size_t count = containers_.size();
    // At 390 points the containers keep their 40 and the gap is (390 - 320) / 7 = 10. At 280
    // points each gets 35 and the gap is 0. The divisor is at least 1, so a single swatch does not
    // divide by zero.
    const double container = std::min(40.0, width() / double(count));
    const double gap = std::max(0.0, (width() - container * double(count)) / double(std::max<std::size_t>(1, count - 1)));
    for (std::size_t i = 0; i < count; ++i) {
        ui::setFrame(containers_[i], QRectF(double(i) * (container + gap), (height() - 44) / 2, container, 44));
        // A 32-point button in a 44-point container leaves 6 points above and below.
        ui::setFrame(buttons_[i], QRectF((container - 32) / 2, 6, 32, 32));
    }
}

} // namespace YDVideoEditor

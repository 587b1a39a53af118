/*
 * Builds the panel's controls, each holding its own selection and passing a press on through a
 * callback. A press first updates the view's own marks and then calls the callback, while the
 * methods that set a selection from code change only the marks. Frames are worked out by hand in
 * `layoutSubviews`, so code that scrolls to a child forces a layout first. A look card also
 * switches between a stored rest image and frames drawn from its sample as a display link ticks.
 */
#include "YDVideoEditor/captions/CaptionPanelViews.h"

#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "edit-model/YDVideoEditModel/values/EditColor.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditorCore::VideoFeel;

namespace {

void playFeel(const EditorTheme& theme, VideoFeel feel)
{
    if (theme.haptics)
        theme.haptics->play(feel);
}

// Changes the one flag and keeps the view's other traits, such as the button trait set on the
// tabs. `PanelColorRow::selectedIndex` reads this flag back, so it is state as well as a hint for
// accessibility.
void markChosen(ui::View* view, bool selected)
{
    ui::AccessibilityTraits traits = view->accessibilityTraits();
    traits.setFlag(ui::AccessibilityTrait::selected, selected);
    view->setAccessibilityTraits(traits);
}

// A `ui::View` can answer for a given width; a plain widget has only its size hint, whose height
// is taken whatever the width.
QSizeF pairFittingSize(QWidget* view, double width)
{
    if (auto* v = dynamic_cast<ui::View*>(view))
        return v->sizeThatFits(QSizeF(width, 1e6));
    return QSizeF(width, view->sizeHint().height());
}

// Where the tabs' fade begins, as a share of their area's width.
constexpr double tabFadeStart = 0.86;

} // namespace

// MARK: - PanelTabStrip

PanelTabStrip::PanelTabStrip(std::vector<QString> titles, EditorTheme theme, int selected)
    : theme_(std::move(theme)), titles_(std::move(titles))
{
    clip_ = new ui::View(this);
    scrollView_ = new ui::ScrollView(clip_);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setDelegate(this);
    scrollView_->installEventFilter(this);

    more_ = new EditorButton(this);
    EditorButton::Configuration chevron;
    chevron.image = theme_.image(EditorIcon::chevronForward, 11, ui::SymbolWeight::bold);
    chevron.imagePoints = 11;
    chevron.foreground = theme_.colors().textSecondary;
    more_->setConfiguration(chevron);
    more_->setUserInteractionEnabled(false);
    // A hint for the eye: the tabs themselves are reachable, by Tab too (each comes into
    // view as it takes the focus), so it is no element and no stop of its own.
    more_->setAccessibilityElementsHidden(true);
    more_->setFocusPolicy(Qt::NoFocus);

    for (std::size_t i = 0; i < titles_.size(); ++i) {
        auto* button = new EditorButton(scrollView_->contentView());
        EditorButton::Configuration look;
        look.title = titles_[i];
        look.titleFont = theme_.uiFont(14, QFont::DemiBold);
        look.insets = ui::EdgeInsets{6, 9, 6, 9};
        button->setConfiguration(look);
        button->setAccessibilityTraits(button->accessibilityTraits() | ui::AccessibilityTrait::button);
        // The strip is marked before `onSelect` runs, so the callback already finds the new tab in
        // `selected()`.
        button->setPrimaryAction(ui::guarded(this, [this, i] {
            refreshSelection(int(i));
            if (onSelect)
                onSelect(int(i));
        }));
        buttons_.push_back(button);
    }

    done_ = new EditorButton(this);
    EditorButton::Configuration done;
    done.image = theme_.image(EditorIcon::done, 14, ui::SymbolWeight::bold);
    done.imagePoints = 14;
    done.background = theme_.colors().raisedHigh;
    done.foreground = theme_.colors().textPrimary;
    // A theme with a pill radius sets the corners; without one the button is a full capsule.
    if (theme_.appearance.radii.pill)
        done.cornerRadius = *theme_.appearance.radii.pill;
    else
        done.capsule = true;
    done_->setConfiguration(done);
    done_->setAccessibilityLabel(QStringLiteral("Done"));
    // The token is tested before `onDone` is read, because the captured `this` is of use only
    // while the strip lives.
    done_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (alive && onDone)
            onDone();
    });

    // The tabs fade out over the last 14 % of their area, whether or not they overflow.
    auto* fade = new QGraphicsOpacityEffect(clip_);
    // In this coordinate mode 0 to 1 spans the area itself, so the fade follows every resize: an
    // area 300 wide starts to fade at 258.
    QLinearGradient gradient(0, 0.5, 1, 0.5);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(tabFadeStart, Qt::black);
    gradient.setColorAt(1, Qt::transparent);
    fade->setOpacityMask(QBrush(gradient));
    clip_->setGraphicsEffect(fade);

    setHeightFollowsWidth();
    // Has to come last, since it may lay the strip out, and layout places the buttons and views
    // made above.
    refreshSelection(selected);
}

void PanelTabStrip::refreshSelection(int index)
{
    // An index out of range is stored as it is; nothing scrolls and no tab is left marked.
    selected_ = index;
    if (index >= 0 && index < int(buttons_.size())) {
        // The button's frame is read next, and it is right only once layout has run.
        layoutIfNeeded();
        // The 24 points on each side bring part of the neighbouring tabs into view, as a sign that
        // there is more to reach. The scroll is animated only when the window is visible.
        const QRectF chosen = ui::frame(buttons_[std::size_t(index)]).adjusted(-24, 0, 24, 0);
        scrollView_->scrollRectToVisible(chosen, window() && window()->isVisible());
    }
    const auto& colors = theme_.colors();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const bool chosen = int(i) == index;
        // Starts from the button's present configuration so that its title, font and insets
        // survive; only the colours and the corner radius change.
        EditorButton::Configuration look = buttons_[i]->configuration();
        look.foreground = chosen ? colors.textPrimary : colors.textTertiary;
        look.background = chosen ? std::optional<ui::Color>(colors.raisedHigh) : std::nullopt;
        look.cornerRadius = theme_.appearance.radii.pill.value_or(15);
        buttons_[i]->setConfiguration(look);
        markChosen(buttons_[i], chosen);
    }
}

bool PanelTabStrip::showsMore() const { return !more_->isHidden(); }

void PanelTabStrip::refreshMore()
{
    // The right inset is left out of the sum, so the chevron goes once the last tab's edge is in
    // view. One point of slack absorbs fractions: with content 400 wide in a view of 300, an
    // offset of 99 counts as the end.
    const bool atEnd = scrollView_->contentOffset().x() + scrollView_->width() >= scrollView_->contentSize().width() - 1;
    more_->setHidden(atEnd);
}

bool PanelTabStrip::eventFilter(QObject* watched, QEvent* event)
{
    // A plain mouse wheel turns the tabs sideways, as a tab bar's does: the strip
    // scrolls no other way, and a mouse may have no sideways wheel.
    if (watched != scrollView_ || event->type() != QEvent::Wheel)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint angle = wheel->angleDelta(), pixels = wheel->pixelDelta();
    // Events that are already mostly sideways pass through. That also ends the loop for the event
    // sent below: (0, 120) is sent again as (120, 0), comes back through this filter and is let
    // by. A strip with no room to scroll leaves the wheel alone.
    if (std::abs(angle.y()) <= std::abs(angle.x()) || scrollView_->maximumContentOffset().x() <= scrollView_->minimumContentOffset().x())
        return false;
    QWheelEvent sideways(wheel->position(), wheel->globalPosition(), QPoint(pixels.y(), pixels.x()), QPoint(angle.y(), angle.x()),
                         wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
    // The event lives on the stack, which works because `sendEvent` delivers it before returning.
    QCoreApplication::sendEvent(scrollView_, &sideways);
    return true;
}

void PanelTabStrip::layoutSubviews()
{
    const double w = width(), h = height();
    ui::setFrame(done_, QRectF(w - 40, (h - 40) / 2, 40, 40));
    // The tabs start 10 points in from the strip's edge: nothing here draws outside its
    // parent, so a first tab placed further out would lose its left side.
    const QRectF clip(10, 0, std::max(0.0, w - 40 - 8 - 10), h);
    // Of a strip 340 wide, 282 is left for the tabs: 40 goes to the Done button, 8 to the gap
    // before it and 10 to the start.
    ui::setFrame(clip_, clip);
    ui::setFrame(scrollView_, QRectF(0, 0, clip.width(), h));
    double x = 0;
    for (auto* button : buttons_) {
        const double bw = std::ceil(button->sizeThatFits(QSizeF(-1, -1)).width());
        ui::setFrame(button, QRectF(x, 0, bw, h));
        x += bw + 4;
    }
    // `x` has moved one gap past the last tab, so those 4 points come off again.
    scrollView_->setContentSize(QSizeF(buttons_.empty() ? 0 : x - 4, h));
    // Room past the last tab as wide as the fade, so that it too scrolls clear of it.
    ui::EdgeInsets inset = scrollView_->contentInset();
    // For a tab area of 282 this is 39.48, rounded up to 40.
    inset.right = std::ceil(clip.width() * (1 - tabFadeStart));
    scrollView_->setContentInset(inset);
    ui::setFrame(more_, QRectF(clip.right() - 14, (h - 14) / 2, 14, 14));
    // A new width can hide or reveal tabs without any scrolling, so the chevron is worked out
    // again here.
    refreshMore();
}

// MARK: - CaptionLookCard

CaptionLookCard::CaptionLookCard(EditorTheme theme, QString name, bool isOff, QWidget* parent)
    : YDDesignSystem::YDControl(parent), theme_(std::move(theme)), name_(std::move(name)), isOff_(isOff)
{
    nameLabel_ = new ui::Label(name_, this);
    nameLabel_->setFont(theme_.uiFont(12, QFont::DemiBold));
    nameLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    nameLabel_->setNumberOfLines(1);
    // The label covers the card's lower part; without this it could take presses meant for the
    // card.
    nameLabel_->setUserInteractionEnabled(false);
    if (isOff_)
        offSymbol_ = theme_.image(EditorIcon::off, 26, ui::SymbolWeight::semibold, 2);
    behaveAsButton();
    // Each frame goes to `tick`. `playSample` starts the link, and `showSample` and
    // `showRestFrame` stop it.
    link_ = new ui::DisplayLink(this, [this](const ui::FrameTick& tick) { this->tick(tick.timestamp); });
    showSelected(false);
}

QRectF CaptionLookCard::pictureFrame() const
{
    // On a card 84 wide the picture stands at 3 and ends at 142. The name then starts at 147,
    // which leaves it 18 of the 165 points of height.
    return QRectF((width() - pictureWidth) / 2, 3, pictureWidth, pictureHeight);
}

void CaptionLookCard::layoutSubviews()
{
    const QRectF picture = pictureFrame();
    const double top = picture.bottom() + 5;
    ui::setFrame(nameLabel_, QRectF(0, top, width(), std::max(0.0, height() - top)));
}

void CaptionLookCard::showSelected(bool selected)
{
    setSelected(selected);
    nameLabel_->setTextColor(selected ? theme_.colors().textPrimary : theme_.colors().textSecondary);
    markChosen(this, selected);
    update();
}

void CaptionLookCard::setStillImage(QImage image)
{
    still_ = std::move(image);
    update();
}

void CaptionLookCard::showSample(std::optional<YDVideoEditorCore::CaptionSample> sample, double scale)
{
    // Any replay ends first, since its start time and live frame belong to the sample about to be
    // replaced.
    playStart_.reset();
    link_->invalidate();
    sample_ = std::move(sample);
    scale_ = scale > 0 ? scale : 1;
    live_ = QImage();
    // A sample without a layer is treated as none and dropped, so a later `playSample` does
    // nothing.
    if (!sample_ || !sample_->layer) {
        sample_.reset();
        rest_ = QImage();
        update();
        return;
    }
    // The rest frame is rendered once here and kept, so the end of a replay needs no new render. A
    // failed snapshot gives a null image, which `draw` leaves out.
    rest_ = YDVideoEditorCore::OverlayLayerBuilder::snapshot(*sample_->layer, sample_->restTime).value_or(QImage());
    showRestFrame();
}

void CaptionLookCard::showRestFrame()
{
    // Clearing the start time is what makes `draw` go back to the rest image and `isPlaying` turn
    // false.
    playStart_.reset();
    link_->invalidate();
    live_ = QImage();
    shownTime_ = sample_ ? sample_->restTime : 0;
    update();
}

void CaptionLookCard::playSample()
{
    if (!sample_)
        return;
    // A new replay starts from the beginning; the previous one's end no longer applies.
    playStart_ = ui::FrameClock::shared().now();
    // `draw` uses the live image as soon as the start time is set, so the first frame is made now
    // and not at the first tick; otherwise the caption could vanish for a moment.
    renderFrame(0);
    link_->start();
}

void CaptionLookCard::tick(double now)
{
    if (!playStart_ || !sample_)
        return;
    const double elapsed = now - *playStart_;
    // The last frames are held for 0.3 s: a sample of 2 s plays on until 2.3 s have passed, then
    // rests.
    if (elapsed >= sample_->duration + 0.3) {
        showRestFrame();
        return;
    }
    // A frame's timestamp may lie slightly before the moment the replay began, so a negative time
    // is raised to 0.
    renderFrame(std::max(elapsed, 0.0));
}

void CaptionLookCard::renderFrame(double time)
{
    if (!sample_ || !sample_->layer)
        return;
    // Only the live image and the shown time change here. A card that isn't playing goes on
    // drawing its rest image.
    shownTime_ = time;
    live_ = YDVideoEditorCore::OverlayLayerBuilder::snapshot(*sample_->layer, time).value_or(QImage());
    update();
}

void CaptionLookCard::draw(QPainter& painter)
{
    const auto& colors = theme_.colors();
    const auto traits = traitCollection();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF picture = pictureFrame();
    const double radius = theme_.appearance.radii.medium;
    QPainterPath shape;
    shape.addRoundedRect(picture, radius, radius);
    // The rounded clip holds for the background, still, caption and symbol; `restore` lifts it
    // before the border is drawn, so the border's corners are not cut.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(picture, colors.raised.qColor(traits));
    if (still_.isNull()) {
        QLinearGradient gradient(picture.topLeft(), picture.bottomLeft());
        gradient.setColorAt(0, colors.sampleTop.qColor(traits));
        gradient.setColorAt(1, colors.sampleBottom.qColor(traits));
        painter.fillRect(picture, gradient);
    } else {
        // Aspect-fill: the still covers the picture, centred.
        const QSizeF size = QSizeF(still_.size()).scaled(picture.size(), Qt::KeepAspectRatioByExpanding);
        // The part that overhangs is cut by the clip. A still of 1920 by 1080 is scaled to about
        // 247 by 139, so some 85 points are lost on each side of the 78 wide picture.
        painter.drawImage(QRectF(picture.center() - QPointF(size.width() / 2, size.height() / 2), size), still_);
    }
    // The start time decides, not whether a live image exists, so a frame that failed to render
    // during a replay shows no caption.
    const QImage& caption = playStart_ ? live_ : rest_;
    if (!caption.isNull())
        painter.drawImage(picture, caption);
    if (isOff_ && !offSymbol_.isNull()) {
        // Tinted at each draw, so the symbol follows the current traits as the other colours do.
        const QImage tinted = ui::tintedMask(offSymbol_, colors.textPrimary.withAlphaComponent(0.85).qColor(traits));
        const QRectF symbol(picture.center() - QPointF(13, 13), QSizeF(26, 26));
        painter.drawImage(symbol, tinted);
    }
    painter.restore();
    const bool chosen = isSelected();
    const double border = chosen ? 2.5 : 1;
    painter.setPen(QPen((chosen ? colors.accent : colors.hairline).qColor(traits), border));
    painter.setBrush(Qt::NoBrush);
    // A pen paints half its width on either side of the path. Moving the path in by that half,
    // 1.25 for the chosen border of 2.5, keeps the whole line inside the picture.
    painter.drawRoundedRect(picture.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
}

// MARK: - CaptionLookGalleryRow

CaptionLookGalleryRow::CaptionLookGalleryRow(EditorTheme theme, const std::vector<QString>& names, bool firstIsOff,
                                             std::optional<int> selected)
    : theme_(std::move(theme))
{
    scrollView_ = new ui::ScrollView(this);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* card = new CaptionLookCard(theme_, names[i], firstIsOff && i == 0, scrollView_->contentView());
        QPointer<CaptionLookCard> weakCard = card;
        // The mark and the replay come before the callback, so they don't depend on what the
        // callback does with the panel. The card is held weakly and tested before it plays.
        card->setPrimaryAction(ui::guarded(this, [this, weakCard, i] {
            playFeel(theme_, VideoFeel::step);
            showSelection(int(i));
            if (weakCard)
                weakCard->playSample();
            if (onSelect)
                onSelect(int(i));
        }));
        cards_.push_back(card);
    }
    // The cards scroll out to the panel's edges, past the side insets other rows keep.
    ui::StackView::setSpansSideMargins(this, true);
    setHeightFollowsWidth();
    showSelection(selected);
}

void CaptionLookGalleryRow::showSelection(std::optional<int> index)
{
    // No index, or one that matches no card, clears every mark. Neither the callback nor the
    // scroll position is touched, so code that sets a selection calls `scrollToSelection` as well.
    for (std::size_t i = 0; i < cards_.size(); ++i)
        cards_[i]->showSelected(index && *index == int(i));
}

void CaptionLookGalleryRow::scrollToSelection()
{
    const auto chosen = std::find_if(cards_.begin(), cards_.end(), [](CaptionLookCard* c) { return c->isSelected(); });
    if (chosen == cards_.end())
        return;
    // Before the first layout the cards have no proper frames to scroll to.
    layoutIfNeeded();
    scrollView_->scrollRectToVisible(ui::frame(*chosen).adjusted(-40, 0, 40, 0), false);
}

void CaptionLookGalleryRow::layoutSubviews()
{
    ui::setFrame(scrollView_, QRectF(0, 0, width(), height()));
    double x = 17;
    for (auto* card : cards_) {
        ui::setFrame(card, QRectF(x, 0, CaptionLookCard::cardWidth, height()));
        x += CaptionLookCard::cardWidth + 8;
    }
    // The last gap of 8 is exchanged for the end margin of 17: three cards give 17 + 3 * 92 - 8 +
    // 17 = 302. With no cards just the two margins are left, 34.
    scrollView_->setContentSize(QSizeF(cards_.empty() ? 34 : x - 8 + 17, height()));
}

// MARK: - PanelColorRow

PanelColorRow::PanelColorRow(QString title, std::vector<CaptionColor> colors, std::optional<QString> chosen,
                             EditorTheme theme)
    : theme_(std::move(theme)), title_(std::move(title)), colors_(std::move(colors))
{
    titleLabel_ = new ui::Label(title_, this);
    titleLabel_->setFont(theme_.weightedScaledFont(ui::TextStyle::subheadline, QFont::Medium, traitCollection()));
    titleLabel_->setTextColor(theme_.colors().textSecondary);
    strip_ = new ui::ScrollView(this);
    strip_->setShowsHorizontalScrollIndicator(false);
    for (const CaptionColor& colour : colors_) {
        auto* button = new SwatchButton(strip_->contentView());
        const auto read = YDVideoEditModel::EditColor::fromHex(QStringView(colour.hex));
        EditorButton::Configuration look;
        // A hex text that can't be read gives a white swatch; a press still reports the text as it
        // was given.
        look.background = ui::Color(read ? read->cgColor() : QColor(Qt::white));
        look.cornerRadius = 15;
        button->setConfiguration(look);
        button->setAccessibilityLabel(title_ + QStringLiteral(", ") + colour.name);
        // The hex is copied into the action, so the press doesn't look it up by index.
        button->setPrimaryAction(ui::guarded(this, [this, hex = colour.hex] {
            playFeel(theme_, VideoFeel::step);
            showSelection(hex);
            if (onSelect)
                onSelect(hex);
        }));
        buttons_.push_back(button);
    }
    setHeightFollowsWidth();
    showSelection(chosen);
}

void PanelColorRow::showSelection(const std::optional<QString>& hex)
{
    // Only the wanted text is raised to upper case. The entries in `colors_` are compared as they
    // stand, so they have to be in upper case to be marked: "#ffcc00" finds "#FFCC00".
    const std::optional<QString> wanted = hex ? std::optional<QString>(hex->toUpper()) : std::nullopt;
    const auto traits = traitCollection();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const bool chosen = wanted && colors_[i].hex == *wanted;
        buttons_[i]->borderWidth = chosen ? 3 : 1;
        buttons_[i]->border = (chosen ? theme_.colors().accent : theme_.colors().hairline).qColor(traits);
        markChosen(buttons_[i], chosen);
        // The border fields are plain members, so the repaint has to be asked for.
        buttons_[i]->update();
    }
}

std::optional<int> PanelColorRow::selectedIndex() const
{
    // Two entries with the same hex are both marked, and the first of them is returned.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected))
            return int(i);
    return std::nullopt;
}

QSizeF PanelColorRow::sizeThatFits(const QSizeF& size) const
{
    // The title's height, a gap of 8 and a strip of 44, the same sums as in `layoutSubviews`; a
    // change to one needs the same change in the other.
    return QSizeF(size.width(), std::ceil(titleLabel_->sizeThatFits(QSizeF(size.width(), 1e6)).height()) + 8 + 44);
}

void PanelColorRow::layoutSubviews()
{
    const double titleHeight = std::ceil(titleLabel_->sizeThatFits(QSizeF(width(), 1e6)).height());
    ui::setFrame(titleLabel_, QRectF(0, 0, width(), titleHeight));
    ui::setFrame(strip_, QRectF(0, titleHeight + 8, width(), 44));
    double x = 3;
    for (auto* button : buttons_) {
        // A swatch of 30 placed at 7 is centred in the strip's 44.
        ui::setFrame(button, QRectF(x, 7, 30, 30));
        x += 30 + 10;
    }
    // Swaps the last gap of 10 for the end margin of 3: four swatches leave `x` at 163 and the
    // content 156 wide.
    strip_->setContentSize(QSizeF(buttons_.empty() ? 6 : x - 10 + 3, 44));
}

// MARK: - PanelPairRow

PanelPairRow::PanelPairRow(QWidget* first, QWidget* second) : first_(first), second_(second)
{
    // Both rows are measured and placed without a null test, so both must be given.
    ui::addSubview(this, first_);
    ui::addSubview(this, second_);
    setHeightFollowsWidth();
}

QSizeF PanelPairRow::sizeThatFits(const QSizeF& size) const
{
    // A width of 318 gives each row 150. A width below 18 would make the half negative, so it
    // stops at 0.
    const double half = std::max(0.0, (size.width() - 18) / 2);
    return QSizeF(size.width(),
                  std::ceil(std::max(pairFittingSize(first_, half).height(), pairFittingSize(second_, half).height())));
}

void PanelPairRow::layoutSubviews()
{
    const double half = std::max(0.0, (width() - 18) / 2.0);
    // Each row keeps its own height, while `sizeThatFits` reports the taller one, so the shorter
    // row has empty space beneath it.
    ui::setFrame(first_, QRectF(0, 0, half, std::ceil(pairFittingSize(first_, half).height())));
    ui::setFrame(second_, QRectF(half + 18, 0, half, std::ceil(pairFittingSize(second_, half).height())));
}

} // namespace YDVideoEditor

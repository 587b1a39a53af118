/*
 * Shows a running, waiting or failed job as a ring, two text lines and a row of buttons. The way
 * in is show(): it fills the labels, sets the ring for the job's state, matches the buttons to the
 * actions and asks for layout. layoutSubviews() then places whatever is not hidden, so the hidden
 * flags of ring and title are state the two share, and show() settles them again on each call. The
 * ring keeps its target apart from the value it draws, which an animation moves.
 */
#include "YDVideoEditor/store/look/EditorStripView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

EditorStripRing::EditorStripRing(EditorTheme theme, QWidget* parent) : ui::View(parent), theme_(std::move(theme))
{
    setUserInteractionEnabled(false);
}

// strokeEnd_ takes the target at once, while shownEnd_, the value draw() uses, follows it. An
// animation starts from the value drawn now, so a call during a running one goes on without a
// jump: with 0.3 drawn and 0.7 given, t = 0.5 draws 0.5. The dashes switch without a transition.
void EditorStripRing::setRing(double strokeEnd, bool dashed, bool animated)
{
    const double from = shownEnd_;
    strokeEnd_ = std::clamp(strokeEnd, 0.0, 1.0);
    dashed_ = dashed;
    // Also taken when the arc already stands at the new end. Stopping the animation keeps a later
    // step from moving the arc away again.
    if (!animated || from == strokeEnd_) {
        ui::stopAnimation(this, "editor.strip.ring");
        shownEnd_ = strokeEnd_;
        update();
        return;
    }
    // The layer's implicit animation: a quarter second.
    ui::animate(this, "editor.strip.ring", ui::Animation{.duration = 0.25}, [this, from](double t) {
        shownEnd_ = ui::lerp(from, strokeEnd_, t);
        update();
    });
}

void EditorStripRing::draw(QPainter& painter)
{
    const auto traits = traitCollection();
    // Fits the 30-point frame layoutSubviews() gives the ring: the 3.5-point pen reaches 1.75 to
    // each side of the line, from 0.25 to 29.75.
    const QRectF circle(2, 2, 26, 26);
    QPen track(theme_.colors().raisedHigh.qColor(traits), 3.5);
    if (dashed_)
        track.setDashPattern({3 / 3.5, 4 / 3.5});
    painter.setPen(track);
    painter.drawEllipse(circle);
    if (shownEnd_ <= 0)
        return;
    // drawArc() counts in sixteenths of a degree: an end of 0.25 gives a span of -1440, a quarter
    // turn clockwise.
    QPen ring(theme_.colors().accent.qColor(traits), 3.5);
    ring.setCapStyle(Qt::RoundCap);
    painter.setPen(ring);
    // From the top, clockwise (Qt's angles run counter-clockwise from three o'clock).
    painter.drawArc(circle, 90 * 16, -int(std::lround(shownEnd_ * 360 * 16)));
}

// The ring is built from the member theme_, as the parameter has been moved from by then. This
// needs theme_ to stay declared before iconView_.
EditorStripView::EditorStripView(EditorTheme theme, QWidget* parent)
    : ui::View(parent),
      theme_(std::move(theme)),
      iconView_(new EditorStripRing(theme_, this)),
      titleLabel_(new EditorTextView(this)),
      detailLabel_(new EditorTextView(this))
{
}

void EditorStripView::setUp()
{
    titleLabel_->setMinimumScaleFactor(0.75);
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTrait::updatesFrequently);
    titleLabel_->setIsAccessibilityElement(true);
    detailLabel_->setIsAccessibilityElement(true);
}

void EditorStripView::show(const EditorStrip& strip)
{
    const auto& colors = theme_.colors();
    // An earlier failure may have hidden the title and put its own runs and line limit on the
    // detail, so both labels are set afresh whatever the state. For a failed job showFailure()
    // then overrides them, which is why it has to come later.
    titleLabel_->setText(strip.title, theme_.uiFont(14, QFont::DemiBold), colors.textPrimary);
    titleLabel_->show();
    detailLabel_->setText(strip.detail, theme_.uiFont(11.5, QFont::Normal), colors.textSecondary);
    detailLabel_->setNumberOfLines(2);
    switch (strip.icon.kind) {
    case EditorStrip::Icon::Kind::progress:
        iconView_->show();
        iconView_->setRing(strip.icon.fraction, false, !ui::isReduceMotionEnabled());
        break;
    case EditorStrip::Icon::Kind::waiting:
        showRing(0, true);
        break;
    case EditorStrip::Icon::Kind::failed:
        showFailure(strip.title, strip.detail);
        break;
    }
    std::vector<QString> ids;
    for (const auto& action : strip.actions)
        ids.push_back(action.id);
    // Order counts too, so the same ids in another order rebuild the row. With equal ids the
    // buttons keep the title, icon and colour they were made with; an action that must look
    // different needs a new id.
    if (ids != actionIDs_) {
        actionIDs_ = ids;
        for (EditorButton* button : buttons_)
            delete button;
        buttons_.clear();
        for (const auto& action : strip.actions) {
            EditorButton* button = makeButton(action);
            ui::addSubview(this, button);
            buttons_.push_back(button);
        }
    }
    // Each button runs the action given now for its id; the first of a shared id wins.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // Always finds an entry: at this point buttons_ has one button for each id in ids, and ids
        // was read from these same actions.
        const auto first = std::find_if(strip.actions.begin(), strip.actions.end(),
                                        [&](const EditorStrip::Action& action) { return action.id == ids[i]; });
        // Set on each call, because the closures can differ while the ids stay the same.
        buttons_[i]->setPrimaryAction(first->action);
    }
    setNeedsLayout();
}

void EditorStripView::showRing(double fraction, bool dashed)
{
    iconView_->show();
    iconView_->setRing(fraction, dashed, !ui::isReduceMotionEnabled());
}

// Hiding the ring and the title also frees their room in layoutSubviews(), which the detail needs
// for up to four lines.
void EditorStripView::showFailure(const QString& title, const QString& detail)
{
    const auto& colors = theme_.colors();
    iconView_->hide();
    titleLabel_->hide();
    detailLabel_->setRuns({{title + QStringLiteral(". "), theme_.uiFont(11, QFont::DemiBold), colors.warning},
                           {detail, theme_.uiFont(11, QFont::Normal), colors.textSecondary}});
    detailLabel_->setNumberOfLines(4);
}

// The button comes back without a parent and without an action; show() adds it to the strip and
// sets the action.
EditorButton* EditorStripView::makeButton(const EditorStrip::Action& action)
{
    auto* button = new EditorButton();
    EditorButton::Configuration look;
    look.image = theme_.image(action.icon, 19, ui::SymbolWeight::regular);
    look.imagePoints = 19;
    look.imagePlacement = EditorButton::Configuration::ImagePlacement::top;
    look.imagePadding = 6;
    look.title = action.title;
    look.titleFont = theme_.uiFont(11, QFont::Medium);
    look.foreground = action.isPrimary ? theme_.colors().accent : theme_.colors().textPrimary;
    look.insets = {.top = 6, .left = 2, .bottom = 4, .right = 2};
    button->setConfiguration(look);
    button->setAccessibilityIdentifier(QStringLiteral("editor_strip_") + action.id);
    return button;
}

QSizeF EditorStripView::sizeThatFits(const QSizeF& size) const { return {size.width(), 56}; }

// The buttons get their width first and the text takes what is left. At 360 wide with the ring and
// two 56-point buttons, the buttons take 114 and start at 246, and the text is 360 - 114 - 8 - 38
// = 200 wide.
void EditorStripView::layoutSubviews()
{
    const double height = bounds().height(), middle = height / 2;
    double x = 0;
    if (!iconView_->isHidden()) {
        ui::setFrame(iconView_, QRectF(0, middle - 15, 30, 30));
        // The ring's 30 points and a gap of 8; without a ring the text starts at the leading edge.
        x = 38;
    }
    // Buttons at the trailing end: at least 56 wide and 44 high each, 2 apart.
    std::vector<QSizeF> sizes;
    double buttonsWidth = 0;
    for (EditorButton* button : buttons_) {
        const QSizeF natural = button->intrinsicContentSize();
        sizes.emplace_back(std::max(56.0, natural.width()), std::max(44.0, natural.height()));
        buttonsWidth += sizes.back().width();
    }
    if (buttons_.size() > 1)
        buttonsWidth += double(buttons_.size() - 1) * 2;
    double bx = bounds().width() - buttonsWidth;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        ui::setFrame(buttons_[i], QRectF(bx, middle - sizes[i].height() / 2, sizes[i].width(), sizes[i].height()));
        bx += sizes[i].width() + 2;
    }
    // Held at 0, since on a narrow strip the buttons and ring can take more than the whole width.
    const double textWidth = std::max(0.0, bounds().width() - buttonsWidth - (buttons_.empty() ? 0 : 8) - x);
    const double titleHeight = titleLabel_->isHidden() ? 0 : titleLabel_->sizeThatFits({textWidth, 1e6}).height();
    const double detailHeight = detailLabel_->sizeThatFits({textWidth, 1e6}).height();
    // Title and detail are centred as one block. In a height of 56, a title of 17 and a detail of
    // 14 make 33, so the title starts at 11.5 and the detail at 30.5.
    const double total = titleHeight + (titleHeight > 0 ? 2 : 0) + detailHeight;
    double y = middle - total / 2;
    if (!titleLabel_->isHidden()) {
        ui::setFrame(titleLabel_, QRectF(x, y, textWidth, titleHeight));
        y += titleHeight + 2;
    }
    ui::setFrame(detailLabel_, QRectF(x, y, textWidth, detailHeight));
}

} // namespace YDVideoEditor

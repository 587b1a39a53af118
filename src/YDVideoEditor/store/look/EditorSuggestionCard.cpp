/*
 * Shows a suggestion with a title, a detail, an accept button and an optional dismiss button, and
 * brings it in with a fade and a short upward slide. configure() comes first and leaves the card
 * hidden; after that setSubject() alone shows or hides it, and setTexts() can change the wording
 * at any time. Presses only send onDismiss or onAccept, so the card stays up until its owner
 * clears the subject. The slide runs through translation_, which setSubject() animates and
 * layoutSubviews() adds to the column's top.
 */
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"


namespace YDVideoEditor {

EditorSuggestionCard::EditorSuggestionCard(EditorTheme theme, QWidget* parent)
    : ui::View(parent),
      theme_(std::move(theme)),
      titleLabel_(new EditorTextView(this)),
      detailLabel_(new EditorTextView(this)),
      dismissButton_(new EditorButton(this)),
      acceptButton_(new EditorButton(this))
{
}

// Ends with the card hidden and transparent but leaves subject_ as it is, so it belongs before the
// first setSubject(): the same subject given again afterwards counts as no change and would not
// show the card.
void EditorSuggestionCard::configure(const QString& title, const QString& detail,
                                     const std::optional<QString>& dismissTitle, const QString& acceptTitle,
                                     const QString& identifier)
{
    const auto& colors = theme_.colors();
    setBackgroundColor(colors.raisedHigh);
    setCornerRadius(theme_.appearance.radii.popup);
    setContinuousCorners(true);
    setLayerShadow(ui::Shadow{.color = colors.shadow.qColor(), .opacity = 0.4, .radius = 14, .offset = {0, 6}});
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setIsAccessibilityElement(true);
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    detailLabel_->setNumberOfLines(0);
    detailLabel_->setIsAccessibilityElement(true);

    EditorButton::Configuration dismiss;
    dismiss.title = dismissTitle.value_or(QString());
    dismiss.titleFont = theme_.uiFont(14, QFont::Medium);
    dismiss.foreground = colors.textSecondary;
    dismiss.insets = {.top = 8, .left = 10, .bottom = 8, .right = 10};
    dismissButton_->setConfiguration(dismiss);
    // The presence of a title decides, not its text: an empty string still shows the button.
    dismissButton_->setVisible(dismissTitle.has_value());
    dismissButton_->setAccessibilityIdentifier(identifier + QStringLiteral("_dismiss"));
    dismissButton_->setPrimaryAction([this] { onDismiss.send(); });
    acceptButton_->setAccessibilityIdentifier(identifier + QStringLiteral("_accept"));
    acceptButton_->setPrimaryAction([this] { onAccept.send(); });
    setTexts(title, detail, acceptTitle);
    setAlpha(0);
    hide();
}

// Leaves the dismiss title alone; only configure() sets that. The title and detail fonts are
// scaled for the traits at the time of the call, while the button font stays at 14.
void EditorSuggestionCard::setTexts(const QString& title, const QString& detail, const QString& acceptTitle)
{
    const auto& colors = theme_.colors();
    const auto traits = traitCollection();
    titleLabel_->setText(title, theme_.scaledFont(ui::TextStyle::subheadline, [&](double p) {
        return theme_.uiFont(p, QFont::DemiBold); }, traits), colors.textPrimary);
    detailLabel_->setText(detail, theme_.scaledFont(ui::TextStyle::footnote, [&](double p) {
        return theme_.uiFont(p, QFont::Normal); }, traits), colors.textSecondary);
    EditorButton::Configuration accept;
    accept.title = acceptTitle;
    accept.titleFont = theme_.uiFont(14, QFont::DemiBold);
    accept.background = colors.accent;
    accept.foreground = colors.onAccent;
    // A theme without a pill radius gets a capsule, and the 0 below is then just a filler. With a
    // radius of 12, capsule is false and the corners use 12.
    accept.capsule = !theme_.appearance.radii.pill;
    accept.cornerRadius = theme_.appearance.radii.pill.value_or(0);
    accept.insets = {.top = 8, .left = 16, .bottom = 8, .right = 16};
    acceptButton_->setConfiguration(accept);
    setNeedsLayout();
}

// Only the step from no subject to a subject animates. Going from one subject to another keeps the
// card where it is and lets a running entrance finish; clearing the subject hides it at once.
void EditorSuggestionCard::setSubject(const std::optional<QUuid>& subject)
{
    if (subject == subject_)
        return;
    const bool wasEmpty = !subject_;
    subject_ = subject;
    if (!subject) {
        // Must come before the alpha is reset, or a later step of the entrance would raise it
        // again.
        ui::stopAnimation(this, "editor.card");
        setAlpha(0);
        hide();
        return;
    }
    show();
    if (!wasEmpty)
        return;
    const bool reduceMotion = ui::isReduceMotionEnabled();
    // The column starts 10 points low, or in place under reduced motion, where only the fade
    // remains.
    translation_ = reduceMotion ? 0 : 10;
    setNeedsLayout();
    ui::animate(this, "editor.card",
                ui::Animation{.duration = reduceMotion ? 0.15 : 0.25, .label = QStringLiteral("editor.card")},
                [this, from = translation_](double t) {
                    // Halfway, at t = 0.5, the alpha is 0.5 and a start of 10 has shrunk to 5.
                    // Each step asks for layout because the offset takes effect only there.
                    setAlpha(t);
                    translation_ = ui::lerp(from, 0, t);
                    setNeedsLayout();
                });
    ui::postAccessibilityNotification(ui::AccessibilityNotification::layoutChanged, titleLabel_);
}

// Repeats the spacing of layoutSubviews(), so change both together. A title of 20, a detail of 32
// and a button row of 44 give 14 + 20 + 4 + 32 + 10 + 44 + 10 = 134. translation_ is left out,
// which keeps the height steady during the slide.
QSizeF EditorSuggestionCard::sizeThatFits(const QSizeF& size) const
{
    const double column = std::max(0.0, size.width() - 28);
    const double buttons = std::max(44.0, acceptButton_->intrinsicContentSize().height());
    return {size.width(), 14 + titleLabel_->sizeThatFits({column, 1e6}).height() + 4
                              + detailLabel_->sizeThatFits({column, 1e6}).height() + 10 + buttons + 10};
}

void EditorSuggestionCard::layoutSubviews()
{
    // One column 14 below the top, 10 above the bottom, 16 from the leading and 12 from
    // the trailing edge; the buttons at the trailing end of the last row.
    const double column = std::max(0.0, bounds().width() - 28);
    // The offset moves the contents, not the card. At its largest, 10, it just uses up the bottom
    // margin, so at the fitted height the buttons stay inside.
    double y = 14 + translation_;
    const double titleHeight = titleLabel_->sizeThatFits({column, 1e6}).height();
    ui::setFrame(titleLabel_, QRectF(16, y, column, titleHeight));
    y += titleHeight + 4;
    const double detailHeight = detailLabel_->sizeThatFits({column, 1e6}).height();
    ui::setFrame(detailLabel_, QRectF(16, y, column, detailHeight));
    y += detailHeight + 10;
    const QSizeF accept = acceptButton_->intrinsicContentSize();
    const double rowHeight = std::max(44.0, accept.height());
    double x = bounds().width() - 12 - accept.width();
    ui::setFrame(acceptButton_, QRectF(x, y, accept.width(), rowHeight));
    // isHidden() tells the button's own state; isVisible() would also be false while the card
    // itself is hidden.
    if (!dismissButton_->isHidden()) {
        const QSizeF dismiss = dismissButton_->intrinsicContentSize();
        // Placed leftwards from the accept button with a gap of 8: at 340 wide, an accept button
        // of 90 starts at 238 and a dismiss button of 80 at 150.
        x -= 8 + dismiss.width();
        ui::setFrame(dismissButton_, QRectF(x, y, dismiss.width(), rowHeight));
    }
}

} // namespace YDVideoEditor

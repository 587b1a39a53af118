/*
 * Builds one line's views once in the constructor, then redraws them in `show`, which may be
 * called again with the same part or another. Taps, cue clicks and typing leave through the
 * callbacks in `actions_`, sent with whatever `partId_` holds at that moment, so a view lent to
 * another part reports for the new one. `show` also stores the editing flag that `tapped` and
 * `hitTest` read later, so what a click does depends on the state last shown. A tap changes
 * nothing here by itself: the picked look comes with a later `show`.
 */
#include "YDScripts/deck/ScriptLineView.h"

#include "YDControls/text/TextLimit.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/deck/ScriptSetViewModel.h"
#include "YDScripts/deck/WavyTextView.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsStack.h"
#include "platform/ui/Gestures.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace YDScripts {

namespace {

ScriptsButton::Configuration cueLook(const ScriptsStyle& style)
{
    ScriptsButton::Configuration look;
    look.kind = ScriptsButton::Kind::filled;
    look.background = style.colors.cue;
    look.foreground = style.colors.onCue;
    look.image = style.icons.cue;
    look.imageFont = style.fonts.caption;
    look.imagePadding = ScriptLineView::cueGap;
    look.cornerStyle = ScriptsButton::CornerStyle::capsule;
    look.size = ScriptsButton::Size::mini;
    look.font = style.fonts.caption;
    look.textStyle = ui::TextStyle::caption1;
    return look;
}

} // namespace

// The child views are built from the member `style_`, declared before them and so already copied
// when their initialisers run.
ScriptLineView::ScriptLineView(const ScriptsStyle& style, QString partId, ScriptCardActions actions)
    : style_(style),
      partId_(std::move(partId)),
      actions_(std::move(actions)),
      text_(new WavyTextView(style_)),
      cue_(new ScriptsButton(cueLook(style_))),
      cueRow_(ScriptsStack::horizontal(0)),
      explanation_(new ui::Label),
      explanationRow_(ScriptsStack::vertical(0)),
      stack_(ScriptsStack::vertical(spacing))
{
    setCornerRadius(style_.cornerRadius / 2);
    setContinuousCorners(true);
    setIsAccessibilityElement(true);

    standFor(partId_);
    text_->setWaveColor(style_.colors.flag);
    text_->setEditable(false);
    text_->setUserInteractionEnabled(false);
    // Return ends the line; a change past the line's length is refused whole.
    QPointer<WavyTextView> guarded = text_;
    text_->shouldChange = [guarded](const QString& current, ui::TextRange range, const QString& with) {
        // A pasted text holding a line break counts as Return too: none of it goes in and the
        // editing ends.
        if (with.contains(QLatin1Char('\n'))) {
            // Focus is dropped on a later turn of the event loop, since the text view is still
            // waiting for this answer. With the view as the timer's context, the call is cancelled
            // if the view dies first.
            QTimer::singleShot(0, guarded, [guarded] {
                if (guarded)
                    guarded->textView()->clearFocus();
            });
            return false;
        }
        return YDControls::TextLimit::fits(current, range, with, int(ScriptSetViewModel::lineLimit));
    };
    text_->didChange = [this] {
        if (actions_.editLine)
            actions_.editLine(partId_, text_->text());
    };

    cue_->setPrimaryAction([this] {
        if (actions_.tapCue)
            actions_.tapCue(partId_);
    });
    cueRow_->addArrangedSubview(cue_);
    // An empty flexible view after the cue takes the row's spare width, so the button is not the
    // one to stretch.
    auto* flexible = new ui::View;
    cueRow_->addArrangedSubview(flexible);
    cueRow_->setFlexibleView(flexible);
    cueRow_->setAlignment(ui::StackView::Alignment::center);

    explanation_->setFont(style_.fonts.footnote);
    explanation_->setTextColor(style_.colors.flag);
    explanation_->setNumberOfLines(0);
    explanation_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    explanation_->setUserInteractionEnabled(false);
    explanationRow_->setLayoutMargins(ui::EdgeInsets{0, explanationInset, 0, explanationInset});
    explanationRow_->addArrangedSubview(explanation_);
    explanationRow_->hide();

    stack_->setLayoutMargins(ui::EdgeInsets{0, 0, bottomMargin, 0});
    stack_->addArrangedSubview(text_);
    stack_->addArrangedSubview(cueRow_);
    stack_->addArrangedSubview(explanationRow_);
    ui::addSubview(this, stack_);
    setHeightFollowsWidth();

    new ui::TapGestureRecognizer(this, [this](ui::GestureRecognizer&) { tapped(); });
}

void ScriptLineView::standFor(const QString& partId)
{
    partId_ = partId;
    text_->setAccessibilityIdentifier(QStringLiteral("scripts.line.") + partId_);
}

// Every property is set again on each call, since the view may have last shown another part. A
// lent view must give up focus before the text is compared: a focused field is skipped there and
// would go on showing the previous line's words.
void ScriptLineView::show(const ScriptPart& part, bool picked, bool editing, const std::optional<QString>& draft)
{
    // A line view lent to another line is not the one being typed in.
    const bool another = part.id != partId_;
    if (another) {
        standFor(part.id);
        if (text_->isFirstResponder())
            text_->textView()->clearFocus();
    }
    // A draft counts only in edit mode. With say "A" and draft "B", editing shows "B" and
    // otherwise "A"; an empty draft is still a draft and shows an empty field.
    const QString shown = editing && draft ? *draft : part.say;
    if (!text_->isFirstResponder() && text_->text() != shown)
        text_->setText(shown);
    editing_ = editing;
    picked_ = picked;
    text_->setEditable(editing);
    text_->setUserInteractionEnabled(editing);
    text_->setFill(editing ? style_.colors.background : ui::Color::clear());
    setBackgroundColor(picked && !editing ? style_.colors.picked : ui::Color::clear());

    const std::vector<ScriptFlag> flags = part.markedFlags();
    // The wave needs only a flag, picked or not; the explanation below also needs the line to be
    // picked.
    text_->setUnderlined(!editing && !flags.empty());
    QStringList explanations, flagged;
    for (ScriptFlag flag : flags) {
        if (flag == ScriptFlag::promiseClaim) {
            explanations.push_back(ScriptsWords::promiseExplanation());
            flagged.push_back(ScriptsWords::flaggedPromise());
        } else if (flag == ScriptFlag::medicalClaim) {
            explanations.push_back(ScriptsWords::healthExplanation());
            flagged.push_back(ScriptsWords::flaggedHealth());
        }
    }
    explanation_->setText(explanations.join(QLatin1Char(' ')));
    explanationRow_->setHidden(!(picked && !editing && !explanations.isEmpty()));

    // Without a cue the button keeps its old title, which is not seen because the whole row is
    // hidden.
    overlay_ = part.overlay;
    if (overlay_) {
        cue_->setTitle(*overlay_);
        cue_->setAccessibilityLabel(ScriptsWords::overlayCue(*overlay_));
    }
    cueRow_->setHidden(!overlay_);

    // The flags are spoken whether or not the line is picked: a line with both claims reads as its
    // words, the promise, then the health claim, parted by commas.
    QStringList label{shown};
    label += flagged;
    setAccessibilityLabel(label.join(QStringLiteral(", ")));
    text_->textView()->setAccessibleName(shown);
    setAccessibilityTraits(picked ? ui::AccessibilityTraits(ui::AccessibilityTrait::button)
                                        | ui::AccessibilityTrait::selected
                                  : ui::AccessibilityTraits(ui::AccessibilityTrait::button));
    // Outside edit mode the line is a single accessibility element, so the cue is offered as an
    // action on it. The empty list in the other branch removes the action left by a previous part.
    if (overlay_) {
        setAccessibilityCustomActions({ui::AccessibilityCustomAction{
            ScriptsWords::overlayCue(*overlay_), [this] {
                if (actions_.tapCue)
                    actions_.tapCue(partId_);
                return true;
            }}});
    } else {
        setAccessibilityCustomActions({});
    }
    // Rows shown or hidden and new words change the height, so the layout has to ask for it again.
    updateGeometry();
}

void ScriptLineView::tapped()
{
    if (!editing_ && actions_.tapLine)
        actions_.tapLine(partId_);
}

// A miss stays a miss, so the line claims no point outside itself. A hit on the words or the
// explanation becomes a hit on the line, while one on the cue or a view inside it is passed on
// unchanged.
QWidget* ScriptLineView::hitTest(const QPointF& point)
{
    QWidget* hit = ui::View::hitTest(point);
    if (!hit || editing_)
        return hit;
    // Outside edit mode the line is one target, but for its cue.
    if (hit == cue_ || cue_->isAncestorOf(hit))
        return hit;
    return this;
}

// The stack alone gives the size and later fills the whole bounds, so measuring and layout agree.
QSizeF ScriptLineView::sizeThatFits(const QSizeF& size) const { return stack_->sizeThatFits(size); }

void ScriptLineView::layoutSubviews() { ui::setFrame(stack_, bounds()); }

} // namespace YDScripts

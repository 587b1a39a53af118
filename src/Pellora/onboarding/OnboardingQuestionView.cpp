/*
 * Builds one page of the questionnaire and reports picks without recording them. The constructor
 * stacks the texts, then asks OnboardingSlider whether the question has a slider: if so slider_ is
 * set and cards_ stays empty, otherwise one card is made per choice and slider_ stays null. Picks
 * leave through select_, and the chosen look comes back in through showChosen. Both directions
 * match by position in choices_, so the cards and the slider stops must keep its order and length.
 * layoutSubviews places the texts and the slider inside the scroll view.
 */
#include "Pellora/onboarding/OnboardingQuestionView.h"

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/forms/PelloraChoiceButton.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"

#include <QObject>

#include <algorithm>

namespace Pellora {

using PelloraUI::PelloraLabel;
using PelloraUI::PelloraType::Style;
using Tokens = YDDesignSystem::ColorTokens;

// Makes one stop per choice, in the same order, so a slider index is also an index into the
// choices. The type held by the answer decides which amount function is used; an answer that is
// neither kind of income keeps the amount it was built with.
std::vector<OnboardingSliderView::Stop> OnboardingQuestionView::stops(const std::vector<OnboardingChoice>& choices)
{
    std::vector<OnboardingSliderView::Stop> made;
    for (const auto& choice : choices) {
        OnboardingSliderView::Stop stop{choice.emoji, choice.title, QString(), QObject::tr("a month")};
        if (const auto* current = std::get_if<OnboardingBody::CurrentMonthlyIncomePayload>(&choice.answer.value)) {
            stop.amount = OnboardingSlider::currentIncomeAmount(*current);
            if (*current == OnboardingBody::CurrentMonthlyIncomePayload::none)
                stop.caption = QObject::tr("Everyone starts here");
        } else if (const auto* target = std::get_if<OnboardingBody::TargetMonthlyIncomePayload>(&choice.answer.value)) {
            stop.amount = OnboardingSlider::targetIncomeAmount(*target);
        }
        made.push_back(std::move(stop));
    }
    return made;
}

OnboardingQuestionView::OnboardingQuestionView(const YDDesignSystem::ComponentTheme& theme, OnboardingQuestion question,
                                               std::vector<OnboardingChoice> choices, std::optional<QString> header,
                                               std::function<void(OnboardingAnswer)> onSelect)
    : question_(question), choices_(std::move(choices)), select_(std::move(onSelect))
{
    scroll_ = new ui::ScrollView(this);
    scroll_->setBounces(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    page_ = new ui::StackView(scroll_->contentView());
    page_->setAxis(ui::StackView::Axis::vertical);
    page_->setSpacing(metrics_.pageSpacing);

    auto* text = new ui::StackView;
    text->setAxis(ui::StackView::Axis::vertical);
    text->setSpacing(metrics_.textSpacing);
    // Without a header header_ stays null, so headerLabel() can return null while titleLabel()
    // cannot.
    if (header) {
        header_ = new PelloraLabel(theme, Style::headline, PelloraUI::ColorKey::kit(QStringLiteral("pellora.tint")));
        header_->setText(*header);
        text->addArrangedSubview(header_);
    }
    title_ = new PelloraLabel(theme, Style::title, &Tokens::textPrimary);
    title_->setText(OnboardingQuestions::title(question));
    title_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    text->addArrangedSubview(title_);
    if (const auto hint = OnboardingQuestions::hint(question)) {
        auto* hintLabel = new PelloraLabel(theme, Style::body, &Tokens::textSecondary);
        hintLabel->setText(*hint);
        text->addArrangedSubview(hintLabel);
    }
    page_->addArrangedSubview(text);

    if (const auto slider = OnboardingSlider::forQuestion(question)) {
        // The stops come from choices_, not from the parameter, which has been moved from by now.
        // The range check comes before the cast to size_t, where a negative index would turn into
        // a huge one.
        slider_ = new OnboardingSliderView(theme, stops(choices_), [this](int index) {
            if (index >= 0 && index < int(choices_.size()))
                select_.send(choices_[std::size_t(index)].answer);
        });
        slider_->configure(*slider);
        slider_->setAccessibilityLabel(OnboardingQuestions::title(question));
        slider_->setAccessibilityIdentifier(QStringLiteral("onboarding.question.slider"));
        slider_->track()->setAccessibilityIdentifier(QStringLiteral("onboarding.question.slider.track"));
        slider_->track()->addAction(ui::ControlEvent::valueChanged, [slider = slider_] { slider->touched(); });
        slider_->showStop(0, true);
        // Laid out by hand under the texts: it takes the height the page has left.
        ui::addSubview(scroll_->contentView(), slider_);
    } else {
        auto* cards = new ui::StackView;
        cards->setAxis(ui::StackView::Axis::vertical);
        cards->setSpacing(metrics_.cardSpacing);
        // Platforms is the one question whose answers gather in a list; for the others a new
        // answer replaces the old.
        const bool several = question == OnboardingQuestion::platforms;
        for (const auto& choice : choices_) {
            // The answer is captured by copy because choice is a reference that ends with its loop
            // pass.
            auto* button = new PelloraUI::PelloraChoiceButton(theme, choice.title, choice.emoji, several,
                                                              [this, answer = choice.answer] { select_.send(answer); });
            // Built from the wire word, not the title, so it stays the same in every language:
            // "onboarding.choice.tiktok_shop".
            button->setAccessibilityIdentifier(QStringLiteral("onboarding.choice.") + choice.answer.rawValue());
            cards->addArrangedSubview(button);
            cards_.push_back(button);
        }
        page_->addArrangedSubview(cards);
    }
}

void OnboardingQuestionView::showChosen(const std::vector<OnboardingAnswer>& chosen, bool animated)
{
    // Equality covers the payload type as well as its value, so "other" as a platform never
    // matches "other" as a discovery source.
    const auto has = [&](const OnboardingAnswer& answer) { return std::ranges::find(chosen, answer) != chosen.end(); };
    if (slider_) {
        for (std::size_t i = 0; i < choices_.size(); ++i)
            if (has(choices_[i].answer)) {
                slider_->setIndex(int(i), animated);
                return;
            }
        // With no chosen answer among the choices the slider stays where it is.
        return;
    }
    // Every card is set, not just the chosen ones, so a platform toggled off loses its mark.
    for (std::size_t i = 0; i < cards_.size(); ++i)
        cards_[i]->setChosen(has(choices_[i].answer), animated);
}

QRectF OnboardingQuestionView::pageFrame() const
{
    // The slider is a sibling of page_, not part of its stack, so its frame has to be joined in.
    // The result reflects the last layout pass.
    QRectF frame = ui::frame(page_);
    if (slider_)
        frame = frame.united(ui::frame(slider_));
    return frame;
}

void OnboardingQuestionView::layoutSubviews()
{
    ui::setFrame(scroll_, QRectF(rect()));
    const double width = std::max(0.0, double(this->width()) - 2 * metrics_.sideInset);
    const double textHeight = ui::fittingSize(page_, width).height();
    double height = textHeight;
    ui::setFrame(page_, QRectF(metrics_.sideInset, metrics_.verticalInset, width, textHeight));
    if (slider_) {
        // The slider page fills the visible height exactly unless its content needs more.
        // Where the slider's hero shrinking (to nothing) makes it fit, it does, so the
        // track and its end labels show whole above the footer; otherwise the page
        // scrolls with the hero at its least height.
        const double visible = double(this->height()) - 2 * metrics_.verticalInset;
        // pageSpacing is added by hand because the stack does not space a view it does not
        // arrange.
        const double above = textHeight + metrics_.pageSpacing;
        const double sliderNeeds = slider_->sizeThatFits(QSizeF(width, 0)).height();
        const bool fits = above + slider_->leastHeight(width) <= visible;
        height = fits ? visible : std::max(visible, above + sliderNeeds);
        const double top = metrics_.verticalInset + textHeight + metrics_.pageSpacing;
        // In a view 600 high with texts of 100, visible is 552 and top is 148. If the slider fits
        // it gets 24 + 552 - 148 = 428 and ends at 576, one inset above the bottom. If it does not
        // fit and needs 500, height is 124 + 500 = 624 and it gets exactly 500.
        ui::setFrame(slider_, QRectF(metrics_.sideInset, top, width, metrics_.verticalInset + height - top));
    }
    // In the fitting case this equals the view's height (552 + 48 = 600), so there is nothing to
    // scroll.
    scroll_->setContentSize(QSizeF(this->width(), height + 2 * metrics_.verticalInset));
}

} // namespace Pellora

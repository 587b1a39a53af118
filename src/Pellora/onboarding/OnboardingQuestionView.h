#pragma once
// OnboardingQuestionView: one question page of the onboarding: its title (with the
// greeting above it on the first page) and hint, then the answers as a column of big
// choice buttons, or the money slider for the income questions. A press or a slider move
// only reports the answer; what shows as chosen is what the host tells showChosen.
// Main thread.
//
//   auto* page = new OnboardingQuestionView(theme, question, choices, greeting,
//                                           [model](OnboardingAnswer a) { model->choose(a); });
//   page->showChosen(state.answers.chosen(question), false);

#include "Pellora/onboarding/OnboardingQuestions.h"
#include "Pellora/onboarding/OnboardingSliderView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"

#include <optional>
#include <vector>

namespace PelloraUI {
class PelloraChoiceButton;
class PelloraLabel;
}
namespace ui {
class ScrollView;
class StackView;
}

namespace Pellora {

class OnboardingQuestionView : public ui::View {
public:
    struct Metrics {
        double textSpacing = 8;
        double cardSpacing = 12;
        double pageSpacing = 24;
        double verticalInset = 24;
        double sideInset = 20;
    };

    OnboardingQuestionView(const YDDesignSystem::ComponentTheme& theme, OnboardingQuestion question,
                           std::vector<OnboardingChoice> choices, std::optional<QString> header,
                           std::function<void(OnboardingAnswer)> onSelect);

    OnboardingQuestion question() const { return question_; }
    void showChosen(const std::vector<OnboardingAnswer>& chosen, bool animated);

    // The cards in choice order (none on a slider page), and the slider (none on a card page).
    const std::vector<PelloraUI::PelloraChoiceButton*>& cards() const { return cards_; }
    OnboardingSliderView* slider() const { return slider_; }
    PelloraUI::PelloraLabel* headerLabel() const { return header_; }
    PelloraUI::PelloraLabel* titleLabel() const { return title_; }
    ui::ScrollView* scroll() const { return scroll_; }
    // The page's content frame inside the scroll's content.
    QRectF pageFrame() const;
    runtime::Publisher<OnboardingAnswer> selections() const { return select_.publisher(); }

    // The stops the slider shows for a question's choices.
    static std::vector<OnboardingSliderView::Stop> stops(const std::vector<OnboardingChoice>& choices);

protected:
    void layoutSubviews() override;

private:
    Metrics metrics_;
    OnboardingQuestion question_;
    std::vector<OnboardingChoice> choices_;
    ui::ValueOut<OnboardingAnswer> select_;
    ui::ScrollView* scroll_;
    ui::StackView* page_;
    PelloraUI::PelloraLabel* header_ = nullptr;
    PelloraUI::PelloraLabel* title_ = nullptr;
    std::vector<PelloraUI::PelloraChoiceButton*> cards_;
    OnboardingSliderView* slider_ = nullptr;
};

} // namespace Pellora

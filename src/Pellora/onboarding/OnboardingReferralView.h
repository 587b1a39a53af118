#pragma once
// OnboardingReferralView: the onboarding page that asks for the referral code of the
// creator who invited the user: a title and line, the code field with a Paste button
// beside it (shown while the field is empty, editable and the clipboard holds text), the
// not-found line and the code-added row. It never checks a code: it reports every edit
// with the field's whole text (typing, and Ctrl+V in the field, are edits), a press of
// Paste with the clipboard's text as it is, and Return; the host writes the field's
// text, whether it is editable and which line shows. Main thread.
//
//   auto* page = new OnboardingReferralView(theme);
//   bind(page->typed(), [model](const QString& text) { model->enterCode(text); });
//   bind(page->done(), [model](std::monostate) { model->advance(); });

#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"

#include <vector>

namespace PelloraUI {
class PelloraButton;
class PelloraLabel;
class PelloraTextField;
}
namespace ui {
class ScrollView;
class StackView;
class TextField;
}

namespace Pellora {

class OnboardingReferralView : public ui::View {
public:
    struct Metrics {
        double pageSpacing = 24;
        double headerSpacing = 8;
        double entrySpacing = 8;
        double addedSpacing = 4;
        double addedLeading = 4;
        double verticalInset = 24;
        double sideInset = 20;
    };

    explicit OnboardingReferralView(const YDDesignSystem::ComponentTheme& theme);
    ~OnboardingReferralView() override;

    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    // Shows Paste only while the field is empty, editable and the clipboard holds text.
    void updatePasteButton();
    // The pasted text, as the clipboard holds it.
    void paste();

    runtime::Publisher<QString> typed() const { return type_.publisher(); }
    runtime::Publisher<QString> pasted() const { return paste_.publisher(); }
    runtime::Publisher<std::monostate> done() const { return done_.publisher(); }

    PelloraUI::PelloraTextField* field() const { return field_; }
    ui::TextField* textField() const;
    PelloraUI::PelloraButton* pasteButton() const { return pasteButton_; }
    PelloraUI::PelloraLabel* rejected() const { return rejected_; }
    ui::StackView* added() const { return added_; }

protected:
    void layoutSubviews() override;
    bool event(QEvent* event) override;

private:
    void followApplication(bool inWindow);

    Metrics metrics_;
    PelloraUI::PelloraTextField* field_;
    PelloraUI::PelloraButton* pasteButton_;
    PelloraUI::PelloraLabel* rejected_;
    ui::StackView* added_;
    ui::ScrollView* scroll_;
    ui::StackView* page_;
    ui::ValueOut<QString> type_;
    ui::ValueOut<QString> paste_;
    ui::ValueOut<void> done_;
    bool editable_ = true;
    // The clipboard and the application's activation, followed while in a window.
    std::vector<QMetaObject::Connection> active_;
};

} // namespace Pellora

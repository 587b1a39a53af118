#pragma once
// The compact uploads summary at the bottom of the sidebar: a progress ring, a one-line
// count ("Uploading 2 · 3 waiting", "3 waiting" or "1 couldn’t upload") and a note of
// what happens next: uploading goes on while the app is open; takes that could not
// upload try again at the next start, or wait for the user's Try Again in the popover.
// Hidden while there is no summary; a click runs the open action (the shell opens the
// uploads popover anchored here).
//
//   auto* card = new UploadsCard(theme, [this] { openUploads(); });
//   card->follow(uploads->statePublisher());   // or card->setSummary(UploadsSummary::make(jobs))
//
// Main thread. One accessibility element with the button trait.

#include "Pellora/windows/UploadsSummary.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/forms/PelloraProgressRing.h"
#include "platform/runtime/Publisher.h"
#include "platform/ui/parts/StackView.h"

namespace Pellora {

class UploadsCard final : public PelloraUI::PelloraPressable {
public:
    UploadsCard(const PelloraUI::ComponentTheme& theme, std::function<void()> open);

    const std::optional<UploadsSummary>& summary() const { return summary_; }
    void setSummary(std::optional<UploadsSummary> summary);
    // Shows the summary of each state of the upload queue, on the main thread, for as long
    // as the card lives; the view that holds the card lays out again when it comes or goes
    // (the sidebar places it only while it shows).
    void follow(runtime::Publisher<DAVuvuvoziz::UploadQueueState> queue);
    // The note under the counts for a summary.
    static QString noteText(const UploadsSummary& summary);

    PelloraUI::PelloraProgressRing* ring() const { return ring_; }
    PelloraUI::PelloraLabel* uploading() const { return uploading_; }
    PelloraUI::PelloraLabel* waiting() const { return waiting_; }
    PelloraUI::PelloraLabel* note() const { return note_; }

    bool isAccessibilityElement() const override { return true; }
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;
    void stateDidChange() override { applyPressLook(false); }

private:
    void redraw();

    PelloraUI::PelloraProgressRing* ring_ = nullptr;
    PelloraUI::PelloraLabel* uploading_ = nullptr;
    PelloraUI::PelloraLabel* waiting_ = nullptr;
    PelloraUI::PelloraLabel* note_ = nullptr;
    ui::StackView* stack_ = nullptr;
    ui::StackView* line_ = nullptr;
    ui::StackView* counts_ = nullptr;
    std::optional<UploadsSummary> summary_;
    ui::SubscriptionBag themeBinding_;
};

} // namespace Pellora

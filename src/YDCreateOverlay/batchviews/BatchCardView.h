#pragma once
// One description sent in batches: its words in quotation marks as a one-line title, a
// pill that sums the card up ("Waiting", "Creating", "3 images", "Didn't work"), the
// "Still creating" line when following gave up while the service still worked, and one
// run view per run, kept by run id. Main thread.
//
//   auto* card = new BatchCardView(model, style);
//   card->setUp();
//   card->show(state.cards[0], state.isSaving);

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "platform/ui/View.h"

#include <QHash>
#include <QUuid>

#include <memory>

namespace ui {
class Label;
class StackView;
} // namespace ui

namespace YDCreateOverlay {

class PillLabel;
class RunView;

class BatchCardView : public ui::View {
public:
    static constexpr ui::EdgeInsets insets{10, 12, 12, 12};

    BatchCardView(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style,
                  QWidget* parent = nullptr);

    void setUp();
    void show(const BatchCard& card, bool isSaving);

    ui::Label* title() const { return title_; }
    PillLabel* pill() const { return pill_; }
    ui::Label* stillCreating() const { return stillCreating_; }
    ui::StackView* runs() const { return runs_; }
    const QHash<QUuid, RunView*>& runViews() const { return runViews_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    const CreateOverlayStyle style_;
    ui::StackView* stack_;
    ui::Label* title_;
    PillLabel* pill_;
    ui::Label* stillCreating_;
    ui::StackView* runs_;
    QHash<QUuid, RunView*> runViews_;
};

} // namespace YDCreateOverlay

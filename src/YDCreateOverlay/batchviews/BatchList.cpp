#include "YDCreateOverlay/batchviews/BatchList.h"

#include "YDCreateOverlay/batchviews/BatchCardView.h"
#include "platform/ui/parts/StackView.h"

#include <QSet>

namespace YDCreateOverlay {

BatchList::BatchList(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style)
    : view(new ui::StackView), viewModel_(std::move(viewModel)), style_(style)
{
}

BatchCardView* BatchList::show(const BatchDescribeState& state)
{
    QSet<QUuid> ids;
    for (const BatchCard& card : state.cards)
        ids.insert(card.id);
    for (auto it = cardViews_.begin(); it != cardViews_.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        view->removeArrangedSubview(it.value());
        it.value()->hide();
        it.value()->deleteLater();
        it = cardViews_.erase(it);
    }
    BatchCardView* made = nullptr;
    for (std::size_t i = 0; i < state.cards.size(); ++i) {
        const BatchCard& card = state.cards[i];
        BatchCardView* cardView = cardViews_.value(card.id);
        if (!cardView) {
            cardView = new BatchCardView(viewModel_, style_);
            cardView->setUp();
            cardView->setAccessibilityIdentifier(QStringLiteral("createOverlay.batch.") +
                                                 card.id.toString(QUuid::WithoutBraces).toLower());
            cardViews_.insert(card.id, cardView);
            made = cardView;
        }
        const auto& arranged = view->arrangedSubviews();
        if (i >= arranged.size() || arranged[i] != cardView)
            view->insertArrangedSubview(cardView, int(i));
        cardView->show(card, state.isSaving);
    }
    return made;
}

} // namespace YDCreateOverlay

#pragma once
// GridScreen: the wiring the searchable grid screens share (the video picker, the take
// search and the overlay library). Each screen's root is a layout view on the theme's
// background with one collection over the whole of it; a search field sends its edits
// and its return key to the screen's model, a mode control its choice; the model's state
// is drawn at once and then on every change, on a later main-loop turn, each distinct
// state once; pictures come from a store's cache through ImageLoads. What only one screen
// has (the picker's status view, the search's Auto Edit button) stays in that screen.
//
//   const auto parts = GridScreen::makeRoot(QStringLiteral("search"), theme_, GridScreen::Background::screen);
//   GridScreen::sendSearchField<SearchViewModel>(field_, viewModel_,
//       [](SearchViewModel& model, const QString& text) { model.text = text; },
//       [](SearchViewModel& model) { model.runSearch(); });
//   GridScreen::followState(*this, viewModel_, [this](const SearchViewModel::State& state) { render(state); });
//
// Main thread only. The model is held weakly by the controls' actions: a control that
// outlives its model does nothing.

#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/collections/CollectionView.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Pellora::GridScreen {

// Which of the theme's backgrounds the root shows.
enum class Background { screen, secondary };

struct Root {
    ui::LayoutCallbackView* view;
    ui::CollectionView* collection;
};

// A root named "<name>.screen" holding a see-through collection named "<name>.collection".
Root makeRoot(const QString& name, const YDDesignSystem::ComponentTheme& theme, Background background);

// Lays the collection over the whole root, its content clear of `bottomInset` points at
// the bottom (what a screen lays over the collection's foot).
void layOutCollection(ui::CollectionView* collection, const QWidget* root, double bottomInset = 0);

// The field's edits reach `edited` with the text, its return key `returned` (the return
// key inserts nothing).
template <class Model>
void sendSearchField(PelloraUI::PelloraTextField* field, const std::shared_ptr<Model>& model,
                     std::type_identity_t<std::function<void(Model&, const QString&)>> edited,
                     std::type_identity_t<std::function<void(Model&)>> returned)
{
    std::weak_ptr<Model> weakModel = model;
    QPointer<PelloraUI::PelloraTextField> guarded(field);
    field->field()->addEditingChangedAction([weakModel, guarded, edited = std::move(edited)] {
        if (auto held = weakModel.lock(); held && guarded)
            edited(*held, guarded->field()->text());
    });
    field->field()->shouldReturn = [weakModel, returned = std::move(returned)] {
        if (auto held = weakModel.lock())
            returned(*held);
        return false;
    };
}

// The mode control's new choice reaches `chosen` with its index.
template <class Model>
void sendModes(PelloraUI::PelloraSegmentedControl* modes, const std::shared_ptr<Model>& model,
               std::type_identity_t<std::function<void(Model&, int index)>> chosen)
{
    std::weak_ptr<Model> weakModel = model;
    QPointer<PelloraUI::PelloraSegmentedControl> guarded(modes);
    modes->addAction(ui::ControlEvent::valueChanged, [weakModel, guarded, chosen = std::move(chosen)] {
        if (auto held = weakModel.lock(); held && guarded)
            chosen(*held, guarded->selectedIndex());
    });
}

// Draws the model's state now and each distinct later state on a later main-loop turn,
// for as long as `screen` lives.
template <class Model, class Draw>
void followState(ui::ViewController& screen, const std::shared_ptr<Model>& model, Draw draw)
{
    screen.bind(model->statePublisher().removeDuplicates().receiveOnMain(), draw);
    draw(model->state());
}

// An ImageLoads cache over a store's own: the store's picture for a key while the store
// lives, else none.
template <class Store>
std::function<std::optional<QImage>(const QString&)> cachedIn(const std::shared_ptr<Store>& store,
                                                                std::optional<QImage> (Store::*cached)(const QString&) const)
{
    std::weak_ptr<Store> weak = store;
    return [weak, cached](const QString& key) -> std::optional<QImage> {
        auto held = weak.lock();
        return held ? ((*held).*cached)(key) : std::nullopt;
    };
}

} // namespace Pellora::GridScreen

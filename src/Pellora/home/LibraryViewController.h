#pragma once
// The library screen's view: its two tiles ("All Footage", "Overlays") with the model's
// counts under them and the "All Versions" row, in one collection; a click sends the
// entry to the model's router. The sections and items never change: each new state only
// reconfigures them.
//
//   auto* screen = new LibraryViewController(model, theme);
//
// Main thread only. The subscriptions live on the screen and end with it.

#include "Pellora/home/LibraryViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/collections/CollectionView.h"

#include <memory>
#include <optional>

namespace Pellora {

// The collection's sections, in display order.
enum class LibrarySection { shelves, versions };
// The collection's items.
enum class LibraryItem { allFootage, overlays, allVersions };

class LibraryViewController : public ui::ViewController {
public:
    LibraryViewController(std::shared_ptr<LibraryViewModel> viewModel, YDDesignSystem::ComponentTheme theme);
    ~LibraryViewController() override;

    const std::shared_ptr<LibraryViewModel>& viewModel() const { return viewModel_; }
    ui::CollectionView* collection() const { return collection_; }
    const std::optional<LibraryViewModel::State>& shown() const { return shown_; }
    // How many states were drawn.
    int draws() const { return draws_; }

    static QString identifier(LibrarySection section);
    static QString identifier(LibraryItem item);
    static std::optional<LibraryItem> item(const QString& identifier);

    void render(const LibraryViewModel::State& state);

protected:
    void viewDidLoad() override;

private:
    void select(const ui::IndexPath& path);

    std::shared_ptr<LibraryViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    std::optional<LibraryViewModel::State> shown_;
    ui::CollectionView* collection_ = nullptr;
    int draws_ = 0;
    ui::LifeToken life_;
};

} // namespace Pellora

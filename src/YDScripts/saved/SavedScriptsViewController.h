#pragma once
// The saved scripts screen: one section per listed set, headed by its date, one row per
// ready script ("Used" on the script used last), and the failure of the last page under
// the list. A row opens the deck at its script. The next page is asked for when the last
// set's rows come into view; after a failed page it is asked for again only once the
// creator has scrolled the last set out of view and back, so a failing service is not
// asked again and again.
//
//   auto* saved = new SavedScriptsViewController(model, style);
//   presenter->present(host->sheet(saved, {Detent::large()}), true);
//   model->load(std::nullopt);
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/saved/SavedScriptsViewModel.h"
#include "platform/ui/collections/CollectionSnapshot.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace ui {
class CollectionView;
}

namespace YDScripts {

class SavedScriptsViewController : public ui::ViewController, private ui::ScrollViewDelegate {
public:
    SavedScriptsViewController(std::shared_ptr<SavedScriptsViewModel> viewModel, ScriptsStyle style);
    ~SavedScriptsViewController() override;

    const std::shared_ptr<SavedScriptsViewModel> viewModel;
    const ScriptsStyle style;

    void render(const SavedScriptsViewModel::State& state);

    ui::CollectionView* table() const { return table_; }
    const std::optional<SavedScriptsViewModel::State>& shown() const { return shown_; }
    // The script of a row of the shown state; none outside it.
    std::optional<ScriptSummary> script(const ui::IndexPath& path) const;
    // Whether a page failed and the next one waits for the last set to scroll into view anew.
    bool waitsForScroll() const { return waitsForScroll_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Asks for the next page when a row of the last set shows; `scrolled`: after the
    // creator's scrolling, not a redraw.
    void checkLastSection(bool scrolled);
    void scrollViewDidScroll(ui::ScrollView*) override;

    ui::CollectionView* table_;
    // The table goes with the view, which may go first.
    QPointer<ui::ScrollView> tableGuard_;
    std::optional<SavedScriptsViewModel::State> shown_;
    bool waitsForScroll_ = false;
    bool rendering_ = false;
    // The creator scrolled the last set out of view since a failure was drawn.
    bool scrolledOut_ = false;
};

} // namespace YDScripts

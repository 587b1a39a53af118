#pragma once
// The take search's screen: the field with its mode control and the video and tag chips,
// then a status (nothing searched, searching, nothing found, failed) or the results: the
// count line, one rounded group per take (its head, two moments or all of them, a row
// offering the rest) and, after an exact-words search, the whole-words hint. While takes
// are picked, "Auto Edit" floats at the bottom. It decides nothing about searching.
//
//   auto* screen = new SearchViewController(model, theme, posters, frames);
//   navigation->push(screen, true);
//
// Main thread only. Subscriptions, menus and picture loads hold the screen weakly.

#include "Pellora/search/SearchViewModel.h"
#include "Pellora/services/ImageLoads.h"
#include "Pellora/services/PosterStore.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraChip.h"
#include "PelloraUI/controls/PelloraChipBar.h"
#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "RUZadedaDUR/SignedImages.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/collections/CollectionView.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Pellora {

// The screen's rows, as identifiers.
namespace SearchItem {
inline const QString field = QStringLiteral("field");
inline const QString filters = QStringLiteral("filters");
inline const QString state = QStringLiteral("state");
inline const QString count = QStringLiteral("count");
inline const QString hint = QStringLiteral("hint");
QString take(const QString& clipId);
QString moment(const QString& clipId, int index);
QString more(const QString& clipId);
} // namespace SearchItem

class SearchViewController : public ui::ViewController {
public:
    SearchViewController(std::shared_ptr<SearchViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                         std::shared_ptr<PosterStoreProtocol> posters, std::shared_ptr<RUZadedaDUR::SignedImageCache> frames);
    ~SearchViewController() override;

    const std::shared_ptr<SearchViewModel>& viewModel() const { return viewModel_; }
    ui::CollectionView* collection() const { return collection_; }
    PelloraUI::PelloraTextField* field() const { return field_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    PelloraUI::PelloraButton* autoEditButton() const { return autoEditButton_; }
    PelloraUI::PelloraChip* projectChip() const { return projectChip_; }
    PelloraUI::PelloraChip* tagChip() const { return tagChip_; }

    void render(const SearchViewModel::State& state);
    // The cell of a row, scrolled into view when it is not wholly visible; none when the
    // results do not hold it.
    ui::CollectionViewCell* itemCell(const QString& item);
    // A take's tone: the last two characters of its clip id as a hexadecimal number.
    static int tone(const QString& clipId);
    // The group position of row `row` of a take whose group has `rows` rows.
    static PelloraUI::PelloraGroupPosition rowPosition(int row, int rows);

protected:
    void viewDidLoad() override;

private:
    void showStatus(const SearchViewModel::State& state);
    void select(const ui::IndexPath& path);
    void relayout();
    std::optional<SearchViewModel::Card> card(const QString& clipId) const;
    std::optional<QImage> posterOf(const SearchViewModel::Take& take);
    std::optional<QImage> frameOf(const QUrl& url);
    void reconfigure(std::vector<QString> items);

    std::shared_ptr<SearchViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    std::shared_ptr<RUZadedaDUR::SignedImageCache> frames_;
    QPointer<PelloraUI::PelloraTextField> field_;
    QPointer<PelloraUI::PelloraSegmentedControl> modes_;
    QPointer<PelloraUI::PelloraChip> projectChip_;
    QPointer<PelloraUI::PelloraChip> tagChip_;
    QPointer<PelloraUI::PelloraChipBar> chips_;
    QPointer<ui::View> controls_;
    QPointer<PelloraUI::PelloraStateView> status_;
    QPointer<PelloraUI::PelloraButton> autoEditButton_;
    QPointer<ui::CollectionView> collection_;
    std::unique_ptr<ImageLoads<QString>> posterLoads_;
    std::unique_ptr<ImageLoads<QString>> frameLoads_;
    std::optional<SearchViewModel::State> shown_;
    std::vector<SearchViewModel::Card> cards_;
    ui::LifeToken life_;
};

} // namespace Pellora

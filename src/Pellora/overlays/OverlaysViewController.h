#pragma once
// The overlay library's screen: the spoken-overlays card, the search field with its mode
// control, then the grid of overlay tiles (led by two add tiles when picking), or the
// search results with their count header, or a status (loading, empty, nothing found,
// failures with Try Again), and the footnote. Every action goes to the model; a
// secondary click on a tile or result offers the model's choices; notices become toasts.
//
//   auto* screen = new OverlaysViewController(model, theme, pictures);
//   router->controller = screen;
//
// Main thread only. Subscriptions, menus and picture loads hold the screen weakly.

#include "Pellora/overlays/OverlayPictures.h"
#include "Pellora/overlays/OverlaysViewModel.h"
#include "Pellora/services/ImageLoads.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/collections/CollectionView.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include <QMenu>

namespace PelloraUI {
class PelloraCardView;
}

namespace Pellora {

// The items of the screen's collection, as identifiers.
namespace OverlaysItem {
QString action(bool create);
QString tile(const QString& overlayId);
QString result(const QString& overlayId);
inline const QString explainer = QStringLiteral("explainer");
inline const QString field = QStringLiteral("field");
inline const QString modes = QStringLiteral("modes");
inline const QString state = QStringLiteral("state");
inline const QString footnote = QStringLiteral("footnote");
} // namespace OverlaysItem

class OverlaysViewController : public ui::ViewController {
public:
    OverlaysViewController(std::shared_ptr<OverlaysViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                           std::shared_ptr<OverlayPicturesProtocol> pictures);
    ~OverlaysViewController() override;

    const std::shared_ptr<OverlaysViewModel>& viewModel() const { return viewModel_; }
    ui::CollectionView* collection() const { return collection_; }
    PelloraUI::PelloraTextField* field() const { return field_; }
    PelloraUI::PelloraSegmentedControl* modes() const { return modes_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }
    QMenu* menu() const { return menu_; }
    const std::optional<OverlaysViewModel::State>& shown() const { return shown_; }

    void render(const OverlaysViewModel::State& state);
    // The footnote's text for a state, or none; and the results header's title.
    std::optional<QString> footnoteText(const OverlaysViewModel::State& state) const;
    static QString countHeader(int count);
    // The choices of the item under a point of the collection, as a menu; none for other items.
    void openMenu(const QPointF& point, const QPoint& globalPoint);

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the status view and says whether the state shows it.
    bool applyStatus(const OverlaysViewModel::State& state);
    void presentAddSheet();
    void select(const ui::IndexPath& path);
    void previewLoaded(const QString& overlayId);
    std::optional<OverlaysViewModel::Item> lookupItem(const QString& overlayId) const;
    std::optional<QImage> preview(const OverlaysViewModel::Item& item);
    void showNotice(const OverlaysViewModel::Notice& notice);

    std::shared_ptr<OverlaysViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<OverlayPicturesProtocol> pictures_;
    QPointer<PelloraUI::PelloraCardView> explainer_;
    QPointer<PelloraUI::PelloraTextField> field_;
    QPointer<PelloraUI::PelloraSegmentedControl> modes_;
    QPointer<PelloraUI::PelloraStateView> status_;
    QPointer<PelloraUI::PelloraFootnote> footnote_;
    QPointer<PelloraUI::PelloraToaster> toaster_;
    QPointer<ui::CollectionView> collection_;
    QPointer<QMenu> menu_;
    std::function<void()> afterMenu_;
    std::unique_ptr<ImageLoads<QString>> previews_;
    std::optional<OverlaysViewModel::State> shown_;
    ui::LifeToken life_;
};

} // namespace Pellora

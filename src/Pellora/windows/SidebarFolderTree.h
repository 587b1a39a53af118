#pragma once
// The sidebar's folder tree: the library's flat folders as visible rows (the descendants
// of collapsed folders left out), the pruning of the expanded set when folders go, and
// the folders section's header with its "New folder" button.
//
//   auto rows = SidebarFolderTree::rows(state.folders, expanded);
//   expanded = SidebarFolderTree::keptExpanded(expanded, state.folders);
//
// Pure functions; the header is a view, main thread only.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraToolbarButton.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/collections/CollectionViewCell.h"

#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace Pellora {

namespace SidebarFolderTree {

struct Row {
    VideoFolder folder; // a parent the list does not hold is cleared
    int depth = 0;
    bool hasChildren = false;
    bool operator==(const Row&) const = default;
};

// The visible rows in display order: a folder shows when every ancestor is expanded.
std::vector<Row> rows(const std::vector<VideoFolder>& folders, const QSet<QString>& expanded);
// The expanded ids that still name a folder of the list.
QSet<QString> keptExpanded(const QSet<QString>& expanded, const std::vector<VideoFolder>& folders);

} // namespace SidebarFolderTree

// The folders section's header: "Folders" and the "New folder" button. Its content is
// built by the first `configure`; later calls only swap the action.
class SidebarFoldersHeader final : public ui::CollectionViewCell {
public:
    // At the default text size; a larger title or button makes the band, and the
    // header, as tall as they are.
    static constexpr double height = 46;

    void configure(const YDDesignSystem::ComponentTheme& theme, std::function<void()> newFolder);

    PelloraUI::PelloraLabel* titleLabel() const { return title_; }
    PelloraUI::PelloraToolbarButton* newFolderButton() const { return newFolderButton_; }
    const std::function<void()>& newFolder() const { return newFolder_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    // The band the title and the button are centred on, 14 below the top.
    QRectF band(double width) const;
    double titleRight(double width) const;

    PelloraUI::PelloraLabel* title_ = nullptr;
    PelloraUI::PelloraToolbarButton* newFolderButton_ = nullptr;
    std::function<void()> newFolder_ = [] {};
};

} // namespace Pellora

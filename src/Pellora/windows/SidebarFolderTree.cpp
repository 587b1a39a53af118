#include "Pellora/windows/SidebarFolderTree.h"

#include "Pellora/home/main/FolderTree.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Pellora {

namespace SidebarFolderTree {

std::vector<Row> rows(const std::vector<VideoFolder>& folders, const QSet<QString>& expanded)
{
    QSet<QString> ids;
    ids.reserve(static_cast<qsizetype>(folders.size()));
    for (const VideoFolder& folder : folders)
        ids.insert(folder.id);
    const bool idsAreUnique = static_cast<std::size_t>(ids.size()) == folders.size();
    // A parent the list does not hold reads as the top level.
    std::vector<const QString*> parents;
    parents.reserve(folders.size());
    for (const VideoFolder& folder : folders)
        parents.push_back(folder.parentId && ids.contains(*folder.parentId) ? &*folder.parentId : nullptr);

    const auto row = [&](const FolderTree::Place& place) {
        Row made{folders[place.index], place.depth, place.hasChildren};
        if (!parents[place.index])
            made.folder.parentId.reset();
        return made;
    };
    std::vector<Row> result;
    result.reserve(folders.size());
    if (idsAreUnique) {
        // Only the open folders are walked into: the rows of closed ones are never made.
        const auto open = [&](std::size_t index) { return expanded.contains(folders[index].id); };
        for (const FolderTree::Place& place : FolderTree::order(folders, parents, open, true))
            result.push_back(row(place));
        return result;
    }
    // With an id twice, the first place of an id wins even when it is hidden, so the
    // whole tree is walked and the descendants of closed folders left out.
    std::optional<int> collapsedDepth;
    for (const FolderTree::Place& place : FolderTree::order(folders, parents, [](std::size_t) { return true; }, false)) {
        if (collapsedDepth && place.depth > *collapsedDepth)
            continue;
        collapsedDepth.reset();
        result.push_back(row(place));
        if (!expanded.contains(folders[place.index].id))
            collapsedDepth = place.depth;
    }
    return result;
}

QSet<QString> keptExpanded(const QSet<QString>& expanded, const std::vector<VideoFolder>& folders)
{
    QSet<QString> kept;
    for (const VideoFolder& folder : folders)
        if (expanded.contains(folder.id))
            kept.insert(folder.id);
    return kept;
}

} // namespace SidebarFolderTree

void SidebarFoldersHeader::configure(const YDDesignSystem::ComponentTheme& theme, std::function<void()> newFolder)
{
    newFolder_ = std::move(newFolder);
    if (title_)
        return;
    using namespace PelloraUI;
    title_ = new PelloraLabel(theme, PelloraType::Style::captionStrong, &ColorTokens::textSecondary);
    title_->setParent(this);
    title_->setText(QCoreApplication::translate("SidebarViewController", "Folders"));
    title_->setAccessibilityTraits(title_->accessibilityTraits() | ui::AccessibilityTrait::header);
    newFolderButton_ = new PelloraToolbarButton(
        theme, PelloraToolbarButton::Kind::withIcon(PelloraSymbol::add, QCoreApplication::translate("SidebarViewController", "New folder")),
        ui::guarded(this, [this] {
            newFolder_();
        }));
    newFolderButton_->setParent(this);
    newFolderButton_->setObjectName(QStringLiteral("sidebar.newFolder"));
    newFolderButton_->setAccessibleName(QCoreApplication::translate("SidebarViewController", "New folder"));
    title_->show();
    newFolderButton_->show();
    layoutSubviews();
}

double SidebarFoldersHeader::titleRight(double width) const
{
    // The title keeps the half spacing (8) clear of the button, which sits 2 from the end.
    const double buttonX = width - 2 - newFolderButton_->sizeThatFits(QSizeF(width, 26)).width();
    return (newFolderButton_->isHidden() ? width : buttonX) - 8;
}

QRectF SidebarFoldersHeader::band(double width) const
{
    // 26 points high at the default text size; as tall as the title or the button when
    // either is taller.
    double height = 26;
    if (title_) {
        height = std::max(height, title_->sizeThatFits(QSizeF(std::max(0.0, titleRight(width) - 10), -1)).height());
        height = std::max(height, newFolderButton_->sizeThatFits(QSizeF(width, 26)).height());
    }
    return QRectF(0, 14, width, std::ceil(height));
}

QSizeF SidebarFoldersHeader::sizeThatFits(const QSizeF& size) const
{
    // 6 under the band, as 46 is 14, 26 and 6.
    return QSizeF(size.width(), band(size.width()).bottom() + 6);
}

void SidebarFoldersHeader::layoutSubviews()
{
    if (!title_)
        return;
    // The band 14 below the top: the title 10 in, the button 2 from the end.
    const QRectF guide = band(width());
    const QSizeF button = newFolderButton_->sizeThatFits(QSizeF(guide.width(), 26));
    const double buttonX = guide.right() - 2 - button.width();
    if (!newFolderButton_->isHidden())
        ui::setFrame(newFolderButton_, QRectF(buttonX, guide.center().y() - button.height() / 2, button.width(), button.height()));
    const double right = titleRight(width());
    const double titleHeight = title_->sizeThatFits(QSizeF(right - 10, -1)).height();
    ui::setFrame(title_, QRectF(10, guide.center().y() - titleHeight / 2, std::max(0.0, right - 10), titleHeight));
}

} // namespace Pellora

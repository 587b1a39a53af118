/*
 * Fills a settings page with one group of rows that mirrors the updater's current state. The
 * constructor makes the page frame and the group, loadView and viewDidLoad put them into the view
 * tree, and refreshRows then rebuilds the rows whole.
 */
#include "Pellora/account/settings/UpdatesTabViewController.h"

#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QEvent>

namespace Pellora {

namespace {

QString updatesWords(const char* text) { return QCoreApplication::translate("UpdatesTabViewController", text); }

using PelloraUI::PelloraRow;

} // namespace

UpdatesTabViewController::UpdatesTabViewController(std::shared_ptr<MacUpdating> updates, QString version,
                                                   YDDesignSystem::ComponentTheme theme)
    : updates_(std::move(updates)), version_(std::move(version)), theme_(std::move(theme)), frame_(theme_, settingsTabStyle),
      group_(new PelloraUI::PelloraGroupView(theme_, {}))
{
    navigationItem().title = updatesWords("Updates");
}

UpdatesTabViewController::~UpdatesTabViewController()
{
    // Before loadView runs, no view tree holds the frame's root or the group, so they are deleted
    // here; afterwards they belong to the tree, and deleting them again would free them twice.
    if (!viewMade_) {
        delete frame_.root();
        delete group_;
    }
}

void UpdatesTabViewController::loadView()
{
    viewMade_ = true;
    setView(frame_.root());
}

void UpdatesTabViewController::viewDidLoad()
{
    frame_.stack()->addArrangedSubview(group_);
    refreshRows();
}

void UpdatesTabViewController::viewWillAppear(bool) { refreshRows(); }

void UpdatesTabViewController::refreshRows()
{
    std::vector<PelloraRow> rows;
    // A null updater counts as one that is not running. The callbacks below use updates_ unchecked
    // because they are made only in this branch.
    if (updates_ && updates_->isRunning()) {
        rows.push_back(PelloraRow::titleTrailing(
            updatesWords("Automatically check for updates"),
            PelloraRow::Trailing::makeToggle(updates_->automaticallyChecksForUpdates(), ui::guarded(this, [this](bool on) {
                updates_->setAutomaticallyChecksForUpdates(on);
                refreshRows();
            }))));
        rows.push_back(PelloraRow::titleTrailing(version_, PelloraRow::Trailing::makeButton({updatesWords("Check Now"), ui::guarded(this, [this] {
                                                                                                 updates_->checkForUpdates();
                                                                                             })})));
    } else {
        rows.push_back(PelloraRow::titleTrailing(version_, PelloraRow::Trailing{}));
    }
    // Both branches push the version row last, so back() is that row and the vector is never empty
    // here.
    rows.back().accessibilityIdentifier = QStringLiteral("updates.version");
    group_->setRows(rows);
    frame_.relayout();
}

} // namespace Pellora

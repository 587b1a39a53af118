/*
 * Draws the model's published state and sends taps back to the model as cancel, move, pick and
 * askFolderName. viewDidLoad builds the bar item and the column once, then follows the model; from
 * there a changed state goes through render, which sets the title, the buttons and the full list
 * of rows anew. The screen keeps no choice of its own, just the last state drawn.
 */
#include "Pellora/home/main/MoveToFolderViewController.h"

#include "Pellora/common/PickerSheet.h"
#include "Pellora/common/parts/SheetColumnView.h"

#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using MovePhase = MoveToFolderViewModel::Phase;
using PelloraUI::PelloraRow;

namespace {

QString moveWords(const char* text) { return QCoreApplication::translate("MoveToFolderViewController", text); }

// Places match by folder id, and an absent id is the top level. A pick of the top level thus holds
// a row with no id and matches the first row, while no pick at all matches nothing.
bool samePlace(const MoveToFolderViewModel::Row& row, const std::optional<MoveToFolderViewModel::Row>& picked)
{
    return picked && picked->folderId == row.folderId;
}

} // namespace

MoveToFolderViewController::MoveToFolderViewController(std::shared_ptr<MoveToFolderViewModel> viewModel,
                                                       PelloraUI::ComponentTheme theme)
    : viewModel_(std::move(viewModel))
    , theme_(std::move(theme))
    , group_(new PelloraUI::PelloraGroupView(theme_, {}))
    , toaster_(new PelloraUI::PelloraToaster(theme_, this))
    , moveButton_(new PelloraUI::PelloraButton(theme_, QString(), std::nullopt, PelloraUI::PelloraButton::Treatment::primary,
                                               PelloraUI::PelloraButton::Size::regular, [] {}))
{
    setDefaultButton(moveButton_);
    group_->setObjectName(QStringLiteral("moveToFolder.places"));
}

void MoveToFolderViewController::viewDidLoad()
{
    cancelItem_ = SheetBarItem(theme_, moveWords("Cancel"), QStringLiteral("moveToFolder.cancel"), false, ui::guarded(this, [this] {
        viewModel_->cancel();
    }));
    navigationItem().leftBarButtonItem = cancelItem_.item;

    moveButton_->setObjectName(QStringLiteral("moveToFolder.move"));
    moveButton_->setAction(ui::guarded(this, [this] {
        viewModel_->move();
    }));
    auto* body = new SheetColumnView(moveButton_);
    body->column()->addArrangedSubview(group_);
    setView(body);
    bindPickerBackground(*this, body, theme_);
    // Followed last: render uses the cancel item and the view set up above.
    followPickerModel(*this, viewModel_, toaster_, [this](const MoveToFolderViewModel::State& state) { render(state); });
}

void MoveToFolderViewController::render(const MoveToFolderViewModel::State& state)
{
    // drawn_ is empty until the first render, so the first state is drawn whatever it holds; after
    // that an equal state costs no rebuild of the rows.
    if (drawn_ == state)
        return;
    drawn_ = state;
    showPickerTitle(*this, state.title);

    const bool picking = state.phase == MovePhase::picking;
    if (cancelItem_.button)
        cancelItem_.button->setEnabled(picking);
    setModalInPresentation(!picking);
    // The sheet is the navigation controller around this screen.
    if (auto* sheet = parentViewController())
        sheet->setModalInPresentation(!picking);

    moveButton_->setTitle(MoveToFolderViewModel::moveTitle(state));
    // The same condition as the model's move() checks, so an enabled button has a place to move
    // to.
    moveButton_->setEnabled(picking && state.picked.has_value());
    // Only the move spins here; making a folder spins in the "New folder" row.
    moveButton_->setLoading(state.phase == MovePhase::moving);

    std::vector<PelloraRow> rows;
    rows.reserve(state.rows.size() + 1);
    for (const auto& row : state.rows)
        rows.push_back(placeRow(row, state));
    rows.push_back(newFolderRow(state.phase));
    group_->setRows(rows);
    if (auto* body = dynamic_cast<ui::View*>(viewIfLoaded()))
        body->setNeedsLayout();
}

PelloraRow MoveToFolderViewController::placeRow(const MoveToFolderViewModel::Row& row, const MoveToFolderViewModel::State& state)
{
    const bool picked = samePlace(row, state.picked);
    PelloraRow made;
    made.title = row.name;
    made.leading = PelloraRow::Leading::makeSymbol(row.folderId ? PelloraUI::PelloraSymbol::folder : PelloraUI::PelloraSymbol::library);
    // The chip wins over the check. The model refuses a pick of the current place and drops one
    // that becomes it, so the two do not meet in a state it publishes.
    if (row.isHere)
        made.trailing = PelloraRow::Trailing::makeChip(moveWords("Here now"));
    else if (picked)
        made.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::check);
    made.isDimmed = row.isHere || row.isInside;
    made.isChosen = picked;
    made.depth = row.depth;
    made.accessibilityIdentifier = QStringLiteral("moveToFolder.place.") + row.folderId.value_or(QStringLiteral("top"));
    // The rows left without an action are those pick() would turn down anyway.
    if (!row.isHere && !row.isInside && state.phase == MovePhase::picking) {
        made.action = ui::guarded(this, [this, id = row.folderId] {
            viewModel_->pick(id);
        });
    }
    return made;
}

PelloraRow MoveToFolderViewController::newFolderRow(MovePhase phase)
{
    PelloraRow made;
    made.title = moveWords("New folder");
    made.leading = PelloraRow::Leading::makeSymbol(PelloraUI::PelloraSymbol::folderAdd);
    if (phase == MovePhase::making)
        made.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::spinner);
    // While a folder is made the row keeps full strength and shows the spinner; it dims only for a
    // move.
    made.isDimmed = phase == MovePhase::moving;
    made.accessibilityIdentifier = QStringLiteral("moveToFolder.newFolder");
    if (phase == MovePhase::picking) {
        made.action = ui::guarded(this, [this] {
            viewModel_->askFolderName();
        });
    }
    return made;
}

} // namespace Pellora

/*
 * Draws the move-takes sheet from the model's state: the bar, one group of rows and a footnote.
 * render() redraws all of it whenever the state differs from drawn_, the last one shown. Taps and
 * the typed name go to the model, and their effect comes back as a new state, so the screen
 * decides nothing itself. Failures travel apart from the state, as notices shown in a toast. The
 * name row and the poster loads are made at first need and then kept.
 */
#include "Pellora/project/MoveToProjectViewController.h"

#include "Pellora/common/parts/SheetColumnView.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/containers/NavigationController.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using Kind = MoveToProjectViewModel::Phase::Kind;
using PelloraUI::PelloraRow;

namespace {

QString moveTakesWords(const char* text) { return QCoreApplication::translate("MoveToProjectViewController", text); }

} // namespace

MoveToProjectViewController::MoveToProjectViewController(std::shared_ptr<MoveToProjectViewModel> viewModel,
                                                         PelloraUI::ComponentTheme theme,
                                                         std::shared_ptr<PosterStoreProtocol> posters)
    : viewModel_(std::move(viewModel))
    , theme_(std::move(theme))
    , posters_(std::move(posters))
    , group_(new PelloraUI::PelloraGroupView(theme_, {}))
    , footnote_(new PelloraUI::PelloraFootnote(theme_, QString()))
    , toaster_(new PelloraUI::PelloraToaster(theme_, this))
{
    group_->setObjectName(QStringLiteral("move.videos"));
}

// Made when the first video row is drawn. A null poster store counts as a miss. When a poster
// arrives the state itself has not changed, so drawn_ is cleared first; otherwise render() would
// return early and the poster would not show.
ImageLoads<QString>& MoveToProjectViewController::covers()
{
    if (!covers_) {
        covers_.emplace(
            [posters = posters_](const QString& clipId) { return posters ? posters->cachedPoster(clipId) : std::nullopt; },
            ImageLoads<QString>::Miss::askAgain,
            ui::guarded(this, [this](const QString&) {
                drawn_.reset(); // the same state, drawn again with the poster that came
                render(viewModel_->state());
            }),
            runtime::continuousClock());
    }
    return *covers_;
}

PelloraUI::PelloraFieldRow* MoveToProjectViewController::nameRow()
{
    if (!nameRow_) {
        // One closure serves both the button and the Return key, so both send the field's text in
        // the same way, exactly as typed.
        const auto submit = [this, alive = ui::watch(this)] {
            if (alive && nameRow_)
                viewModel_->create(nameRow_->field()->text());
        };
        nameRow_ = new PelloraUI::PelloraFieldRow(theme_, PelloraUI::PelloraSymbol::add, moveTakesWords("Video name"),
                                                  moveTakesWords("Move"), submit);
        nameRow_->field()->setAutocapitalizationType(ui::TextAutocapitalization::sentences);
        nameRow_->field()->setObjectName(QStringLiteral("move.newProject.name"));
        nameRow_->button()->setObjectName(QStringLiteral("move.newProject.move"));
        nameRow_->field()->shouldReturn = [submit] {
            submit();
            return false;
        };
    }
    return nameRow_;
}

void MoveToProjectViewController::viewDidLoad()
{
    cancelItem_ = SheetBarItem(theme_, moveTakesWords("Cancel"), QStringLiteral("move.cancel"), false, ui::guarded(this, [this] {
        viewModel_->cancel();
    }));
    navigationItem().leftBarButtonItem = cancelItem_.item;

    const YDDesignSystem::Spacing spacing;
    auto* body = new SheetColumnView(nullptr, SheetColumnStyle{.top = spacing.half, .side = spacing.regular,
                                                               .columnBottom = spacing.double_});
    body->column()->setSpacing(spacing.threeQuarters);
    body->column()->addArrangedSubview(group_);
    body->column()->addArrangedSubview(footnote_);
    setView(body);
    subscriptions().add(theme_.bindToView<ui::View>(body, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.surfaceBg);
    }));

    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(), [this](const MoveToProjectViewModel::State& state) {
        render(state);
    });
    bind(viewModel_->notices().receiveOnMain(), [this, alive = ui::watch(this)](const MoveToProjectViewModel::Notice& notice) {
        if (!alive)
            return;
        // Stays empty when the move cannot be tried again, and the toast then shows the message
        // without a button.
        std::optional<PelloraUI::PelloraAction> again;
        if (notice.canTryAgain)
            again = PelloraUI::PelloraAction{moveTakesWords("Try Again"), ui::guarded(alive, [this] {
                                                 viewModel_->tryAgain();
                                             })};
        toaster_->show(notice.message, PelloraUI::PelloraToaster::Feel::error, std::move(again), view());
    });
    // Draws at once instead of waiting for the publisher. If the publisher then delivers the same
    // state, the check against drawn_ makes that call a no-op.
    render(viewModel_->state());
}

// Builds one video's row; the first case that fits wins. While takes from A move to B, B shows the
// progress text and a spinner, A is dimmed with the "Here now" chip, and C keeps its chevron but
// is dimmed. None of the three has an action then. With nothing under way, C can be tapped and A
// still cannot.
PelloraRow MoveToProjectViewController::videoRow(const MoveToProjectViewModel::Row& row, const MoveToProjectViewModel::State& state)
{
    const auto& phase = state.phase;
    const bool busy = phase.kind == Kind::creating || phase.kind == Kind::moving;
    PelloraRow made;
    made.title = row.listItem.project.name;
    made.titleColor = &YDDesignSystem::ColorTokens::textPrimary;
    made.titleStyle = PelloraUI::PelloraType::Style::name;
    made.leading = ProjectListItem::leading(row.listItem, covers(), posters_);
    made.accessibilityIdentifier = QStringLiteral("move.video.") + row.listItem.project.id;
    if (phase.kind == Kind::moving && phase.projectId == row.listItem.project.id) {
        made.subtitle = MoveToProjectViewModel::progressText(phase.step, state.count);
        made.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::spinner);
        made.isChosen = true;
        return made;
    }
    made.subtitle = row.listItem.detail;
    if (row.isHere) {
        made.trailing = PelloraRow::Trailing::makeChip(moveTakesWords("Here now"));
        made.isDimmed = true;
        return made;
    }
    made.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron);
    made.isDimmed = busy;
    if (!busy) {
        // The id is captured by value, because `row` belongs to the state being drawn and the tap
        // comes later.
        made.action = ui::guarded(this, [this, id = row.listItem.project.id] {
            viewModel_->pick(id);
        });
    }
    return made;
}

void MoveToProjectViewController::render(const MoveToProjectViewModel::State& state)
{
    if (drawn_ == state)
        return;
    // Read before drawn_ is replaced, as it tells what was on screen until now. From picking to
    // naming it is false and the field takes the focus; from creating back to naming it is true
    // and the focus is left alone.
    const bool wasNaming = drawn_ && (drawn_->phase.kind == Kind::naming || drawn_->phase.kind == Kind::creating);
    drawn_ = state;
    const Kind kind = state.phase.kind;
    // The two flags overlap: picking is only choosing, naming is both, creating is only naming,
    // and moving is neither. So Cancel is enabled while picking or naming, and the name row stays
    // in place while the video is being created.
    const bool choosing = kind == Kind::picking || kind == Kind::naming;
    const bool naming = kind == Kind::naming || kind == Kind::creating;

    const QString title = kind == Kind::moving ? MoveToProjectViewModel::movingTitle(state.count)
                                               : MoveToProjectViewModel::moveTitle(state.count);
    // The bar is refreshed only when the title really changes, for instance when a move starts or
    // ends.
    if (navigationItem().title != title) {
        navigationItem().title = title;
        if (auto* stack = dynamic_cast<ui::NavigationController*>(parentViewController()))
            stack->updateNavigationBar();
    }
    if (cancelItem_.button)
        cancelItem_.button->setEnabled(choosing);
    setModalInPresentation(!choosing);
    // Set on the parent as well, because the presented sheet is the navigation controller around
    // this screen.
    if (auto* sheet = parentViewController())
        sheet->setModalInPresentation(!choosing);

    footnote_->setHidden(!naming);
    footnote_->label()->setText(naming ? std::optional<QString>(MoveToProjectViewModel::newVideoFootnote(state.count)) : std::nullopt);

    std::vector<PelloraRow> rows;
    // While naming or creating, the name row handed to setRows() below takes this row's place at
    // the head of the group.
    if (!naming) {
        PelloraRow newVideo;
        newVideo.title = moveTakesWords("New video");
        newVideo.titleColor = PelloraUI::ColorKey::kit(QStringLiteral("pellora.tint"));
        newVideo.titleStyle = PelloraUI::PelloraType::Style::name;
        newVideo.leading = PelloraRow::Leading::makeSymbol(PelloraUI::PelloraSymbol::add);
        newVideo.isDimmed = kind == Kind::moving;
        newVideo.accessibilityIdentifier = QStringLiteral("move.newVideo");
        // The row acts only while picking; during a move it stays visible, dimmed and without an
        // action.
        if (kind == Kind::picking) {
            newVideo.action = ui::guarded(this, [this] {
                viewModel_->newVideo();
            });
        }
        rows.push_back(std::move(newVideo));
    }
    for (const auto& row : state.rows)
        rows.push_back(videoRow(row, state));

    if (naming) {
        PelloraUI::PelloraFieldRow* name = nameRow();
        // While the video is being created the field is locked and the button shows loading, but
        // the row with its text remains.
        name->field()->setEnabled(kind == Kind::naming);
        name->button()->setLoading(kind == Kind::creating);
        group_->setRows(rows, name);
        // Needed on a second naming, since leaving the first one hid the row.
        name->show();
        if (!wasNaming)
            name->field()->setFocus(Qt::OtherFocusReason);
    } else {
        group_->setRows(rows, nullptr);
        // The group lets its former lead go; the screen keeps it for the next naming.
        if (nameRow_ && !nameRow_->parentWidget()) {
            // A Qt widget without a parent is a window of its own and has no owner to delete it,
            // so the screen's view adopts the row, hidden until it is needed again.
            nameRow_->setParent(viewIfLoaded());
            nameRow_->hide();
        }
    }
    // The rows and the footnote may have changed the column's height. Before the view is loaded
    // the cast gives null and nothing is laid out.
    if (auto* body = dynamic_cast<ui::View*>(viewIfLoaded()))
        body->setNeedsLayout();
}

} // namespace Pellora

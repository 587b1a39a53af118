/*
 * Draws the list of videos to move into, with a "New video" row that gives way to a name field.
 * Taps and typed names go to the view model, and their outcome comes back as a published state
 * that render() turns into rows, title and enabled controls. drawn_ holds the last state rendered
 * and stops repeats, so a poster that arrives late has to clear it before asking for another
 * render. Notices come on a separate stream and are shown as toasts.
 */
#include "Pellora/main/MoveToProjectViewController.h"

#include "Pellora/versions/SheetColumnView.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/NavigationController.h"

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

// Made on first use, when a video row first asks for its picture. A null poster store answers
// nullopt for every clip, so rows can still be built without one. The arrival callback goes
// through a weak pointer because it may run after the screen is gone.
ImageLoads<QString>& MoveToProjectViewController::covers()
{
    if (!covers_) {
        QPointer<MoveToProjectViewController> weak(this);
        covers_.emplace(
            [posters = posters_](const QString& clipId) { return posters ? posters->cachedPoster(clipId) : std::nullopt; },
            ImageLoads<QString>::Miss::askAgain,
            [weak](const QString&) {
                if (!weak)
                    return;
                weak->drawn_.reset(); // the same state, drawn again with the poster that came
                weak->render(weak->viewModel_->state());
            },
            runtime::continuousClock());
    }
    return *covers_;
}

// Made at the first naming and then reused, so the row outlives the times it is out of the group.
// No code here clears the field between namings.
PelloraUI::PelloraFieldRow* MoveToProjectViewController::nameRow()
{
    if (!nameRow_) {
        QPointer<MoveToProjectViewController> weak(this);
        // Shared by the button and the Return key; the text is read at the moment of the press,
        // not when the row is made.
        const auto submit = [weak] {
            if (weak && weak->nameRow_)
                weak->viewModel_->create(weak->nameRow_->field()->text());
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
    QPointer<MoveToProjectViewController> weak(this);
    cancelItem_ = SheetBarItem(theme_, moveTakesWords("Cancel"), QStringLiteral("move.cancel"), false, [weak] {
        if (weak)
            weak->viewModel_->cancel();
    });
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

    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(), [weak](const MoveToProjectViewModel::State& state) {
        if (weak)
            weak->render(state);
    });
    bind(viewModel_->notices().receiveOnMain(), [weak](const MoveToProjectViewModel::Notice& notice) {
        if (!weak)
            return;
        // Stays empty when the notice allows no second try, and the toast then carries the message
        // alone.
        std::optional<PelloraUI::PelloraAction> again;
        if (notice.canTryAgain)
            again = PelloraUI::PelloraAction{moveTakesWords("Try Again"), [weak] {
                                                 if (weak)
                                                     weak->viewModel_->tryAgain();
                                             }};
        weak->toaster_->show(notice.message, PelloraUI::PelloraToaster::Feel::error, std::move(again), weak->view());
    });
    // Draws the current state now instead of waiting for the first published one; if that one is
    // equal, render() returns early.
    render(viewModel_->state());
}

// The cases are tried in order: the video being moved into, the video marked as here, then the
// rest. With A, B and C listed, a move into A while C is the current place gives A the spinner and
// progress text, B a dimmed chevron, and C the dimmed "Here now" chip. The first two cases return
// before an action is set, so those rows can't be picked.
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
        QPointer<MoveToProjectViewController> weak(this);
        // The id is copied into the action, since row belongs to a state that may be replaced
        // before the tap.
        made.action = [weak, id = row.listItem.project.id] {
            if (weak)
                weak->viewModel_->pick(id);
        };
    }
    return made;
}

void MoveToProjectViewController::render(const MoveToProjectViewModel::State& state)
{
    if (drawn_ == state)
        return;
    // Read before drawn_ is overwritten. Creating counts as naming, so a return from creating to
    // naming doesn't take the focus again, while picking to naming does.
    const bool wasNaming = drawn_ && (drawn_->phase.kind == Kind::naming || drawn_->phase.kind == Kind::creating);
    drawn_ = state;
    const Kind kind = state.phase.kind;
    // The two flags overlap: picking is only choosing, naming is both, creating is only naming,
    // and moving is neither.
    const bool choosing = kind == Kind::picking || kind == Kind::naming;
    const bool naming = kind == Kind::naming || kind == Kind::creating;

    const QString title = kind == Kind::moving ? MoveToProjectViewModel::movingTitle(state.count)
                                               : MoveToProjectViewModel::moveTitle(state.count);
    if (navigationItem().title != title) {
        navigationItem().title = title;
        if (auto* stack = dynamic_cast<ui::NavigationController*>(parentViewController()))
            stack->updateNavigationBar();
    }
    if (cancelItem_.button)
        cancelItem_.button->setEnabled(choosing);
    // Set together with the disabled Cancel, so creating and moving can't be left halfway from
    // here. The parent gets the same mark because it contains this screen.
    setModalInPresentation(!choosing);
    if (auto* sheet = parentViewController())
        sheet->setModalInPresentation(!choosing);

    footnote_->setHidden(!naming);
    footnote_->label()->setText(naming ? std::optional<QString>(MoveToProjectViewModel::newVideoFootnote(state.count)) : std::nullopt);

    std::vector<PelloraRow> rows;
    if (!naming) {
        PelloraRow newVideo;
        newVideo.title = moveTakesWords("New video");
        newVideo.titleColor = PelloraUI::ColorKey::kit(QStringLiteral("pellora.tint"));
        newVideo.titleStyle = PelloraUI::PelloraType::Style::name;
        newVideo.leading = PelloraRow::Leading::makeSymbol(PelloraUI::PelloraSymbol::add);
        newVideo.isDimmed = kind == Kind::moving;
        newVideo.accessibilityIdentifier = QStringLiteral("move.newVideo");
        // During a move the row stays in the list, dimmed and without an action.
        if (kind == Kind::picking) {
            QPointer<MoveToProjectViewController> weak(this);
            newVideo.action = [weak] {
                if (weak)
                    weak->viewModel_->newVideo();
            };
        }
        rows.push_back(std::move(newVideo));
    }
    // Naming isn't busy, so the videos below the name field can still be picked instead; they lose
    // their action once creating starts.
    for (const auto& row : state.rows)
        rows.push_back(videoRow(row, state));

    if (naming) {
        PelloraUI::PelloraFieldRow* name = nameRow();
        name->field()->setEnabled(kind == Kind::naming);
        name->button()->setLoading(kind == Kind::creating);
        group_->setRows(rows, name);
        // Undoes the hide() from an earlier return to the list.
        name->show();
        if (!wasNaming)
            name->field()->setFocus(Qt::OtherFocusReason);
    } else {
        group_->setRows(rows, nullptr);
        // The group lets its former lead go; the screen keeps it for the next naming.
        if (nameRow_ && !nameRow_->parentWidget()) {
            // A parent gives the row an owner again, so it is deleted with the view. Without one
            // it would belong to nobody and, if shown, would be a window of its own.
            nameRow_->setParent(viewIfLoaded());
            nameRow_->hide();
        }
    }
    if (auto* body = dynamic_cast<ui::View*>(viewIfLoaded()))
        body->setNeedsLayout();
}

} // namespace Pellora

/*
 * Draws the view model's state as a scrolling column and keeps the popover's preferred height in
 * step with it. States arrive through one binding and go to draw, which updates the existing rows
 * while the shapes match the drawn ones and otherwise hands over to rebuild. Layout passes of the
 * root view come back through laidOut, which places the column and works out the wanted size. The
 * in-place update relies on cards_ and rows_ following the order of the state's videos and rows.
 * presentUploadsPopover wires router, model and screen together.
 */
#include "Pellora/windows/UploadsPopoverViewController.h"

#include "Pellora/common/FixedSizeView.h"
#include "Pellora/windows/UploadsPopoverRouter.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Task.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Traits.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using PelloraUI::ColorKey;
using PelloraUI::PelloraLabel;
using PelloraUI::PelloraSymbol;
using PelloraUI::PelloraSymbolSize;
namespace PelloraType = PelloraUI::PelloraType;
using YDDesignSystem::ColorTokens;
using YDDesignSystem::ThemeState;

namespace {

QString popoverWords(const char* text) { return QCoreApplication::translate("UploadsPopoverViewController", text); }

constexpr double inset = 16;
// The column's width once the popover has its full size: 420 less 16 on each side, 388.
constexpr double measureWidth = UploadsPopoverViewController::width - 2 * inset;

} // namespace

// The scroll view over the whole popover; its layout passes report to the screen so the
// popover follows its content's height.
class UploadsPopoverViewController::RootView final : public ui::View {
public:
    explicit RootView(UploadsPopoverViewController* owner) : owner_(owner) {}

protected:
    void layoutSubviews() override
    {
        if (owner_)
            owner_->laidOut();
    }

private:
    // Turns null when the controller is deleted, so a later layout pass reports to nobody.
    QPointer<UploadsPopoverViewController> owner_;
};

UploadsPopoverViewController::UploadsPopoverViewController(std::shared_ptr<UploadsPopoverViewModel> viewModel,
                                                           const PelloraUI::ComponentTheme& theme,
                                                           std::shared_ptr<PosterStoreProtocol> posters)
    : viewModel_(std::move(viewModel)), theme_(theme), posters_(std::move(posters))
{
}

// Builds the parts that stay for the screen's life: the title row, the empty videos_ column and
// the footer. Later on, rebuild replaces only what is inside videos_.
void UploadsPopoverViewController::viewDidLoad()
{
    auto* root = new RootView(this);
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const ThemeState& state) {
        view->setBackgroundColor(PelloraUI::PelloraColors::dialog(state.colors));
    }));
    // The popover keeps its 420 points: beyond the first accessibility size a row's
    // button would leave its text a few points.
    ui::setMaximumContentSizeCategory(root, ui::ContentSizeCategory::accessibilityMedium);
    scroll_ = new ui::ScrollView(root);
    column_ = new ui::StackView(scroll_->contentView());
    column_->setAxis(ui::StackView::Axis::vertical);
    column_->setSpacing(12);

    auto* titleRow = new ui::StackView;
    titleRow->setAxis(ui::StackView::Axis::horizontal);
    titleRow->setSpacing(12);
    auto* title = new PelloraLabel(theme_, PelloraType::Style::headline, &ColorTokens::textPrimary);
    title->setText(popoverWords("Uploads"));
    title->setAccessibilityTraits(title->accessibilityTraits() | ui::AccessibilityTrait::header);
    header_ = new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary);
    header_->setNumberOfLines(1);
    header_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleRow->addArrangedSubview(title);
    titleRow->addArrangedSubview(header_);
    titleRow->setFlexibleView(header_);
    column_->addArrangedSubview(titleRow);

    videos_ = new ui::StackView;
    videos_->setAxis(ui::StackView::Axis::vertical);
    videos_->setSpacing(12);
    column_->addArrangedSubview(videos_);

    auto* footer = new ui::StackView;
    footer->setAxis(ui::StackView::Axis::horizontal);
    footer->setAlignment(ui::StackView::Alignment::center);
    footer->setSpacing(8);
    footer->setLayoutMargins({0, 4, 0, 4});
    footer->addArrangedSubview(
        new PelloraUI::PelloraSymbolView(theme_, PelloraSymbol::tip, PelloraSymbolSize::tiny, &ColorTokens::textMuted));
    auto* note = new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary);
    note->setNumberOfLines(0);
    note->setText(popoverWords("Originals stay on this Mac. Tovo AI uploads a 720p copy."));
    footer->addArrangedSubview(note);
    footer->setFlexibleView(note);
    column_->addArrangedSubview(footer);
    setView(root);

    // The model sends a state after each change of the queue or the library, even one that alters
    // nothing shown here; a state equal to the last one stops at removeDuplicates.
    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(),
         [this](const UploadsPopoverViewModel::State& state) {
             draw(state);
         });
    // Drawn directly as well, so the rows are there as soon as the view is loaded. If the binding
    // then delivers the same state, the shapes match and the list is not built twice.
    draw(viewModel_->state());
    // Another text size makes every row anew, so each label fits the height it needs.
    ui::registerForTraitChanges(root, ui::Trait::preferredContentSizeCategory, ui::guarded(this, [this](QWidget*, const ui::TraitCollection&) {
        // An empty optional differs from every list of shapes, even an empty one, so the
        // comparison in draw asks for a rebuild although the state is the same.
        drawnShape_.reset();
        draw(viewModel_->state());
        if (QWidget* view = viewIfLoaded())
            if (auto* shown = dynamic_cast<ui::View*>(view))
                shown->setNeedsLayout();
    }));
}

void UploadsPopoverViewController::draw(const UploadsPopoverViewModel::State& state)
{
    // Every take sent: nothing is left to show (and the card it hangs from has gone), so
    // the popover closes rather than stay as an empty box.
    if (state.videos.empty() && hasShownTakes_ && presentingViewController() && !isBeingDismissed()) {
        // A popover that starts out empty stays open, because hasShownTakes_ is still false then.
        // While the closing is under way, another empty state does not dismiss a second time.
        dismiss(true);
        return;
    }
    hasShownTakes_ = hasShownTakes_ || !state.videos.empty();
    header_->setText(state.header.value_or(QString()));
    const auto shapes = state.shapes();
    // A shape holds the ids, the actions and whether there is progress, not the values. A take
    // going from 0.4 to 0.5 is updated in place; one going from uploading to finishing changes its
    // action from stop to nothing and gets a new row.
    if (drawnShape_ != shapes) {
        drawnShape_ = shapes;
        rebuild(state);
        return;
    }
    // Same shapes: only texts, tones, progress and waiting counts change.
    for (std::size_t index = 0; index < state.videos.size() && index < cards_.size(); ++index) {
        const auto& video = state.videos[index];
        cards_[index].name->setText(video.name);
        cards_[index].detail->setText(video.detail);
        cards_[index].done->setText(video.done);
        cards_[index].line->setNeedsLayout();
    }
    // rows_ is one flat list over all videos, so the counter runs on from one video to the next:
    // after a video with 2 rows, the next one starts at rows_[2]. Equal shapes mean equal numbers
    // of rows, which keeps the two in step.
    std::size_t at = 0;
    for (const auto& video : state.videos)
        for (const auto& row : video.rows)
            if (at < rows_.size())
                rows_[at++]->setRow(row);
}

void UploadsPopoverViewController::rebuild(const UploadsPopoverViewModel::State& state)
{
    ++rebuilds_;
    // The loop walks a copy, because removing an item changes the stack's own list.
    for (QWidget* item : std::vector<QWidget*>(videos_->arrangedSubviews())) {
        videos_->removeArrangedSubview(item);
        // The deletion waits for the event loop, so an item with a call still running outlives
        // that call; hiding it keeps it off the screen until then.
        item->deleteLater();
        item->hide();
    }
    // Both lists hold plain pointers into the views just given up, so they are emptied before
    // headerCard and rowsCard append the new ones.
    rows_.clear();
    cards_.clear();
    // Ends the theme bindings of the old cards. The new cards add theirs to the same bag, so this
    // must come before the loop.
    shownSubscriptions_.cancelAll();
    for (const auto& video : state.videos) {
        videos_->addArrangedSubview(headerCard(video));
        videos_->addArrangedSubview(rowsCard(video));
        // Comes after rowsCard, as it looks for the video's rows in rows_.
        loadPosters(video);
    }
    // New rows can change the column's height; the layout pass asked for here runs laidOut, which
    // measures again.
    if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()))
        root->setNeedsLayout();
}

// Makes the rounded box that the header card and the rows card share. Its colour binding goes into
// shownSubscriptions_ and so lasts until the next rebuild, not for the screen's whole life.
ui::StackView* UploadsPopoverViewController::container()
{
    auto* box = new ui::StackView;
    box->setAxis(ui::StackView::Axis::vertical);
    box->setCornerRadius(10);
    box->setContinuousCorners(true);
    shownSubscriptions_.add(theme_.bindToView<ui::View>(box, [](ui::View* view, const ThemeState& state) {
        view->setBackgroundColor(state.colors.surfaceBg);
    }));
    return box;
}

// Besides building the card this appends its labels to cards_, so it must run once for each video,
// in the state's order, for the indexes in draw to match.
ui::View* UploadsPopoverViewController::headerCard(const UploadsPopoverViewModel::Video& video)
{
    auto* mark = new ui::View;
    mark->setCornerRadius(6);
    mark->setContinuousCorners(true);
    shownSubscriptions_.add(theme_.bindToView<ui::View>(mark, [](ui::View* view, const ThemeState& state) {
        view->setBackgroundColor(state.colors.accentMuted);
    }));
    auto* folder = new PelloraUI::PelloraSymbolView(theme_, PelloraSymbol::folder, PelloraSymbolSize::regular,
                                                    ColorKey::kit(QStringLiteral("pellora.tint")));
    // The folder symbol centred in a square mark.
    constexpr int markSide = 40;
    auto* markBox = new FixedSizeView(mark, QSizeF(markSide, markSide));
    auto* centred = new FixedSizeView(folder, QSizeF(markSide, markSide), false);
    // No stack arranges this view, so its parent and size are set by hand; it covers the whole
    // 40-point mark.
    centred->setParent(mark);
    centred->resize(markSide, markSide);

    CardLabels labels;
    labels.name = new PelloraLabel(theme_, PelloraType::Style::nameSmall, &ColorTokens::textPrimary);
    labels.name->setNumberOfLines(1);
    labels.name->setText(video.name);
    labels.detail = new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary);
    labels.detail->setText(video.detail);
    labels.done = new PelloraLabel(theme_, PelloraType::Style::captionStrong, &ColorTokens::textSecondary);
    labels.done->setNumberOfLines(1);
    labels.done->setText(video.done);

    auto* words = new ui::StackView;
    words->setAxis(ui::StackView::Axis::vertical);
    words->addArrangedSubview(labels.name);
    words->addArrangedSubview(labels.detail);

    auto* line = new ui::StackView;
    line->setAxis(ui::StackView::Axis::horizontal);
    line->setAlignment(ui::StackView::Alignment::center);
    line->setSpacing(12);
    line->setLayoutMargins({10, 12, 10, 12});
    line->addArrangedSubview(markBox);
    line->addArrangedSubview(words);
    line->addArrangedSubview(labels.done);
    line->setFlexibleView(words);
    labels.line = line;
    cards_.push_back(labels);

    auto* box = container();
    box->addArrangedSubview(line);
    // The group of takes that belong to no video has no id and is named uploads.video.library.
    box->setAccessibilityIdentifier(QStringLiteral("uploads.video.") + video.id.value_or(QStringLiteral("library")));
    return box;
}

// Appends each row it makes to rows_, in the order draw walks them. The separators go into the box
// alone, since in rows_ they would shift every index after them.
ui::View* UploadsPopoverViewController::rowsCard(const UploadsPopoverViewModel::Video& video)
{
    auto* box = container();
    // tryAgain acts at once, while stop goes through the model to a dialog and does nothing until
    // that is confirmed.
    const UploadRow::Actions actions{
        .tryAgain = ui::guarded(this, [this](QString id) { viewModel_->tryAgain(id); }),
        .stop = ui::guarded(this, [this](QString id) { viewModel_->stop(id); }),
    };
    // Separators stand between rows only: three rows get two.
    bool first = true;
    for (const auto& row : video.rows) {
        if (!first) {
            auto* separator = new ui::View;
            separator->setFixedHeight(1);
            shownSubscriptions_.add(theme_.bindToView<ui::View>(separator, [](ui::View* view, const ThemeState& state) {
                view->setBackgroundColor(state.colors.border);
            }));
            box->addArrangedSubview(separator);
        }
        first = false;
        auto* shown = new UploadRow(row, theme_, actions);
        if (const auto* take = std::get_if<UploadsPopoverViewModel::Take>(&row))
            shown->setAccessibilityIdentifier(QStringLiteral("uploads.row.") + take->id);
        else
            shown->setAccessibilityIdentifier(QStringLiteral("uploads.row.more"));
        box->addArrangedSubview(shown);
        rows_.push_back(shown);
    }
    return box;
}

void UploadsPopoverViewController::loadPosters(const UploadsPopoverViewModel::Video& video)
{
    if (!posters_)
        return;
    for (UploadRow* row : rows_) {
        const auto* take = std::get_if<UploadsPopoverViewModel::Take>(&row->row());
        // Passed over are the row that counts waiting takes, takes without a poster and rows that
        // have no poster view.
        if (!take || !take->hasPoster || !row->poster())
            continue;
        // rows_ also holds the rows of the videos built before this one. Without this check their
        // posters would be loaded again with each further video.
        if (std::find_if(video.rows.begin(), video.rows.end(), [&](const auto& each) {
                const auto* other = std::get_if<UploadsPopoverViewModel::Take>(&each);
                return other && other->id == take->id;
            }) == video.rows.end())
            continue;
        // Not cancelled: a row that went away in the meantime is skipped.
        runtime::spawnOnMain([posters = posters_, id = take->id, row = QPointer<UploadRow>(row)]() -> runtime::Task<void> {
            const auto image = co_await posters->localPoster(id);
            // The poster view is asked for after the wait, not kept from before it, and an empty
            // result leaves the row as it was.
            if (row && row->poster() && image)
                row->poster()->setImage(*image);
        });
    }
}

// Measures the column twice: at the root's present width to place it, and at the popover's full
// width to find the size to ask for.
void UploadsPopoverViewController::laidOut()
{
    auto* root = dynamic_cast<ui::View*>(viewIfLoaded());
    if (!root)
        return;
    ui::setFrame(scroll_, QRectF(0, 0, root->width(), root->height()));
    // A root narrower than the two insets, such as one not yet sized, would give a negative width.
    const double columnWidth = std::max(0.0, root->width() - 2 * inset);
    const double columnHeight = ui::fittingSize(column_, columnWidth).height();
    ui::setFrame(column_, QRectF(inset, inset, columnWidth, columnHeight));
    scroll_->setContentSize(QSizeF(root->width(), columnHeight + 2 * inset));

    // Does not depend on the root's present width: a root still too narrow would wrap the texts
    // more and ask for too much height.
    const double measured = ui::fittingSize(column_, measureWidth).height();
    // A column of 300 points asks for 332 with its insets; one of 700 would need 732, is held at
    // 560 and scrolls.
    const QSizeF wanted(width, std::min(measured + 2 * inset, maximumHeight));
    // A new preferred size can lead to another layout pass, which ends up here again. Setting it
    // only when it differs lets that come to rest.
    if (preferredContentSize() != wanted)
        setPreferredContentSize(wanted);
}

UploadsPopoverViewController* presentUploadsPopover(const UploadsPopoverDependencies& dependencies,
                                                    ui::ViewController* presenter, QWidget* card)
{
    // A second popover over the same presenter is refused, so callers must be ready for null.
    if (!presenter || presenter->presentedViewController())
        return nullptr;
    auto router = std::make_shared<UploadsPopoverRouter>(dependencies.theme);
    auto model = std::make_shared<UploadsPopoverViewModel>(UploadsPopoverViewModel::Dependencies{
        .uploads = dependencies.uploads, .library = dependencies.library, .router = router});
    // Started before the screen exists, so the first draw in viewDidLoad finds a filled state.
    model->start();
    auto* screen = new UploadsPopoverViewController(model, dependencies.theme, dependencies.posters);
    // Set only now because each part needs the one before it: the model takes the router, and the
    // screen takes the model.
    router->presenter = screen;
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::popover);
    if (auto* popover = screen->popoverPresentationController()) {
        popover->setSourceView(card);
        if (card)
            popover->setSourceRect(QRectF(card->rect()));
    }
    // Asking for the view loads it, so the list is built before the popover is presented.
    screen->view();
    presenter->present(screen, true);
    return screen;
}

} // namespace Pellora

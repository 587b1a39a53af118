/*
 * Builds the takes-done screen: a scrolling part with the title, Done button, poster row and
 * status line, above an Auto Edit button fixed near the bottom. viewDidLoad creates the views,
 * gives the root its layout closure and only then starts takePosters_, whose callbacks reach tiles
 * by clip id or rewrite the status line. Frames are computed by hand, those in the scrolling part
 * from the top down, so each position rests on the heights above it.
 */
#include "Pellora/project/TakesDoneViewController.h"

#include "Pellora/services/ListTexts.h"
#include "PelloraUI/cells/PelloraTakeTile.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraInflect.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>

namespace Pellora {

using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
using PelloraUI::PelloraTakeTile;

namespace {

QString takesDoneText(const char* text) { return QCoreApplication::translate("TakesDoneViewController", text); }

constexpr double doneSideInset = 20; // the quarter spacing and 16
constexpr double topInset = 20;
constexpr double autoEditHeight = 52;
// The Done button; the title is at least as tall, so that the button centres on it.
constexpr double doneHeight = 36;

} // namespace

TakePostersRow::TakePostersRow(const std::vector<TakesDone::Take>& takes, const YDDesignSystem::ComponentTheme& theme,
                               std::function<void()> filmAnother, double inset)
    : scroll_(new ui::ScrollView(this)), inset_(inset)
{
    scroll_->setShowsHorizontalScrollIndicator(false);
    for (const auto& take : takes) {
        clipIds_.push_back(take.clipId);
        auto* tile = new PelloraTakeTile(theme);
        tile->setTone(ProjectListItem::tone(take.clipId));
        tile->setLength(take.seconds ? std::optional<QString>(durationText(*take.seconds)) : std::nullopt);
        tile->setParent(scroll_->contentView());
        // Two containers share the tiles: tiles_ finds one by clip id for posters and uploads,
        // while ordered_ keeps the filming order for layout.
        tiles_.insert(take.clipId, tile);
        ordered_.push_back(tile);
    }
    auto* add = new PelloraUI::PelloraAddTile(theme, takesDoneText("Film Another"), std::move(filmAnother));
    add->setObjectName(QStringLiteral("takesDone.filmAnother"));
    add->setParent(scroll_->contentView());
    // The add tile goes into ordered_ alone, so it is laid out after the last take and no clip id
    // leads to it.
    ordered_.push_back(add);
}

void TakePostersRow::layoutSubviews()
{
    ui::setFrame(scroll_, QRectF(0, 0, width(), tileHeight));
    double x = inset_;
    for (QWidget* view : ordered_) {
        ui::setFrame(view, QRectF(x, 0, tileWidth, tileHeight));
        // Qt hides a widget when setParent is called on it, so each tile has to be shown
        // explicitly.
        view->show();
        x += tileWidth + tileSpacing;
    }
    // The loop leaves x one spacing past the last tile; that spacing is taken back and the inset
    // added on the right. With an inset of 20 and two tiles, the width is 20 + two tiles + one
    // spacing + 20.
    scroll_->setContentSize(QSizeF(x - tileSpacing + inset_, tileHeight));
}

void TakePostersRow::showPoster(const QString& clipId, const QImage& image)
{
    // An id without a tile yields a null pointer here and the poster is dropped.
    if (auto* tile = tiles_.value(clipId))
        tile->setImage(image);
}

void TakePostersRow::showUpload(const QString& clipId, const std::optional<TakePosters::Upload>& upload)
{
    // An empty upload is passed on too: it is what uploadState returns for a failed job.
    if (auto* tile = tiles_.value(clipId))
        tile->setUpload(upload);
}

TakesDoneViewController::TakesDoneViewController(TakesDone done, YDDesignSystem::ComponentTheme theme,
                                                 std::shared_ptr<TakePosters> takePosters, std::function<void()> autoEdit,
                                                 std::function<void()> filmAnother, std::function<void()> finish)
    : done_(std::move(done)),
      theme_(std::move(theme)),
      takePosters_(std::move(takePosters)),
      autoEdit_(std::move(autoEdit)),
      filmAnother_(std::move(filmAnother)),
      finish_(std::move(finish))
{
}

void TakesDoneViewController::perform(const std::function<void()>& action)
{
    // Calling an empty std::function throws, so a button whose action was not given does nothing
    // instead.
    if (action)
        action();
}

void TakesDoneViewController::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView();
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) {
        view->setBackgroundColor(theme.colors.secondaryScreenBackground);
    }));
    // Takes a pointer to the member, so the action is read from the controller at the press and
    // not copied now. The guard ties the closure to the controller's life, since it uses this.
    const auto run = [this, alive = ui::watch(this)](std::function<void()> TakesDoneViewController::*action) {
        return ui::guarded(alive, [this, action] {
            perform(this->*action);
        });
    };

    auto* scroll = new ui::ScrollView(root);
    auto* content = scroll->contentView();
    auto* title = new PelloraLabel(theme_, PelloraUI::PelloraType::Style::title, &YDDesignSystem::ColorTokens::textPrimary);
    title->setText(done_.title());
    title->setParent(content);
    auto* doneButton = new PelloraButton(theme_, takesDoneText("Done"), std::nullopt, PelloraButton::Treatment::text,
                                         PelloraButton::Size::small, run(&TakesDoneViewController::finish_));
    doneButton->setObjectName(QStringLiteral("takesDone.done"));
    doneButton->setParent(content);
    row_ = new TakePostersRow(done_.takes, theme_, run(&TakesDoneViewController::filmAnother_), doneSideInset);
    row_->setParent(content);
    auto* status = new PelloraLabel(theme_, PelloraUI::PelloraType::Style::footnote, &YDDesignSystem::ColorTokens::textSecondary);
    // The screen opens with the uploading text, which stays until the follower reports that the
    // takes have settled.
    status->setText(TakesDone::statusText(false, done_.destination));
    status->setParent(content);
    status_ = status;
    autoEditButton_ = new PelloraButton(
        theme_, takesDoneText("Auto Edit %1").arg(PelloraUI::inflected(static_cast<qint64>(done_.takes.size()), takesDoneText("Take"))),
        PelloraUI::PelloraSymbol::autoEdit, PelloraButton::Treatment::primary, PelloraButton::Size::regular,
        run(&TakesDoneViewController::autoEdit_));
    setDefaultButton(autoEditButton_);
    autoEditButton_->setObjectName(QStringLiteral("takesDone.autoEdit"));
    autoEditButton_->setParent(root);

    // Raw pointers suffice because the root owns this closure and the captured views are its
    // descendants. The closure does not use the controller itself.
    root->onLayout = [root, scroll, title, doneButton, row = row_, status, button = autoEditButton_] {
        const YDDesignSystem::Spacing spacing;
        const double width = root->width();
        // The button is placed from the bottom edge first, and the scroll view takes what is left
        // above it. The clamps to 0 keep sizes from going negative in a very small window.
        const double buttonTop = root->height() - spacing.half - autoEditHeight;
        ui::setFrame(button, QRectF(doneSideInset, buttonTop, std::max(0.0, width - 2 * doneSideInset), autoEditHeight));
        ui::setFrame(scroll, QRectF(0, topInset, width, std::max(0.0, buttonTop - spacing.regular - topInset)));
        const double doneWidth = 72;
        // At a width of 400, the insets and the Done button leave 400 - 40 - 72 = 288, less the
        // regular gap between title and button.
        const double titleWidth = std::max(0.0, width - 2 * doneSideInset - doneWidth - spacing.regular);
        const double titleHeight = std::max(doneHeight, ui::fittingSize(title, titleWidth).height());
        ui::setFrame(title, QRectF(doneSideInset, 0, titleWidth, titleHeight));
        // A title 30 high is raised to 36 and the button sits at 0; a wrapped title 60 high puts
        // it at 12.
        ui::setFrame(doneButton, QRectF(width - doneSideInset - doneWidth, (titleHeight - doneHeight) / 2, doneWidth, doneHeight));
        const double rowTop = titleHeight + spacing.regular;
        // The row spans the full width and applies the side inset inside its own content, so tiles
        // start level with the title yet scroll out to the screen's edges.
        ui::setFrame(row, QRectF(0, rowTop, width, TakePostersRow::tileHeight));
        const double statusTop = rowTop + TakePostersRow::tileHeight + spacing.threeQuarters;
        const double statusHeight = ui::fittingSize(status, width - 2 * doneSideInset).height();
        ui::setFrame(status, QRectF(doneSideInset, statusTop, std::max(0.0, width - 2 * doneSideInset), statusHeight));
        // The content is as wide as the scroll view, so this part scrolls vertically only; the row
        // scrolls sideways by itself.
        scroll->setContentSize(QSizeF(width, statusTop + statusHeight));
    };
    setView(root);

    // The follower is shared and may outlive these views, so its callbacks hold them by QPointer
    // and check before use.
    QPointer<TakePostersRow> row = row_;
    QPointer<PelloraLabel> line = status;
    const auto destination = done_.destination;
    // follow calls back for cached posters before it returns, so the row and its tiles must
    // already exist.
    takePosters_->follow(
        row_->clipIds(),
        [row](QString id, QImage image) {
            if (row)
                row->showPoster(id, image);
        },
        [row](QString id, std::optional<TakePosters::Upload> upload) {
            if (row)
                row->showUpload(id, upload);
        },
        [line, destination](bool allUploaded) {
            if (!line)
                return;
            // The uploaded text is set whatever the outcome, but a failure hides the line, so it
            // is not shown then. If a later report says that all takes uploaded, the same call
            // shows the line again.
            line->setText(TakesDone::statusText(true, destination));
            line->setHidden(!allUploaded);
        });
}

} // namespace Pellora

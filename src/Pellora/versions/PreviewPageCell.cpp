/*
 * Shows one page in one of three looks: waiting, playing or failed. configure() hands the player
 * to the video view and picks the look from the link; after that the video view's `onPicture`
 * takes the spinner away. `failed_` outranks the picture: while it is set, refreshSpinner()
 * changes nothing.
 */
#include "Pellora/versions/PreviewPageCell.h"

#include "platform/ui/LifeToken.h"

#include <QCoreApplication>

namespace Pellora {

using namespace PelloraUI;

PreviewPageCell::PreviewPageCell(const YDDesignSystem::ComponentTheme& theme, QWidget* parent) : ui::View(parent)
{
    video_ = new PreviewVideoView(this);
    loading_ = new PelloraSpinner(theme, PelloraSpinner::Size::regular, this);
    video_->onPicture = ui::guarded(this, [this] {
        refreshSpinner();
    });
}

void PreviewPageCell::configure(std::shared_ptr<player::Player> player, const std::optional<PreviewViewModel::Link>& link,
                                const YDDesignSystem::ComponentTheme& theme)
{
    video_->show(std::move(player));
    const QColor onDark = theme.state().colors.textOnDark.qColor(traitCollection());
    loading_->setStrokeColors(QColor(onDark.red(), onDark.green(), onDark.blue(), 64), onDark);
    // A link that is not there yet is not a failure: the page goes on spinning.
    failed_ = link && link->kind == PreviewViewModel::Link::Kind::failed;
    if (failed_) {
        loading_->hide();
        if (!status_) {
            status_ = new PelloraStateView(theme);
            status_->setParent(this);
        }
        status_->setState(PelloraStateView::State::empty(
            PelloraSymbol::warning, QCoreApplication::translate("PreviewPageCell", "This take can’t play"), link->text));
        status_->show();
        status_->raise();
        // The message's height depends on its text and the page's width, so a new or changed
        // message is placed at once.
        layoutSubviews();
        return;
    }
    if (status_)
        status_->hide();
    // show() above may already have called `onPicture` while `failed_` still told of the previous
    // page, so the spinner is settled again with the new value.
    refreshSpinner();
}

void PreviewPageCell::prepareForReuse()
{
    // Dropping the player does not call `onPicture`, hence the refresh by hand below.
    video_->show(nullptr);
    refreshSpinner();
}

// The page spins until its take's picture is up (the file may still be on its way).
void PreviewPageCell::refreshSpinner()
{
    if (failed_)
        return;
    loading_->setVisible(!video_->hasPicture());
}

void PreviewPageCell::layoutSubviews()
{
    ui::setFrame(video_, bounds());
    const QSizeF spinner = loading_->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(loading_, QRectF((width() - spinner.width()) / 2, (height() - spinner.height()) / 2, spinner.width(),
                                  spinner.height()));
    if (status_) {
        // Leaves 16 points on either side: a page 320 wide gives 288, and one narrower than 32
        // gives 0 rather than a negative width.
        const double side = std::max(0.0, double(width()) - 32);
        const double h = status_->sizeThatFits(QSizeF(side, -1)).height();
        ui::setFrame(status_, QRectF(16, (height() - h) / 2, side, h));
    }
}

} // namespace Pellora

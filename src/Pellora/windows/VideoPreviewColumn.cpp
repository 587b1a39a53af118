#include "Pellora/windows/VideoPreviewColumn.h"

#include "Pellora/versions/EditsViewController.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using PelloraUI::PelloraLabel;
using PelloraUI::PelloraSymbol;
namespace PelloraType = PelloraUI::PelloraType;
using YDDesignSystem::ColorTokens;

namespace {

QString columnText(const char* text) { return QCoreApplication::translate("VideoPreviewColumn", text); }

// A portrait 9:16 frame.
constexpr double frameAspect = 16.0 / 9.0;

} // namespace

// Holds the poster and the empty panel, both filling it: they always have one size.
class VideoPreviewColumn::Frame final : public ui::View {
public:
    // The height follows from the width alone: 180 wide gives 320 high.
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), size.width() * frameAspect); }

protected:
    // Hidden children are sized too, so show can swap them by visibility alone. The mark is also a
    // direct child and has to be skipped in the loop, or it would be stretched over the frame; it
    // keeps its size hint, so a 24 by 24 mark in a 180 by 320 frame sits at 78, 148.
    void layoutSubviews() override
    {
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != mark)
                ui::setFrame(child, QRectF(0, 0, width(), height()));
        if (mark) {
            const QSizeF own(mark->sizeHint());
            ui::setFrame(mark, QRectF((width() - own.width()) / 2, (height() - own.height()) / 2, own.width(),
                                      own.height()));
        }
    }

public:
    // A child of the frame, set by the column after construction; while it is null, layout only
    // sizes the filling children.
    QWidget* mark = nullptr;
};

VideoPreviewColumn::VideoPreviewColumn(const PelloraUI::ComponentTheme& theme,
                                       std::shared_ptr<PosterStoreProtocol> posters, std::function<void()> open)
    : open_(std::move(open)), posters_(std::move(posters))
{
    frame_ = new Frame;
    poster_ = new PelloraUI::PelloraPosterView(theme, 10);
    poster_->setParent(frame_);
    // A take's picture is no button: there is no version to open yet.
    cover_ = new PelloraUI::PelloraPosterView(theme, 10);
    cover_->setParent(frame_);
    cover_->setIsAccessibilityElement(false);
    cover_->setAccessibilityIdentifier(QStringLiteral("videoPage.preview.take"));
    emptyPanel_ = new ui::View(frame_);
    emptyPanel_->setCornerRadius(10);
    emptyPanel_->setContinuousCorners(true);
    emptyMark_ = new PelloraUI::PelloraSymbolView(theme, PelloraSymbol::edits, PelloraUI::PelloraSymbolSize::large,
                                                  &ColorTokens::textMuted, frame_);
    frame_->mark = emptyMark_;
    // The poster is a button to assistive technologies, with its title as its label.
    poster_->setAccessibilityHint(columnText("Opens it in the editor"));
    poster_->setAccessibilityTraits(ui::AccessibilityTrait::button);
    poster_->setAccessibilityIdentifier(QStringLiteral("videoPage.preview.poster"));
    new ui::TapGestureRecognizer(poster_, ui::guarded(this, [this](ui::GestureRecognizer&) {
        tappedPoster();
    }));

    name_ = new PelloraLabel(theme, PelloraType::Style::nameSmall, &ColorTokens::textPrimary);
    name_->setNumberOfLines(1);
    status_ = new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary);
    status_->setNumberOfLines(1);
    words_ = new ui::StackView;
    words_->setAxis(ui::StackView::Axis::vertical);
    words_->setSpacing(2);
    words_->addArrangedSubview(name_);
    words_->addArrangedSubview(status_);
    openButton_ = new PelloraUI::PelloraButton(theme, columnText("Open in Editor"), PelloraSymbol::record,
                                               PelloraUI::PelloraButton::Treatment::primary,
                                               PelloraUI::PelloraButton::Size::small, [this, alive = ui::watch(this)] {
                                                   if (alive && open_)
                                                       open_();
                                               });
    openButton_->setAccessibilityIdentifier(QStringLiteral("videoPage.openInEditor"));

    stack_ = new ui::StackView(this);
    stack_->setAxis(ui::StackView::Axis::vertical);
    stack_->setSpacing(12);
    stack_->addArrangedSubview(frame_);
    stack_->addArrangedSubview(words_);
    stack_->addArrangedSubview(openButton_);

    // Empty until a version is shown.
    poster_->hide();
    // These hides must match what show would set for no version and no cover: shown_ and
    // shownCover_ start empty, so a first call with neither returns early and changes nothing. The
    // empty panel and its mark stay visible.
    cover_->hide();
    words_->hide();
    openButton_->hide();

    themeBinding_.add(theme.bindToView<ui::View>(emptyPanel_, [](ui::View* panel, const YDDesignSystem::ThemeState& state) {
        panel->setBackgroundColor(state.colors.fillSubtle);
    }));
}

VideoPreviewColumn::~VideoPreviewColumn()
{
    if (posterLoad_)
        posterLoad_->cancel();
}

QWidget* VideoPreviewColumn::frameView() const { return frame_; }

void VideoPreviewColumn::tappedPoster()
{
    if (open_)
        open_();
}

void VideoPreviewColumn::show(const std::optional<VersionPreview>& preview, const std::optional<QString>& cover)
{
    // A version outranks the cover, which is dropped here so that a different cover under the same
    // version counts as no change.
    const std::optional<QString> newCover = preview ? std::nullopt : cover;
    if (preview == shown_ && newCover == shownCover_)
        return;
    // Only the picture's sources count. A version whose status alone changes gets new text and
    // keeps its poster and any running load, while another id with the same clip still reloads,
    // because the placeholder tone comes from the id.
    const bool reload = !preview || !shown_ || preview->posterClipId != shown_->posterClipId || preview->id != shown_->id;
    const bool coverChanged = newCover != shownCover_;
    shown_ = preview;
    shownCover_ = newCover;
    const bool has = preview.has_value();
    // Without a poster store no cover could be loaded, so the empty panel is shown instead.
    const bool covered = !has && newCover && posters_;
    poster_->setHidden(!has);
    cover_->setHidden(!covered);
    words_->setHidden(!has);
    openButton_->setHidden(!has);
    emptyPanel_->setHidden(has || covered);
    emptyMark_->setHidden(has || covered);
    name_->setText(has ? preview->title : QString());
    status_->setText(has ? preview->status : QString());
    poster_->setAccessibilityLabel(has ? preview->title : QString());
    if (!has) {
        // A load still running for the old version must not bring its picture back.
        if (coverChanged || reload) {
            // Cancelled here as well as in loadPicture, which is not called when there is no cover
            // to show.
            if (posterLoad_) {
                posterLoad_->cancel();
                posterLoad_.reset();
            }
            if (covered)
                loadPicture(cover_, newCover, [this](const QString& id) { return !shown_ && shownCover_ == id; });
        }
    } else if (reload) {
        poster_->setTone(EditsViewController::placeholderTone(preview->id));
        // The test reads shown_ when the picture arrives, not now, so a poster whose clip is no
        // longer the shown one is thrown away.
        loadPicture(poster_, preview->posterClipId, [this](const QString& id) { return shown_ && shown_->posterClipId == id; });
    }
    setNeedsLayout();
}

void VideoPreviewColumn::loadPicture(PelloraUI::PelloraPosterView* into, const std::optional<QString>& clipId,
                                     std::function<bool(const QString&)> wanted)
{
    // This comes before the early returns below: an older load left running could otherwise
    // replace a cached or cleared picture when it finishes.
    if (posterLoad_) {
        posterLoad_->cancel();
        posterLoad_.reset();
    }
    if (!clipId || !posters_) {
        into->setImage(QImage());
        return;
    }
    const auto cached = posters_->cachedPoster(*clipId);
    // On a cache miss the view is emptied at once, so the previous picture does not stand beside
    // the new title while the load runs.
    into->setImage(cached.value_or(QImage()));
    if (cached)
        return;
    // The task holds its own reference to the store, which therefore outlives the wait even if the
    // column does not.
    posterLoad_ = runtime::spawnOnMain([into, alive = ui::watch(this), posters = posters_, id = *clipId,
                                        wanted = std::move(wanted)]() -> runtime::Task<void> {
        const auto image = co_await posters->poster(id);
        // The order matters: wanted reads the column's members through its captured pointer, so
        // alive has to be tested first. A load that yields no image leaves the view empty.
        if (alive && wanted(id))
            into->setImage(image.value_or(QImage()));
    });
}

QSizeF VideoPreviewColumn::sizeThatFits(const QSizeF& size) const
{
    // The width is taken as offered and the height is what the stack needs at that width.
    return QSizeF(size.width(), ui::fittingSize(stack_, size.width()).height());
}

void VideoPreviewColumn::layoutSubviews()
{
    const double height = std::min(double(this->height()), ui::fittingSize(stack_, width()).height());
    ui::setFrame(stack_, QRectF(0, 0, width(), height));
}

} // namespace Pellora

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
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), size.width() * frameAspect); }

protected:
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
    QWidget* mark = nullptr;
};

VideoPreviewColumn::VideoPreviewColumn(const PelloraUI::ComponentTheme& theme,
                                       std::shared_ptr<PosterStoreProtocol> posters, std::function<void()> open)
    : open_(std::move(open)), posters_(std::move(posters))
{
    frame_ = new Frame;
    poster_ = new PelloraUI::PelloraPosterView(theme, 10);
    poster_->setParent(frame_);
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

void VideoPreviewColumn::show(const std::optional<VersionPreview>& preview)
{
    if (preview == shown_)
        return;
    const bool reload = !preview || !shown_ || preview->posterClipId != shown_->posterClipId || preview->id != shown_->id;
    shown_ = preview;
    const bool has = preview.has_value();
    poster_->setHidden(!has);
    words_->setHidden(!has);
    openButton_->setHidden(!has);
    emptyPanel_->setHidden(has);
    emptyMark_->setHidden(has);
    name_->setText(has ? preview->title : QString());
    status_->setText(has ? preview->status : QString());
    poster_->setAccessibilityLabel(has ? preview->title : QString());
    if (!has) {
        // A load still running for the old version must not bring its picture back.
        if (posterLoad_) {
            posterLoad_->cancel();
            posterLoad_.reset();
        }
    } else if (reload) {
        poster_->setTone(EditsViewController::placeholderTone(preview->id));
        loadPoster(preview->posterClipId);
    }
    setNeedsLayout();
}

void VideoPreviewColumn::loadPoster(const std::optional<QString>& clipId)
{
    if (posterLoad_) {
        posterLoad_->cancel();
        posterLoad_.reset();
    }
    if (!clipId || !posters_) {
        poster_->setImage(QImage());
        return;
    }
    const auto cached = posters_->cachedPoster(*clipId);
    poster_->setImage(cached.value_or(QImage()));
    if (cached)
        return;
    posterLoad_ = runtime::spawnOnMain([this, alive = ui::watch(this), posters = posters_, id = *clipId]() -> runtime::Task<void> {
        const auto image = co_await posters->poster(id);
        if (alive && shown_ && shown_->posterClipId == id)
            poster_->setImage(image.value_or(QImage()));
    });
}

QSizeF VideoPreviewColumn::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), ui::fittingSize(stack_, size.width()).height());
}

void VideoPreviewColumn::layoutSubviews()
{
    const double height = std::min(double(this->height()), ui::fittingSize(stack_, width()).height());
    ui::setFrame(stack_, QRectF(0, 0, width(), height));
}

} // namespace Pellora

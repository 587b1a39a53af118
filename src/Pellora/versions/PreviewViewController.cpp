#include "Pellora/versions/PreviewViewController.h"

#include "PelloraUI/tokens/PelloraSymbol.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace Pellora {

namespace {

using namespace PelloraUI;

QString previewText(const char* text) { return QCoreApplication::translate("PreviewViewController", text); }

class PreviewRootView final : public ui::View {
public:
    std::function<void()> onLayout;

protected:
    void layoutSubviews() override
    {
        if (onLayout)
            onLayout();
    }
};

} // namespace

PreviewViewController::PreviewViewController(std::shared_ptr<PreviewViewModel> viewModel, YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme))
{
}

PreviewViewController::~PreviewViewController()
{
    *alive_ = false;
}

void PreviewViewController::viewDidLoad()
{
    setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    auto* root = new PreviewRootView;
    root->setObjectName(QStringLiteral("preview.pages"));
    root->setFocusPolicy(Qt::StrongFocus);
    root->subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) {
        view->setBackgroundColor(theme.colors.domainColor(QStringLiteral("pellora.midnight")));
    }));
    std::weak_ptr<PreviewViewModel> weakModel = viewModel_;
    title_ = new PelloraLabel(theme_, PelloraType::Style::headline, &ColorTokens::textOnDark);
    subtitle_ = new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textOnDark);
    words_ = new PelloraLabel(theme_, PelloraType::Style::body, &ColorTokens::textOnDark);
    words_->setNumberOfLines(3);
    loop_ = new PelloraLabel(theme_, PelloraType::Style::captionStrong, &ColorTokens::textOnDark);
    loop_->setText(previewText("Moment"));
    loop_->setAccessibilityLabel(previewText("Moment"));
    for (PelloraLabel* label : {title_.data(), subtitle_.data(), words_.data(), loop_.data()})
        label->setParent(root);
    title_->setTextAlignment(Qt::AlignHCenter);
    subtitle_->setTextAlignment(Qt::AlignHCenter);
    status_ = new PelloraStateView(theme_);
    status_->setParent(root);
    status_->hide();
    close_ = new PelloraIconButton(theme_, PelloraIconButton::Style::glass, PelloraSymbol::close, previewText("Close"), [weakModel] {
        if (auto model = weakModel.lock())
            model->close();
    });
    close_->setObjectName(QStringLiteral("preview.close"));
    close_->setParent(root);
    mute_ = new PelloraIconButton(theme_, PelloraIconButton::Style::glass, PelloraSymbol::sound, previewText("Mute"), [weakModel] {
        if (auto model = weakModel.lock())
            model->setMuted(!model->state().isMuted);
    });
    mute_->setObjectName(QStringLiteral("preview.mute"));
    mute_->setParent(root);
    pick_ = new PelloraButton(theme_, previewText("Pick for Auto Edit"), PelloraSymbol::add, PelloraButton::Treatment::overVideo,
                              PelloraButton::Size::regular, [weakModel] {
                                  if (auto model = weakModel.lock())
                                      model->pick();
                              });
    pick_->setObjectName(QStringLiteral("preview.pick"));
    pick_->setParent(root);
    root->installEventFilter(this);
    root->onLayout = [this] { relayout(); };
    setView(root);
    std::weak_ptr<bool> alive = alive_;
    bind(viewModel_->statePublisher().receiveOnMain(), [this, alive](const PreviewViewModel::State& state) {
        if (!alive.expired())
            render(state);
    });
    render(viewModel_->state());
}

void PreviewViewController::render(const PreviewViewModel::State& state)
{
    if (state.index < 0 || state.index >= static_cast<int>(state.items.size()))
        return;
    const PreviewItem& item = state.item();
    title_->setText(item.title);
    subtitle_->setText(state.subtitleLine());
    words_->setText(item.words ? std::optional<QString>(item.words->string) : std::nullopt);
    words_->setVisible(item.words.has_value());
    mute_->setSymbol(state.isMuted ? PelloraSymbol::muted : PelloraSymbol::sound);
    mute_->setLabel(state.isMuted ? previewText("Unmute") : previewText("Mute"));
    loop_->setVisible(state.isLooping);
    pick_->setVisible(state.pick.has_value());
    if (state.pick) {
        pick_->setTitle(state.pick->title);
        pick_->setSymbol(state.pick->isPicked ? PelloraSymbol::check : PelloraSymbol::add);
    }
    const auto link = state.links.find(item.clipId);
    if (link != state.links.end() && link->second.kind == PreviewViewModel::Link::Kind::failed) {
        status_->setState(PelloraStateView::State::empty(PelloraSymbol::warning, previewText("This take can’t play"), link->second.text));
        status_->show();
    } else {
        status_->hide();
    }
    relayout();
}

void PreviewViewController::relayout()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    const double width = root->width();
    const double height = root->height();
    const QSizeF button = close_->sizeHint();
    ui::setFrame(close_, QRectF(16, 8, button.width(), button.height()));
    ui::setFrame(mute_, QRectF(width - 16 - button.width(), 8, button.width(), button.height()));
    const double titleWidth = std::max(0.0, width - 2 * (16 + button.width() + 8));
    const double titleHeight = title_->sizeThatFits(QSizeF(titleWidth, -1)).height();
    const double subtitleHeight = subtitle_->sizeThatFits(QSizeF(titleWidth, -1)).height();
    const double titleTop = 8 + button.height() / 2 - (titleHeight + subtitleHeight) / 2;
    ui::setFrame(title_, QRectF((width - titleWidth) / 2, titleTop, titleWidth, titleHeight));
    ui::setFrame(subtitle_, QRectF((width - titleWidth) / 2, titleTop + titleHeight, titleWidth, subtitleHeight));
    const QSizeF pick = pick_->sizeThatFits(QSizeF(width - 32, -1));
    double bottom = height - 8 - pick.height();
    const QSizeF pill = loop_->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(loop_, QRectF(16, bottom + (pick.height() - pill.height()) / 2, pill.width(), pill.height()));
    const double pickLeft = loop_->isVisible() ? 16 + pill.width() + 8 : 16;
    ui::setFrame(pick_, QRectF(pickLeft, bottom, width - 16 - pickLeft, pick.height()));
    if (words_->isVisible()) {
        const double wordsHeight = words_->sizeThatFits(QSizeF(width - 32, -1)).height();
        bottom -= 8 + wordsHeight;
        ui::setFrame(words_, QRectF(16, bottom, width - 32, wordsHeight));
    }
    const QSizeF status = status_->sizeThatFits(QSizeF(width - 32, -1));
    ui::setFrame(status_, QRectF(16, (height - status.height()) / 2, width - 32, status.height()));
}

bool PreviewViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == viewIfLoaded()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int index = viewModel_->state().index;
        if (key == Qt::Key_Escape) {
            viewModel_->close();
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            viewModel_->show(key == Qt::Key_Down ? index + 1 : index - 1);
            return true;
        }
    }
    if (event->type() == QEvent::Wheel && watched == viewIfLoaded()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->pixelDelta().y();
        if (delta != 0)
            viewModel_->show(viewModel_->state().index + (delta < 0 ? 1 : -1));
        return true;
    }
    return ui::ViewController::eventFilter(watched, event);
}

void PreviewViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    if (isBeingDismissed() || !presentingViewController())
        viewModel_->cancelLoads();
}

} // namespace Pellora

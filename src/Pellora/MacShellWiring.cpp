#include "Pellora/MacShellWiring.h"

#include "Pellora/HomeFactory.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Subject.h"

#include <QCoreApplication>
#include <QTimeZone>

namespace Pellora {

namespace {

QString wiringText(const char* text) { return QCoreApplication::translate("MacShellController", text); }

class QuietOverlays final : public OverlaysClientProtocol {
public:
    OverlaysState state() const override { return subject_.value(); }
    runtime::Publisher<OverlaysState> statePublisher() const override { return subject_.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    std::optional<QString> upload(const PreparedOverlay&) override { return std::nullopt; }
    bool upload(const PreparedOverlay&, const QString&) override { return false; }
    void retryUpload(const QString&) override {}
    runtime::Task<void> rename(QString, QString) override { co_return; }
    runtime::Task<void> delete_(QString) override { co_return; }
    runtime::Task<std::vector<Overlay>> search(QString, OverlaySearchMode) override { co_return std::vector<Overlay>{}; }

private:
    runtime::CurrentValueSubject<OverlaysState> subject_{OverlaysState::initial()};
};

class QuietEdits final : public YDAutoEdits::EditsClientProtocol {
public:
    using Edit = YDAutoEdits::Edit;
    runtime::Task<Edit> document(QString) override { throw RUZadedaDUR::APIFailure::invalidResponse(); }
    runtime::Task<YDAutoEdits::EditSaveResult> save(QString, std::int64_t, std::optional<QString>, YDVideoEditModel::EditProject) override
    {
        throw RUZadedaDUR::APIFailure::invalidResponse();
    }
    runtime::Task<std::optional<Edit>> rename(QString, QString) override { co_return std::nullopt; }
    YDAutoEdits::EditsState state() const override { return subject_.value(); }
    runtime::Publisher<YDAutoEdits::EditsState> statePublisher() const override { return subject_.publisher(); }
    runtime::Publisher<YDAutoEdits::EditsProblem> problems() const override { return problems_.publisher(); }
    runtime::Publisher<std::vector<Edit>> finished() const override { return finished_.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    void loadMore() override {}
    void setSort(YDAutoEdits::EditsSortOption) override {}
    void reset() override {}
    runtime::Task<std::vector<Edit>> create(std::vector<YDAutoEdits::NewEdit>) override { co_return std::vector<Edit>{}; }
    runtime::Task<bool> redo(QString, YDAutoEdits::EditOptions, std::optional<QString>, std::vector<YDAutoEdits::ReferencePart>) override
    {
        co_return false;
    }
    void deleteEdits(std::vector<QString>) override {}
    runtime::Task<std::vector<Edit>> groupEdits(QString) override { co_return std::vector<Edit>{}; }
    runtime::Task<Edit> duplicate(QString, QString, QString, YDVideoEditModel::EditProject) override
    {
        throw RUZadedaDUR::APIFailure::invalidResponse();
    }

private:
    runtime::CurrentValueSubject<YDAutoEdits::EditsState> subject_{YDAutoEdits::EditsState{}};
    runtime::PassthroughSubject<YDAutoEdits::EditsProblem> problems_;
    runtime::PassthroughSubject<std::vector<Edit>> finished_;
};

} // namespace

SignedInReads SignedInReads::quiet() { return {std::make_shared<QuietEdits>(), std::make_shared<QuietOverlays>()}; }

MacShellFactory::Dependencies macShellDependencies(const std::shared_ptr<AppServices>& services, SignedInReads reads)
{
    const YDDesignSystem::ComponentTheme theme = *services->theme;
    // The page of one video, pushed by home and by links: the video page joins here.
    std::function<ui::ViewController*(QString projectId)> videoPage;
    const auto library = [theme]() -> ui::ViewController* {
        return new SectionLaterScreen(theme, QStringLiteral("library.later"), wiringText("Library"),
                                      wiringText("All Footage, Overlays and All Versions come to this window in a later version of this app."));
    };
    HomeFactory::Dependencies home{
        .library = services->library,
        .clips = services->clips,
        .overlays = reads.overlays,
        .edits = reads.edits,
        .posters = services->posters,
        .defaults = services->sessionDefaults->defaults,
        .theme = theme,
        .screens =
            HomeScreens{
                .editors = nullptr,
                .library = library,
                .videoPage = videoPage,
                // A new video comes from movies picked in the window's panel.
                .makeVideo =
                    [](std::optional<QString>, ui::ViewController* from) {
                        if (auto* main = MainController::nearestMainController(from))
                            if (auto* shell = dynamic_cast<MacShellController*>(main->parentViewController()))
                                shell->pickVideos();
                    },
                .moveToFolder = {},
            },
    };
    MainScreens screens{
        .home = [home](std::optional<QString> folderId, HomeLayout layout) { return HomeFactory{home}.make(std::move(folderId), layout); },
        .library = library,
        .earnings =
            [theme](std::optional<PelloraCore::Affiliate>) -> ui::ViewController* {
                return new SectionLaterScreen(theme, QStringLiteral("earnings.later"), wiringText("Earnings"),
                                              wiringText("Earnings come to this window in a later version of this app."));
            },
        .videoPage = videoPage,
    };
    return MacShellFactory::Dependencies{
        .clips = services->clips,
        .library = services->library,
        .defaults = services->sessionDefaults->defaults,
        .theme = theme,
        .editors = nullptr,
        .main =
            MainFactory::Dependencies{
                .affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(services->client, QTimeZone::systemTimeZone()),
                .theme = theme,
                .toaster = nullptr,
                .editors = nullptr,
                .screens = std::move(screens),
            },
    };
}

SectionLaterScreen::SectionLaterScreen(YDDesignSystem::ComponentTheme theme, QString identifier, QString title, QString message)
    : theme_(std::move(theme)), identifier_(std::move(identifier)), title_(std::move(title)), message_(std::move(message))
{
    navigationItem().title = title_;
}

PelloraUI::PelloraDesktopToolbar* SectionLaterScreen::desktopToolbar()
{
    if (!toolbar_) {
        toolbar_ = new PelloraUI::PelloraDesktopToolbar(theme_);
        toolbar_->setTitle(title_);
    }
    return toolbar_;
}

void SectionLaterScreen::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView;
    root->setObjectName(identifier_);
    root->subscriptions().add(theme_.bindToView<ui::View>(
        root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) { view->setBackgroundColor(theme.colors.background); }));
    desktopToolbar()->setParent(root);
    status_ = new PelloraUI::PelloraStateView(theme_);
    status_->setParent(root);
    status_->setState(PelloraUI::PelloraStateView::State::emptyAsleep(title_, message_));
    root->onLayout = [this, root] {
        const double toolbarHeight = toolbar_->sizeThatFits(QSizeF(root->width(), -1)).height();
        ui::setFrame(toolbar_, QRectF(0, 0, root->width(), toolbarHeight));
        ui::setFrame(status_, QRectF(0, toolbarHeight, root->width(), std::max(0.0, root->height() - toolbarHeight)));
    };
    setView(root);
}

} // namespace Pellora

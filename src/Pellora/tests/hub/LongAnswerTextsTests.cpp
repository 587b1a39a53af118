// A ten-megabyte text in a service answer, client by client, as the application wires
// its screens over the stand-in: each screen shows its failure (or, for the onboarding's
// greeting, goes on without the name) instead of laying the text out, and no label under
// it ever holds the text; and a list grown past its bound, refused where its length is
// malformed and otherwise cut to what the screen shows or read whole. The answers are the
// clients' fuzzers' real-shaped seeds with one member replaced.

#include "Pellora/earnings/EarningsCodeFactory.h"
#include "Pellora/earnings/EarningsFactory.h"
#include "Pellora/earnings/EarningsHistoryFactory.h"
#include "Pellora/earnings/EarningsHistoryViewController.h"
#include "Pellora/earnings/EarningsViewController.h"
#include "Pellora/onboarding/OnboardingFlowFactory.h"
#include "Pellora/onboarding/OnboardingFlowViewController.h"
#include "Pellora/overlays/CreateOverlayFactory.h"
#include "Pellora/overlays/OverlaysFactory.h"
#include "Pellora/overlays/OverlaysViewController.h"
#include "Pellora/scripts/ScriptsFactory.h"
#include "Pellora/search/SearchFactory.h"
#include "Pellora/search/SearchViewController.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/testing/SampleVideo.h"
#include "Pellora/earnings/EarningsCodeViewController.h"
#include "Pellora/earnings/EarningsCodeViewModel.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "YDScripts/entry/ScriptsEntryView.h"
#include "YDScripts/entry/ScriptsRouter.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <string>

using namespace Pellora;
using namespace Pellora::testing;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// Named: these test files share unity batches.
namespace long_answer_texts {

namespace {

constexpr qsizetype longTextsLength = 10'000'000;
// What a refused answer says, on a screen's failure panel, line or notice.
const QString longTextsFailure = QStringLiteral("The server’s answer couldn’t be read.");

class LongAnswerTexts;

// One client's answer with its ten megabytes, and the screen that shows it.
struct LongTextsScreen {
    const char* name;
    const char* operation;
    const char* seed; // a fuzzer seed of PelloraCore; its first byte is the fuzzer's case
    std::string pointer;
    // Makes the screen (shown in the window) and has it ask for the answer.
    std::function<void(LongAnswerTexts&)> open;
    // A text the screen shows once the answer is refused.
    QString shows;
};

class LongAnswerTexts : public AppServicesFixture {
protected:
    LongAnswerTexts()
        : AppServicesFixture(AppStandIn::Options{.onboarded = false, .seed = SampleVideo::addTo})
    {
    }

    // Signs in, once every answer is laid out: the onboarding reads the account then.
    void signIn()
    {
        make()->start();
        services->session->keep(signedIn(service.options.accountId));
        ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
        screens = std::make_shared<AppScreens>(services);
        window.setRootViewController(host);
        ui::test::showWindow(&window, QSize(900, 800));
    }

    void TearDown() override
    {
        window.setRootViewController(nullptr);
        ui::test::drainAndDelete();
    }

public:
    using AppServicesFixture::services;

    // `screen` as the root of a navigation stack over the window's host.
    void show(ui::ViewController* screen)
    {
        host->present(new PelloraUI::PelloraNavigationController(*services->theme, screen, false, true), false);
        settle();
    }

    // The texts of the labels shown in the window (the platform's and the kit's).
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const QWidget* widget : window.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&window))
                continue;
            QString text;
            if (const auto* label = dynamic_cast<const ui::Label*>(widget))
                text = label->text();
            else if (const auto* kit = dynamic_cast<const PelloraUI::PelloraLabel*>(widget))
                text = kit->text();
            if (!text.isEmpty())
                texts << text;
        }
        return texts;
    }

    // Answers `operation` with the seed, `text` at `pointer`.
    void answer(const char* operation, const char* seed, const std::string& pointer, const QString& text)
    {
        QFile file(QString::fromUtf8(seed));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seed;
        json::Json body = json::parse(file.readAll().mid(1));
        body[json::Json::json_pointer(pointer)] = text.toStdString();
        service.service.answer(operation, PelloraAPIContract::Testing::CannedAnswer{.body = json::dump(body)});
    }

    PelloraCore::Affiliate affiliate() const
    {
        Schemas::AffiliateSummary summary;
        summary.code = QStringLiteral("SAM");
        return *PelloraCore::Affiliate::make(summary);
    }

    std::shared_ptr<AppScreens> screens;
    ui::Window window;
    ui::ViewController* host = new ui::ViewController();
    // What a row keeps alive while its screen shows.
    std::shared_ptr<void> kept;
};

const std::vector<LongTextsScreen>& longTextsScreens()
{
    static const std::vector<LongTextsScreen> screens = {
        {"a line of a script set, in the deck", "getScriptSet", LONG_TEXTS_SCRIPT_SEEDS "/set.bin",
         "/scripts/0/parts/0/say",
         [](LongAnswerTexts& test) {
             auto scripts = ScriptsFactory{test.screens->scriptsDependencies()}.projectScripts(SampleVideo::videoId);
             test.kept = scripts;
             auto* presenter = new ui::ViewController();
             test.show(presenter);
             scripts->router->presenter = presenter;
             scripts->router->showDeck(YDScripts::ScriptsOpening{YDScripts::ScriptsOpening::Start::open(
                                                                     QUuid::createUuid(), std::nullopt),
                                                                 {}},
                                       [](YDScripts::ScriptsDeckEvent) {});
         },
         longTextsFailure},
        {"a product card's label, in a video's scripts", "getScriptsContext", LONG_TEXTS_SCRIPT_SEEDS "/context.bin",
         "/productCard/fields/0/label",
         [](LongAnswerTexts& test) {
             auto scripts = ScriptsFactory{test.screens->scriptsDependencies()}.projectScripts(SampleVideo::videoId);
             test.kept = scripts;
             auto* screen = new ui::ViewController();
             auto* entry = new YDScripts::ScriptsEntryView(scripts->viewModel, scripts->style);
             entry->setParent(screen->view());
             entry->setGeometry(0, 0, 600, 300);
             test.show(screen);
             scripts->viewModel->start();
         },
         longTextsFailure},
        {"an overlay's description, in the overlay library's search", "searchOverlays",
         LONG_TEXTS_CLIENT_SEEDS "/overlays.bin", "/overlays/0/description",
         [](LongAnswerTexts& test) {
             auto* screen = OverlaysFactory{test.screens->overlaysDependencies()}.makeLibrary();
             test.show(screen);
             auto* library = dynamic_cast<OverlaysViewController*>(screen);
             library->viewModel()->queryChanged(QStringLiteral("logo"));
             library->viewModel()->submitSearch();
         },
         QString::fromUtf8("Couldn’t search")},
        {"an image model's name, in the create-overlay sheet", "getOverlayModels",
         LONG_TEXTS_CLIENT_SEEDS "/models.bin", "/models/0/name",
         [](LongAnswerTexts& test) {
             auto sheet = CreateOverlayFactory{test.screens->createOverlayDependencies()}.make(true, std::nullopt,
                                                                                                  [](QUuid) {});
             test.kept = sheet.model;
             test.host->present(sheet.navigation, false);
         },
         longTextsFailure},
        {"a moment's words, in the take search", "searchFootage", LONG_TEXTS_CLIENT_SEEDS "/search.bin",
         "/results/1/moments/0/text",
         [](LongAnswerTexts& test) {
             auto* search = SearchFactory{test.screens->searchDependencies({})}.make();
             test.show(search);
             search->viewModel()->text = QStringLiteral("hello");
             search->viewModel()->runSearch();
         },
         QString::fromUtf8("Couldn’t search")},
        {"the earnings' promo script", "getAffiliateSummary", LONG_TEXTS_CLIENT_SEEDS "/summary.bin",
         "/promoScript/script",
         [](LongAnswerTexts& test) {
             test.show(EarningsFactory{test.screens->earningsDependencies()}.make(test.affiliate()));
         },
         longTextsFailure},
        {"an earnings row, in all earnings", "listAffiliateEarnings", LONG_TEXTS_CLIENT_SEEDS "/earnings.bin",
         "/earnings/0/storeProductId",
         [](LongAnswerTexts& test) {
             test.show(EarningsHistoryFactory{test.screens->earningsHistoryDependencies()}.make(
                 test.affiliate()));
         },
         QStringLiteral("Couldn't get your earnings")},
        {"the claimed affiliate code", "createAffiliateCode", LONG_TEXTS_CLIENT_SEEDS "/summary.bin", "/code",
         [](LongAnswerTexts& test) {
             auto* claim = EarningsCodeFactory{test.screens->earningsCodeDependencies()}.make();
             test.show(claim);
             auto* screen = dynamic_cast<EarningsCodeViewController*>(claim);
             screen->viewModel()->update(QStringLiteral("SAMX"));
             screen->viewModel()->claim();
         },
         longTextsFailure},
        {"the first name the onboarding greets with", "getAccount", LONG_TEXTS_CLIENT_SEEDS "/account.bin",
         "/firstName",
         [](LongAnswerTexts& test) {
             // The sign-in read the account for the greeting, as for every account not yet
             // onboarded here.
             ASSERT_TRUE(runtime::test::runUntil([&] {
                 return test.services->onboarding->status().kind() == PelloraCore::OnboardingStatus::Kind::needed;
             }));
             test.show(test.screens->onboarding(test.services->onboarding->status().firstName()).make());
         },
         QString::fromUtf8("Welcome to Tovo AI 👋")},
    };
    return screens;
}

TEST_F(LongAnswerTexts, EveryScreenShowsItsFailureInsteadOfATenMegabyteText)
{
    const QString huge = QString(longTextsLength, QLatin1Char('a'));
    for (const auto& row : longTextsScreens())
        answer(row.operation, row.seed, row.pointer, huge);
    signIn();
    for (const auto& row : longTextsScreens()) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(shownTexts().contains(row.shows)) << "before the screen opens";
        row.open(*this);
        const bool shown = ui::test::runUntil([&] { return shownTexts().contains(row.shows); }, std::chrono::seconds(20));
        EXPECT_TRUE(shown) << "shown: " << shownTexts().join(" | ").toStdString();
        for (const auto& text : shownTexts())
            EXPECT_LT(text.size(), 10'000) << "a label holds the long text";
        ui::test::saveScreenshot(ui::test::render(&window), QStringLiteral("long-texts-") + row.operation);
        host->dismiss(false);
        kept.reset();
        ui::test::drainAndDelete();
    }
}

// A list of an answer grown past its bound (its first item repeated, each with an id of
// its own), client by client: the deck with 1,000 lines of a script (20,000 would pass the
// set's size ceiling first) shows its failure instead of building a view per line; the
// earnings with 5,000 latest entries open with the 50 the dashboard shows, and all
// earnings with a page of 600 rows, which is as long as the service makes it.
TEST_F(LongAnswerTexts, AListPastItsBoundIsRefusedOrCutToWhatTheScreenShows)
{
    struct Row {
        const char* operation;
        std::string pointer;
        int count;
        bool refused;
    };
    const Row rows[] = {{"getScriptSet", "/scripts/0/parts", 1000, true},
                        {"getAffiliateSummary", "/latest", 5000, false},
                        {"listAffiliateEarnings", "/earnings", 600, false}};
    const auto screenOf = [](const char* operation) {
        const auto& screens = longTextsScreens();
        return *std::find_if(screens.begin(), screens.end(),
                             [&](const LongTextsScreen& screen) { return std::string(screen.operation) == operation; });
    };
    for (const auto& row : rows) {
        QFile file(QString::fromUtf8(screenOf(row.operation).seed));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        json::Json body = json::parse(file.readAll().mid(1));
        const json::Json::json_pointer at(row.pointer);
        const json::Json first = body[at].front();
        json::Json list = json::Json::array();
        for (int item = 0; item < row.count; ++item) {
            json::Json copy = first;
            if (copy.contains("id"))
                copy["id"] = "item-" + std::to_string(item);
            list.push_back(std::move(copy));
        }
        body[at] = std::move(list);
        service.service.answer(row.operation, PelloraAPIContract::Testing::CannedAnswer{.body = json::dump(body)});
    }
    signIn();
    for (const auto& row : rows) {
        const LongTextsScreen screen = screenOf(row.operation);
        SCOPED_TRACE(screen.name);
        const std::size_t asked = service.service.requests(row.operation).size();
        screen.open(*this);
        if (row.refused) {
            const bool shown =
                ui::test::runUntil([&] { return shownTexts().contains(screen.shows); }, std::chrono::seconds(20));
            EXPECT_TRUE(shown) << "shown: " << shownTexts().join(" | ").toStdString();
        } else {
            auto* navigation = dynamic_cast<ui::NavigationController*>(host->presentedViewController());
            ASSERT_TRUE(navigation && !navigation->viewControllers().empty());
            ui::ViewController* opened = navigation->viewControllers().front();
            if (auto* earnings = dynamic_cast<EarningsViewController*>(opened)) {
                EXPECT_TRUE(ui::test::runUntil([&] { return earnings->dashboard()->latest()->rows().size() == 50u; },
                                               std::chrono::seconds(20)));
            } else {
                auto* history = dynamic_cast<EarningsHistoryViewController*>(opened);
                ASSERT_TRUE(history);
                const auto shownPage = [history] {
                    const auto state = history->viewModel()->state();
                    const auto* page = state.page(state.tab);
                    return page ? std::optional(*page) : std::nullopt;
                };
                EXPECT_TRUE(ui::test::runUntil(
                    [&] { return shownPage() && shownPage()->phase != EarningsHistoryViewModel::Phase::loading(); },
                    std::chrono::seconds(20)));
                EXPECT_EQ(shownPage()->items.size(), 600u);
            }
            EXPECT_GT(service.service.requests(row.operation).size(), asked);
            EXPECT_FALSE(shownTexts().contains(screen.shows)) << "shown: " << shownTexts().join(" | ").toStdString();
        }
        ui::test::saveScreenshot(ui::test::render(&window), QStringLiteral("long-lists-") + row.operation);
        host->dismiss(false);
        kept.reset();
        ui::test::drainAndDelete();
    }
}

} // namespace

} // namespace long_answer_texts

// The payout bank link in the application's private web window, with the real web engine
// offscreen, over the stand-in's loopback bank page: the page's Finish comes back through
// the window and the summary is read again; an expired link is told and the next "Add my
// bank" fetches and opens a new one; the user closing the window, also over a dialog of
// the page; a page that does not open, or goes to another host. Then the stand-in's own
// web pages that the links lead to.
#include "Pellora/earnings/model/EarningsBankLink.h"
#include "Pellora/earnings/model/EarningsViewModel.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "Pellora/testing/AppStandIn.h"
#include "Pellora/tests/earnings/EarningsFakes.h"

#include "app-sync/testing/LoopbackAPI.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/Sources.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Accessibility.h"
#include "platform/webauth/AuthenticationWindow.h"
#include "platform/webauth/testing/EngineDialogs.h"

#include <QAccessible>

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimeZone>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace std::chrono_literals;
using BankNotice = EarningsViewModel::BankNotice;
using NoticeKind = BankNotice::Kind;
using Return = EarningsBankLinkReturn;

namespace {

QWidget* webWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == webauth::AuthenticationWindow::objectName && widget->isVisible())
            return widget;
    return nullptr;
}

// The shown window's page once it has loaded `title`.
QWebEngineView* loadedPage(const QString& title)
{
    QWebEngineView* view = nullptr;
    runtime::test::runUntil(
        [&] {
            QWidget* window = webWindow();
            view = window ? window->findChild<QWebEngineView*>() : nullptr;
            return view && view->title() == title;
        },
        60s);
    return view && view->title() == title ? view : nullptr;
}

// What the creator clicks on the page.
void click(QWebEngineView* view, const QString& elementId)
{
    view->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(elementId));
}

class EarningsWebTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.resize(800, 600);
        screen.show();
    }

    std::shared_ptr<EarningsBankLink> makeLink()
    {
        return std::make_shared<EarningsBankLink>(EarningsBankLink::Dependencies{
            .window = [this]() -> QWidget* { return &screen; },
            // The stand-in's bank page is plain http on loopback.
            .privatePage = &EarningsWebWindow::openTakingLoopbackHTTP,
        });
    }

    std::shared_ptr<EarningsViewModel> makeModel()
    {
        const auto first = runtime::test::runTask([this]() -> runtime::Task<std::optional<PelloraCore::Affiliate>> {
            co_return co_await live->summary();
        });
        auto model = std::make_shared<EarningsViewModel>(
            *first, EarningsViewModel::Dependencies{.affiliateClient = live,
                                                    .router = std::make_shared<Pellora::testing::RecordingEarningsRouter>(),
                                                    .bankGate = {[] { return true; }, runtime::just(true)},
                                                    .bankLink = makeLink()});
        noticesToken = model->bankNotices().sink([this](const BankNotice& notice) { notices.push_back(notice); });
        return model;
    }

    std::size_t requests(const char* operation) const { return standIn.service.requests(operation).size(); }

    // An affiliate with a code: the bank is linked from its earnings.
    Pellora::testing::AppStandIn standIn{{.affiliateCode = "SAM"}};
    std::shared_ptr<PelloraCore::LiveAffiliateClient> live = std::make_shared<PelloraCore::LiveAffiliateClient>(
        AppSync::testing::loopbackAPI(standIn.origin()), QTimeZone::utc(), &QDateTime::currentDateTimeUtc, standIn.origin());
    QWidget screen;
    std::vector<BankNotice> notices;
    runtime::AnyCancellable noticesToken;
};

TEST_F(EarningsWebTest, FinishOnTheStandInsPageComesBackThroughThePrivateWindow)
{
    auto model = makeModel();
    model->linkBank();
    QWebEngineView* page = loadedPage(QStringLiteral("Stand-in bank"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(webWindow()->windowTitle(), EarningsWording::addBankAction());
    EXPECT_TRUE(webWindow()->isModal());
    EXPECT_TRUE(page->page()->profile()->isOffTheRecord()) << "nothing of the page outlives the window";
    const auto before = requests("getAffiliateSummary");
    click(page, QStringLiteral("finish"));

    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }, 60s));
    EXPECT_EQ(notices, (std::vector<BankNotice>{BankNotice::of(NoticeKind::verifying)}));
    EXPECT_EQ(requests("getAffiliateSummary"), before + 1) << "the state is read again after the return";
    EXPECT_EQ(standIn.affiliateBankState(), "verifying");
    EXPECT_EQ(webWindow(), nullptr) << "the return closes the window";
    EXPECT_FALSE(model->showsBankPrompt());
    EXPECT_FALSE(model->bankPrompt().isLinking);
}

TEST_F(EarningsWebTest, AnExpiredLinkIsToldAndTheNextTapOpensANewOneWhichTheUserCloses)
{
    auto model = makeModel();
    model->linkBank();
    QWebEngineView* page = loadedPage(QStringLiteral("Stand-in bank"));
    ASSERT_NE(page, nullptr);
    click(page, QStringLiteral("expired"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }, 60s));
    EXPECT_EQ(notices.back(), BankNotice::of(NoticeKind::expired));
    EXPECT_EQ(webWindow(), nullptr);
    EXPECT_TRUE(model->showsBankPrompt());

    // "Add my bank" again: a new link from the service, opened in a new window.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !model->bankPrompt().isLinking; }));
    const auto summaries = requests("getAffiliateSummary");
    model->linkBank();
    ASSERT_NE(loadedPage(QStringLiteral("Stand-in bank")), nullptr);
    EXPECT_EQ(requests("linkAffiliateBank"), 2u);
    webWindow()->close();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !model->bankPrompt().isLinking; }, 60s));
    EXPECT_EQ(requests("getAffiliateSummary"), summaries + 1) << "closed: the summary is read again";
    EXPECT_EQ(notices.size(), 1u) << "closing with nothing done tells nothing";
    EXPECT_FALSE(standIn.affiliateBankState());
    EXPECT_TRUE(model->showsBankPrompt());
}

// With a screen reader on, every object that takes focus is asked for its accessible
// side, the web engine's own items too.
TEST_F(EarningsWebTest, TheWindowTakesFocusWithAScreenReaderOn)
{
    ui::installAccessibility();
    QAccessible::setActive(true);
    auto link = makeLink();
    auto handle = runtime::spawnOnMain([link, this]() -> runtime::Task<Return> {
        co_return co_await link->open(standIn.origin().resolved(QUrl(QStringLiteral("/stand-in/bank"))));
    });
    QWebEngineView* page = loadedPage(QStringLiteral("Stand-in bank"));
    ASSERT_NE(page, nullptr);
    webWindow()->activateWindow();
    page->setFocus();
    runtime::test::drainEvents(20);
    webWindow()->close();
    ASSERT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }, 60s));
    EXPECT_EQ(handle.get(), Return::closed);
    QAccessible::setActive(false);
}

// A bank page that sends the window to another host (here "localhost", the stand-in
// under another name): nothing there is loaded, and the creator is told that Stripe's
// page didn't open; a frame of another host stays empty and the page goes on. Until
// then the window names the host it shows.
TEST_F(EarningsWebTest, ABankPageThatGoesToAnotherHostIsRefusedAsAPageThatDidNotOpen)
{
    auto& server = standIn.service.server();
    const std::string elsewhere = "http://localhost:" + std::to_string(standIn.origin().port()) + "/elsewhere";
    server.answer("GET", "/elsewhere", {200, "<html><body>Elsewhere</body></html>", "text/html", {}});
    const struct {
        const char* name;
        std::string away; // what the creator's click runs
    } rows[] = {
        {"frame",
         "document.body.appendChild(Object.assign(document.createElement('iframe'), {src: '" + elsewhere + "'}))"},
        {"page", "location.href = '" + elsewhere + "'"},
    };
    auto model = makeModel();
    for (const auto& row : rows) {
        server.answer("GET", "/stand-in/bank",
                      {200,
                       "<html><head><title>Stand-in bank</title></head><body><button id='away' onclick=\""
                           + row.away + "\">Continue</button></body></html>",
                       "text/html", {}});
        notices.clear();
        ASSERT_TRUE(runtime::test::runUntil([&] { return !model->bankPrompt().isLinking; }));
        model->linkBank();
        QWebEngineView* page = loadedPage(QStringLiteral("Stand-in bank"));
        ASSERT_NE(page, nullptr) << row.name;
        const auto* line = webWindow()->findChild<QLabel*>(webauth::AuthenticationWindow::hostObjectName);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QStringLiteral("127.0.0.1:%1").arg(standIn.origin().port())) << row.name;
        EXPECT_EQ(webWindow()->windowTitle(), EarningsWording::addBankAction());
        click(page, QStringLiteral("away"));
        if (std::string(row.name) == "frame") {
            runtime::test::drainEvents(50);
            EXPECT_TRUE(notices.empty()) << "a frame of another host is no reason to end";
            ASSERT_NE(webWindow(), nullptr);
            webWindow()->close();
            ASSERT_TRUE(runtime::test::runUntil([&] { return webWindow() == nullptr; }, 60s));
            continue;
        }

        ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }, 60s)) << row.name;
        EXPECT_EQ(notices.front(), BankNotice::of(NoticeKind::pageDidntOpen)) << row.name;
        EXPECT_EQ(webWindow(), nullptr) << row.name;
    }
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/elsewhere") << "the window never loads a page of another host";
}

// The creator closes the bank window while its page shows one of the engine's dialogs:
// the link ends as closed, and the window goes only once the engine is out of the dialog.
TEST_F(EarningsWebTest, ClosingTheBankWindowOverAnyDialogOfItsPageIsClosed)
{
    auto link = makeLink();
    const QUrl bank = standIn.origin().resolved(QUrl(QStringLiteral("/stand-in/bank")));
    for (const auto& dialog : webauth::testing::dialogPages()) {
        standIn.service.server().answer("GET", "/stand-in/bank", {200, dialog.html, "text/html", {}});
        webauth::testing::CloseOverDialog closer(webauth::testing::Closing::closeButton);
        auto handle =
            runtime::spawnOnMain([link, bank]() -> runtime::Task<Return> { co_return co_await link->open(bank); });
        ASSERT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }, 60s)) << dialog.kind;
        EXPECT_TRUE(closer.closed()) << dialog.kind;
        EXPECT_EQ(handle.get(), Return::closed) << dialog.kind;
        EXPECT_TRUE(runtime::test::runUntil([] { return webauth::testing::windowsLeft() == 0; })) << dialog.kind;
    }
}

TEST_F(EarningsWebTest, APageThatDoesNotOpenFails)
{
    auto link = makeLink();
    const QUrl nowhere("http://127.0.0.1:" + QString::number(http::testing::LoopbackServer::closedPort()) + "/bank");
    auto handle = runtime::spawnOnMain([link, nowhere]() -> runtime::Task<Return> { co_return co_await link->open(nowhere); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }, 60s));
    EXPECT_EQ(handle.get(), Return::failed);
    EXPECT_EQ(webWindow(), nullptr);
}

QByteArray fetched(const QUrl& url, int* status = nullptr)
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    runtime::test::runUntil([&] { return reply->isFinished(); });
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->readAll();
}

TEST(StandInWebPages, TheLinksOfItsWebDomainOpen)
{
    Pellora::testing::AppStandIn standIn;
    EXPECT_EQ(standIn.webDomain(), QStringLiteral("127.0.0.1:%1").arg(standIn.origin().port()));
    const QString site = QStringLiteral("http://") + standIn.webDomain();
    struct Case {
        const char* path;
        int status;
        const char* holds;
    };
    const std::vector<Case> cases{
        {"/r/SAM", 200, "<strong id=\"code\">SAM</strong>"},
        {"/r/MAYA2", 200, "MAYA2"},
        {"/r/sam", 404, ""},
        {"/r/%3Cb%3E", 404, ""},
        {"/privacy/", 200, "Privacy Policy"},
        {"/terms/", 200, "Terms of Use"},
        {"/support/", 200, "Support"},
    };
    for (const auto& c : cases) {
        int status = 0;
        const QByteArray body = fetched(QUrl(site + QString::fromLatin1(c.path)), &status);
        EXPECT_EQ(status, c.status) << c.path;
        EXPECT_TRUE(body.contains(c.holds)) << c.path;
        // The application runs on this desktop, not on a Mac.
        EXPECT_FALSE(body.contains("Mac")) << c.path;
    }
}

} // namespace

// Feeds arbitrary bytes to the running application's socket, as a later launch (or any
// process of the user's) would send them, and follows what they become: the lines the
// single instance hands over, the launch options read from them, and what the handed
// links pass on (an edit to open, a referral code, a "vovuzu-earnings:" return, a
// refusal). The first byte's low bit holds a payout bank link open in the browser while
// the bytes come, as the earnings screen does; the next two bits send the rest 1, 2, 4 or
// 8 times over, past the socket's bound. Findings: a crash, a connection the instance
// keeps, more lines than it takes, anything handed on that is not what its reader makes
// (an edit id that is no canonical UUID or does not read back from its own link, a code
// out of its form), more than one of a kind per turn, and a bank link that a return link
// ends as failed or that opens anything but its own page.

#include "Pellora/earnings/model/EarningsBankLink.h"
#include "Pellora/earnings/model/EarningsReturnLinks.h"
#include "Pellora/basics/ContentLink.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "Pellora/shell/HandedLinks.h"
#include "Pellora/shell/SingleInstance.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/testing/EventLoop.h"

#include <QApplication>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace Pellora;

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

const QString kDomain = QStringLiteral("tovo.example");
const QUrl kBankPage(QStringLiteral("https://connect.stripe.com/setup/e/acct_1/fuzz"));

// What reached the handed links' holders in one turn.
struct Handed {
    std::vector<PelloraPushDestination> opened;
    QStringList codes;
    std::vector<QUrl> returns;
    QStringList refusals;
    int fronts = 0;
};

// One running application: its instance on a socket of its own, the handed links, the
// earnings return links and a bank link that opens its page in a "browser" that only
// records it.
struct Application {
    QTemporaryDir folder;
    SingleInstance instance{folder.path(), QStringLiteral("fuzz")};
    Handed handed;
    std::optional<QStringList> received;
    int receipts = 0;
    std::shared_ptr<EarningsReturnLinks> earnings = std::make_shared<EarningsReturnLinks>();
    ContentLink reader{kDomain};
    HandedLinks links{{
        .reader = reader,
        .bringToFront = [this] { ++handed.fronts; },
        .open = [this](const PelloraPushDestination& destination) { handed.opened.push_back(destination); },
        .offerCode = [this](const QString& code) { handed.codes << code; },
        .returnToEarnings = [this](const QUrl& url) {
            handed.returns.push_back(url);
            earnings->deliver(url);
        },
        .refuse = [this](const QString& text) { handed.refusals << text; },
    }};
    QWidget window;
    std::vector<QUrl> browsed;
    std::shared_ptr<EarningsBankLink> bank = std::make_shared<EarningsBankLink>(EarningsBankLink::Dependencies{
        .window = [this] { return &window; },
        .privatePage = {},
        .links = earnings,
        .lifecycle = nullptr,
        .openURL = [this](QUrl url) -> runtime::Task<bool> {
            browsed.push_back(url);
            co_return true;
        },
    });

    Application()
    {
        if (instance.claim({QStringLiteral("pellora")}) != SingleInstance::Role::primary)
            finding("the instance could not listen");
        instance.onArguments = [this](const QStringList& later) {
            received = later;
            ++receipts;
            links.hand(LaunchOptions::from(later), true);
        };
    }

    bool holdsConnections() const { return !instance.findChildren<QLocalSocket*>().isEmpty(); }
};

void checkDestination(const PelloraPushDestination& destination, const ContentLink& reader)
{
    static const QRegularExpression canonical(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    const QString& id = destination.id;
    if (destination.kind != PelloraPushDestination::Kind::edit || !canonical.match(id).hasMatch())
        finding("an edit to open whose id is no canonical UUID");
    for (const QString& link : {QStringLiteral("vovuzu://edit/") + id, QStringLiteral("https://tovo.example/e/") + id})
        if (reader.destination(QUrl(link, QUrl::StrictMode)) != destination)
            finding("an edit's own link does not read back as it");
}

void checkCode(const QString& code, const ContentLink& reader)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]{3,20}")));
    if (!form.match(code).hasMatch() || ContentLink::normalizedReferralCode(code) != code)
        finding("a referral code out of its form");
    if (reader.linkReferralCode(QUrl(QStringLiteral("https://tovo.example/r/") + code, QUrl::StrictMode)) != code)
        finding("a code's own link does not read back as it");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Application application;
    if (size == 0)
        return 0;
    const bool bankOpen = (data[0] & 1) != 0;
    const int copies = 1 << ((data[0] >> 1) & 3);
    const QByteArray piece(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray message = piece.repeated(copies);

    application.handed = {};
    application.received.reset();
    application.receipts = 0;
    application.browsed.clear();
    std::optional<runtime::TaskHandle<EarningsBankLinkReturn>> linking;
    if (bankOpen) {
        linking = runtime::spawnOnMain([bank = application.bank] { return bank->open(kBankPage); });
        if (!runtime::test::runUntil([&] { return application.earnings->isClaimed() && !application.browsed.empty(); },
                                     std::chrono::seconds(5)))
            finding("the bank link did not open");
    }

    {
        QLocalSocket socket;
        socket.connectToServer(application.instance.socketPath());
        if (!socket.waitForConnected(2000))
            finding("the instance's socket took no connection");
        socket.write(message);
        socket.disconnectFromServer();
        if (!runtime::test::runUntil(
                [&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return socket.state() == QLocalSocket::UnconnectedState && !application.holdsConnections();
                },
                std::chrono::seconds(5)))
            finding("the instance kept a connection");
    }
    // The handed links pass on what they were given on a later turn.
    runtime::test::drainEvents();

    if (application.receipts > 1)
        finding("one connection was handed over twice");
    if (application.received) {
        const QStringList& lines = *application.received;
        if (lines.isEmpty() || lines.size() > SingleInstance::maximumArguments)
            finding("more lines were handed over than the instance takes");
        if (message.size() > SingleInstance::maximumBytes)
            finding("a message over the bound was handed over");
        for (const QString& line : lines)
            if (line.isEmpty() || line.contains(QLatin1Char('\n')))
                finding("an empty or unsplit line was handed over");
        const LaunchOptions options = LaunchOptions::from(lines);
        for (const QUrl& url : options.urls)
            if (!url.isValid() || url.scheme().isEmpty() || url.isLocalFile())
                finding("a launch's links hold one that is no link");
        if (options.standInOrigin && !LaunchFacts::isLoopbackOrigin(*options.standInOrigin))
            finding("a stand-in origin off this machine");
        for (const QString& line : lines)
            if (const auto code = application.reader.referralCode(line))
                checkCode(*code, application.reader);
    }

    const Handed& handed = application.handed;
    if (handed.opened.size() > 1 || handed.codes.size() > 1 || handed.returns.size() > 1 || handed.refusals.size() > 1
        || handed.fronts > 1)
        finding("one turn handed on more than one of a kind");
    if ((handed.fronts == 1) != application.received.has_value())
        finding("the window came forward without a launch, or not for one");
    for (const auto& destination : handed.opened)
        checkDestination(destination, application.reader);
    for (const QString& code : handed.codes)
        checkCode(code, application.reader);
    for (const QUrl& url : handed.returns)
        if (!EarningsReturnLinks::isReturnLink(url))
            finding("an earnings return that is none");
    for (const QString& text : handed.refusals)
        if (text != HandedLinks::refusalText())
            finding("a refusal that says something else");

    if (linking) {
        // A forged return link only ends the wait, as the bank's own would: the summary is
        // read again from the service. With none handed, the bank's own return ends it.
        if (handed.returns.empty())
            application.earnings->deliver(QUrl(QStringLiteral("vovuzu-earnings://bank/return")));
        if (!runtime::test::runUntil([&] { return linking->isFinished(); }, std::chrono::seconds(5)))
            finding("a return link did not end the bank link");
        const EarningsBankLinkReturn ended = linking->get();
        if (ended == EarningsBankLinkReturn::failed)
            finding("a return link ended the bank link as failed");
        if (application.browsed != std::vector<QUrl>{kBankPage})
            finding("the bank link opened something else than its page");
        if (application.earnings->isClaimed())
            finding("the bank link still holds the return links");
    }
    return 0;
}

#pragma once
// EarningsReturnLinks: where "vovuzu-earnings:" links arrive once the desktop hands them
// to the application (the single instance forwards a later launch's links). While a payout
// bank link is open (a claim is held) they go to it; with none open they tell the earnings
// screens to read the summary again. One per process, made by the composition root.
//
//   auto claim = links->claim();                       // the bank link, while it waits
//   bind(links->returns(), [](const QUrl& url) { ... });
//   links->deliver(url);                               // the shell, for each such link
//
// Main thread only.

#include "platform/runtime/Subject.h"

#include <QUrl>

#include <memory>

namespace Pellora {

class EarningsReturnLinks {
public:
    static inline const QString scheme = QStringLiteral("vovuzu-earnings");

    // Whether the link is one of these (its scheme, in any case).
    static bool isReturnLink(const QUrl& url);

    // Holds the links for an open bank link for as long as it lives.
    class Claim {
    public:
        explicit Claim(std::shared_ptr<int> open) : open_(std::move(open)) { ++*open_; }
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim() { --*open_; }

    private:
        std::shared_ptr<int> open_;
    };

    std::unique_ptr<Claim> claim() { return std::make_unique<Claim>(open_); }
    bool isClaimed() const { return *open_ > 0; }

    // To the open bank link, or, with none open, as a refresh.
    void deliver(const QUrl& url);

    // Links that arrive while a bank link is open.
    runtime::Publisher<QUrl> returns() const { return returns_.publisher(); }
    // Links that arrive with no bank link open.
    runtime::Publisher<QUrl> unclaimed() const { return unclaimed_.publisher(); }

private:
    std::shared_ptr<int> open_ = std::make_shared<int>(0);
    runtime::PassthroughSubject<QUrl> returns_;
    runtime::PassthroughSubject<QUrl> unclaimed_;
};

} // namespace Pellora

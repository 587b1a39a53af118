#pragma once
// The one-line message the create-overlay sheet shows, and the one mapping from a
// service failure to it that both describe engines use. The sheet's texts for each case
// are `CreateOverlayWords::notice`. A plain value; any thread.
//
//   notice = CreateOverlayNotice(failure, describeFailure); // connection, blocked, busy or other(text)
//   if (notice.isProblem()) drawAsProblem();

#include "RUZadedaDUR/APIFailure.h"

#include <QString>

#include <functional>

namespace YDCreateOverlay {

// The application's user text for a failure that has no notice of its own.
using DescribeFailure = std::function<QString(const RUZadedaDUR::APIFailure&)>;

class CreateOverlayNotice {
public:
    enum class Kind {
        imageFailed,   // the service failed to make an image
        couldntSave,   // saving failed for `count()` pictures
        other,         // a failure without a notice of its own; `text()` is the application's
        stillCreating, // the service is still working; the result will show among the recent drafts
        blocked,       // the service refused the description
        connection,    // the service was out of reach, or gave no usable answer
        busy,          // the service asks to slow down
        modelsChanged, // the chosen image models are no longer offered
    };

    static CreateOverlayNotice imageFailed() { return CreateOverlayNotice(Kind::imageFailed); }
    static CreateOverlayNotice couldntSave(int count) { return CreateOverlayNotice(Kind::couldntSave, count); }
    static CreateOverlayNotice other(QString text) { return CreateOverlayNotice(Kind::other, 0, std::move(text)); }
    static CreateOverlayNotice stillCreating() { return CreateOverlayNotice(Kind::stillCreating); }
    static CreateOverlayNotice blocked() { return CreateOverlayNotice(Kind::blocked); }
    static CreateOverlayNotice connection() { return CreateOverlayNotice(Kind::connection); }
    static CreateOverlayNotice busy() { return CreateOverlayNotice(Kind::busy); }
    static CreateOverlayNotice modelsChanged() { return CreateOverlayNotice(Kind::modelsChanged); }

    // The notice for a service failure, first rule that applies: offline gives
    // `connection`; the codes "models_unavailable", "prompt_blocked" and "rate_limited"
    // give `connection`, `blocked` and `busy`; a status of 500 or more gives `connection`;
    // anything else `other` with the application's text.
    CreateOverlayNotice(const RUZadedaDUR::APIFailure& failure, const DescribeFailure& describeFailure);

    Kind kind() const { return kind_; }
    int count() const { return count_; }
    const QString& text() const { return text_; }
    // Every case but `stillCreating` reports a problem.
    bool isProblem() const { return kind_ != Kind::stillCreating; }

    bool operator==(const CreateOverlayNotice&) const = default;

private:
    explicit CreateOverlayNotice(Kind kind, int count = 0, QString text = {})
        : kind_(kind), count_(count), text_(std::move(text))
    {
    }

    Kind kind_;
    int count_ = 0;
    QString text_;
};

} // namespace YDCreateOverlay

#pragma once
// The account's reference videos as the screens see them: one published state of items
// (each with its name, poster link and status) and how the reading goes. The auto-edit
// sheet reads the items, forwards them to its model and starts following once the
// edit-like-a-video gate is on.
//
//   auto library = std::make_shared<Pellora::ReferenceLibrary>();
//   auto token = library->subject.publisher().sink([](const ReferenceLibrary::State& s) { ... });
//   library->start();
//
// Main thread only. This is the part of the library the auto-edit sheet relies on;
// reading the service and the reference uploads joins `start`.

#include "PelloraCore/EditsAPIProtocol.h"
#include "platform/runtime/Subject.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace Pellora {

struct ReferenceItem {
    struct Status {
        enum class Kind { sendFailed, ready, failed, sending, unfinished };
        Kind kind = Kind::sending;
        std::vector<PelloraCore::ReferencePart> parts; // ready: what the reference can give
        QString failure;                               // sendFailed, failed: the words for it

        bool operator==(const Status&) const = default;
    };

    QString id;
    QString name;
    std::optional<QUrl> posterURL;
    Status status;

    // None when ready; "Uploading…" while sent; the unfinished upload's advice; else the
    // failure's words.
    std::optional<QString> statusLine() const;

    bool operator==(const ReferenceItem&) const = default;
};

class ReferenceLibrary {
public:
    struct Phase {
        enum class Kind { failed, loading, loaded };
        Kind kind = Kind::loading;
        QString message;

        bool operator==(const Phase&) const = default;
    };
    struct State {
        std::vector<ReferenceItem> items;
        Phase phase;

        bool operator==(const State&) const = default;
    };

    ReferenceLibrary() = default;
    explicit ReferenceLibrary(std::function<void()> starting) : starting_(std::move(starting)) {}

    // Starts following the references; the first call only reads.
    void start()
    {
        if (started_)
            return;
        started_ = true;
        if (starting_)
            starting_();
    }
    bool isStarted() const { return started_; }

    runtime::CurrentValueSubject<State> subject{State{}};

private:
    std::function<void()> starting_;
    bool started_ = false;
};

} // namespace Pellora

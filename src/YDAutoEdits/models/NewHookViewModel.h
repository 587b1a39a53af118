#pragma once
// The model behind the new-hook screen: it reads an edit with its project, finds the
// opening line and the other takes of it that the edit does not play, lets the user
// pick one, and saves a copy of the edit in which the picked take opens it, named with
// its hook letter ("Intro · Hook B").
//
//   auto model = NewHookViewModel::create(editId, edits, describe, router);
//   model->start();
//   model->select(take);
//   model->make();
//
// Main thread only. The read holds the model until it is handled; a copy being made
// holds it weakly and runs to its end even when the model is gone.

#include "YDAutoEdits/EditsClientProtocol.h"
#include "platform/runtime/Subject.h"

#include <QHash>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace YDAutoEdits {

struct HookTake {
    QUuid id;
    QString clipId; // the line's source, lower-case UUID text
    int number = 1;
    QString quote;

    bool operator==(const HookTake&) const = default;
};

// Letters numbered as spreadsheet columns: 0 is A, 25 Z, 26 AA, 701 ZZ; none below 0.
QString hookLetters(long long number);

struct HookChoice {
    HookTake current;
    std::vector<HookTake> others; // never empty
    QUuid selected;

    // The letters of the selected take's place among `others`, plus one (B for the first).
    QString letter() const;
    // The takes the project offers; none without an opening line or another take of it.
    static std::optional<HookChoice> from(const YDVideoEditModel::EditProject& project);

    bool operator==(const HookChoice&) const = default;
};

class NewHookRouting {
public:
    virtual ~NewHookRouting() = default;
    virtual void close() = 0;
    virtual void made(QString editId) = 0;
    virtual void showFailure(QString message) = 0;
    virtual void showNewerEdit() = 0;
};

class NewHookViewModel final : public std::enable_shared_from_this<NewHookViewModel> {
public:
    struct State {
        struct Phase {
            enum class Kind { failed, choosing, making, loading, unfinished, empty };
            Kind kind = Kind::loading;
            QString message;                 // failed
            std::optional<HookChoice> choice; // choosing, making

            std::optional<HookChoice> currentChoice() const
            {
                return kind == Kind::choosing || kind == Kind::making ? choice : std::nullopt;
            }
            bool isChoosing() const { return kind == Kind::choosing; }
            bool operator==(const Phase&) const = default;
        };

        Phase phase;
        QString name;

        // hookCopyName of the name with the choice's letter; none without a choice.
        std::optional<QString> copyName() const;
        bool operator==(const State&) const = default;
    };

    static std::shared_ptr<NewHookViewModel> create(QString editId, std::shared_ptr<EditsClientProtocol> edits,
                                                    std::function<QString(std::exception_ptr)> describe,
                                                    std::shared_ptr<NewHookRouting> router);

    State state() const { return subject_.value(); }
    runtime::Publisher<State> statePublisher() const { return subject_.publisher(); }

    void start();
    void retry();
    void cancel();
    void select(const QUuid& takeId);
    void make();

private:
    NewHookViewModel(QString editId, std::shared_ptr<EditsClientProtocol> edits,
                     std::function<QString(std::exception_ptr)> describe, std::shared_ptr<NewHookRouting> router);

    void setPhase(State::Phase phase);
    void read();

    runtime::CurrentValueSubject<State> subject_{State{}};
    const QString editId_;
    const std::shared_ptr<EditsClientProtocol> edits_;
    const std::function<QString(std::exception_ptr)> describe_;
    const std::shared_ptr<NewHookRouting> router_;
    std::optional<YDVideoEditModel::EditProject> project_;
    QHash<QUuid, QString> copyIds_;
};

} // namespace YDAutoEdits

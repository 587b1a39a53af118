#pragma once
// The tag picker's model: every library tag with a mark saying how many of the selected
// clips carry it, taps that choose to add a tag to all of them or take it off all of them,
// making a new tag (chosen at once), and Done, which writes every choice in one go.
//
//   auto model = TagsViewModel::create(clipIds, library, clips, router, play);
//   model->start();
//   model->toggle(tagId);
//   model->done();   // one setTags write, then the sheet closes
//
// Main thread only. The two writes run in main-thread tasks that hold the model weakly.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class TagsRouting {
public:
    virtual ~TagsRouting() = default;
    virtual void close() = 0;
};

class TagsViewModel : public std::enable_shared_from_this<TagsViewModel> {
public:
    using Tag = LibraryClientProtocol::Tag;

    struct Mark {
        enum class Kind { some, all, none };
        Kind kind = Kind::none;
        int count = 0; // some: how many of the selected clips carry the tag

        static Mark some(int count) { return {Kind::some, count}; }
        static Mark all() { return {Kind::all, 0}; }
        static Mark none() { return {Kind::none, 0}; }
        bool operator==(const Mark&) const = default;
    };

    struct Row {
        Tag tag;
        Mark mark;
        bool operator==(const Row&) const = default;
    };

    struct State {
        QString title; // "Tag 1 Clip", "Tag 3 Clips"
        std::vector<Row> rows;
        int clipCount = 0;
        bool isSaving = false;
        bool isCreating = false;
        bool operator==(const State&) const = default;
    };

    static std::shared_ptr<TagsViewModel> create(std::vector<QString> clipIds, std::shared_ptr<LibraryClientProtocol> library,
                                                 std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                                                 std::shared_ptr<TagsRouting> router,
                                                 std::function<void(PelloraUI::PelloraHaptic)> play);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    runtime::Publisher<QString> notices() const { return noticeSubject_.publisher(); }
    TagsRouting& router() const { return *router_; }

    void start();
    void toggle(const QString& tagId);
    void create(const QString& name);
    void done();

    // "On all 3", "On 2 of 3", or none.
    static std::optional<QString> markSubtitle(const Mark& mark, int clipCount);

private:
    TagsViewModel(std::vector<QString> clipIds, std::shared_ptr<LibraryClientProtocol> library,
                  std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips, std::shared_ptr<TagsRouting> router,
                  std::function<void(PelloraUI::PelloraHaptic)> play);

    void rebuild(const std::vector<Tag>& tags);
    void change(const std::function<void(State&)>& edit);

    const std::vector<QString> clipIds_;
    std::shared_ptr<LibraryClientProtocol> library_;
    std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips_;
    std::shared_ptr<TagsRouting> router_;
    std::function<void(PelloraUI::PelloraHaptic)> play_;
    runtime::CurrentValueSubject<State> state_{State{}};
    runtime::PassthroughSubject<QString> noticeSubject_;
    QHash<QString, bool> choices_; // true adds the tag to every clip, false takes it off
    runtime::AnyCancellable subscription_;
};

} // namespace Pellora

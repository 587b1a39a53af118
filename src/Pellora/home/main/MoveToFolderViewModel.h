#pragma once
// The model of the sheet that moves some videos, or one folder, to another place of the
// folder tree: the places as rows (those that cannot take the subject marked), the chosen
// one, making a folder under it, and the move, whose record goes to whoever opened the
// sheet so it can say what happened and undo it.
//
//   auto model = MoveToFolderViewModel::create(FolderMoveSubject::videos(ids), library, router, play);
//   model->start();
//   model->pick(folderId);
//   model->move();   // the router's finish gets the MovedToFolder
//
// Main thread only. Work runs in main-thread tasks that hold the model weakly: once the
// sheet and its model are gone, a late answer changes nothing.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/home/main/MovedToFolder.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <memory>

namespace Pellora {

class MoveToFolderRouting {
public:
    virtual ~MoveToFolderRouting() = default;
    virtual void close() = 0;
    // Closes the sheet, then hands the record to the sheet's opener.
    virtual void finish(MovedToFolder result) = 0;
    // The new-folder name prompt over the sheet; `named` runs only when the user confirms.
    virtual void askFolderName(QString parentName, std::function<void(QString)> named) = 0;
};

class MoveToFolderViewModel : public std::enable_shared_from_this<MoveToFolderViewModel> {
public:
    struct Row {
        std::optional<QString> folderId; // none for the top level
        QString name;
        int depth = 0;         // 0 for the top level, a folder's depth in the tree plus 1
        bool isHere = false;   // the subject already sits exactly here
        bool isInside = false; // the moved folder itself or below it

        bool operator==(const Row&) const = default;
    };
    enum class Phase { picking, making, moving };
    struct State {
        QString title;
        std::vector<Row> rows;
        std::optional<Row> picked;
        Phase phase = Phase::picking;

        bool operator==(const State&) const = default;
    };

    static std::shared_ptr<MoveToFolderViewModel> create(FolderMoveSubject subject,
                                                         std::shared_ptr<LibraryClientProtocol> library,
                                                         std::shared_ptr<MoveToFolderRouting> router,
                                                         std::function<void(PelloraUI::PelloraHaptic)> play);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    // Failure texts, each sent once, for toasts.
    runtime::Publisher<QString> notices() const { return notices_.publisher(); }
    const std::vector<MovedToFolder::Item>& items() const { return items_; }

    void start();
    void pick(const std::optional<QString>& folderId);
    void askFolderName();
    void makeFolder(QString name, std::optional<QString> parentId);
    void move();
    void cancel();

    // The move button's title.
    static QString moveTitle(const State& state);

private:
    MoveToFolderViewModel(FolderMoveSubject subject, std::shared_ptr<LibraryClientProtocol> library,
                          std::shared_ptr<MoveToFolderRouting> router,
                          std::function<void(PelloraUI::PelloraHaptic)> play);

    std::vector<Row> rows(const LibraryState& library) const;
    void apply(const LibraryState& library);
    void change(const std::function<void(State&)>& edit);
    void play(PelloraUI::PelloraHaptic haptic) const;

    FolderMoveSubject subject_;
    std::shared_ptr<LibraryClientProtocol> library_;
    std::shared_ptr<MoveToFolderRouting> router_;
    std::function<void(PelloraUI::PelloraHaptic)> play_;
    runtime::CurrentValueSubject<State> state_{State{}};
    runtime::PassthroughSubject<QString> notices_;
    std::vector<MovedToFolder::Item> items_;
    // A folder made here that the library did not list yet when it was made: it becomes
    // the destination as soon as a state lists it, unless the user picked meanwhile.
    std::optional<QString> awaitedPick_;
    runtime::AnyCancellable subscription_;
};

} // namespace Pellora

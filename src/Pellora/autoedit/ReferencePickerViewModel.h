#pragma once
// The "Edit Like a Video" sheet's model: the reference library's items and phase, with the
// id chosen when the sheet opened, and what the user does there: choose a reference, add
// videos from Photos or Files (the first added becomes the choice at once), send a failed
// one again, remove one, read the list again, close.
//
//   auto model = std::make_shared<ReferencePickerViewModel>(library, pickedId, router, play);
//   model->start();
//
// Main thread only. The library's states arrive on the main queue; the picker completions
// hold the model weakly.

#include "Pellora/autoedit/ReferenceLibrary.h"
#include "Pellora/autoedit/ReferencePickerRouter.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class ReferencePickerViewModel : public std::enable_shared_from_this<ReferencePickerViewModel> {
public:
    struct State {
        std::vector<ReferenceItem> items;
        ReferenceLibrary::Phase phase;
        std::optional<QString> pickedId;
        bool operator==(const State&) const = default;
    };

    ReferencePickerViewModel(std::shared_ptr<ReferenceLibrary> library, std::optional<QString> pickedId,
                             std::shared_ptr<ReferencePickerRouting> router,
                             std::function<void(PelloraUI::PelloraHaptic)> play);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // Follows the library.
    void start();
    // Ready and still-sending items only.
    void pick(const QString& id);
    void addFromPhotos();
    void addFromFiles();
    void addVideos(const std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>& videos);
    void remove(const QString& id);
    void retry(const QString& id);
    void reload();
    void close();

    const std::shared_ptr<ReferenceLibrary> library;
    const std::shared_ptr<ReferencePickerRouting> router;

    // A new reference id; tests give their own.
    std::function<QString()> makeId;

private:
    ImportRouter::Completion adding();

    runtime::CurrentValueSubject<State> state_;
    std::function<void(PelloraUI::PelloraHaptic)> play_;
    std::vector<runtime::AnyCancellable> cancellables_;
};

} // namespace Pellora

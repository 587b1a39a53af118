#pragma once
// The script editor's save: the typed text, trimmed, becomes the video's script in the
// synced library; an unchanged script only closes the sheet, and one longer than 20,000
// UTF-16 units of trimmed text is refused with a notice. Also the display form of a
// script (`displayScript`), without the HOOK and CTA labels the scripts feature writes.
//
//   auto model = ScriptEditorViewModel::create(video, library, router);
//   model->save(editor->text());   // closes the sheet once stored
//
// Main thread only. One save at a time; it runs in a main-thread task that holds the model
// weakly.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "platform/runtime/Subject.h"

#include <memory>

namespace Pellora {

class ScriptEditorRouting {
public:
    virtual ~ScriptEditorRouting() = default;
    // Dismisses the sheet; nothing once it is gone.
    virtual void close() = 0;
};

class ScriptEditorViewModel : public std::enable_shared_from_this<ScriptEditorViewModel> {
public:
    static constexpr qsizetype maximumLength = 20'000; // UTF-16 units of the trimmed text

    struct State {
        bool isSaving = false;
        bool operator==(const State&) const = default;
    };

    static std::shared_ptr<ScriptEditorViewModel> create(const LibraryClientProtocol::Project& video,
                                                         std::shared_ptr<LibraryClientProtocol> library,
                                                         std::shared_ptr<ScriptEditorRouting> router);

    const QString script;    // the video's script when the editor opened ("" without one)
    const QString projectId;

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    runtime::Publisher<QString> notices() const { return noticeSubject_.publisher(); }
    ScriptEditorRouting& router() const { return *router_; }

    void save(const QString& text);

private:
    ScriptEditorViewModel(const LibraryClientProtocol::Project& video, std::shared_ptr<LibraryClientProtocol> library,
                          std::shared_ptr<ScriptEditorRouting> router);

    std::shared_ptr<LibraryClientProtocol> library_;
    std::shared_ptr<ScriptEditorRouting> router_;
    runtime::CurrentValueSubject<State> state_{State{}};
    runtime::PassthroughSubject<QString> noticeSubject_;
};

// The script without the labels at the start of its lines ("HOOK:", "cta 2:", any case);
// everything else stays where it was.
QString displayScript(const QString& script);

} // namespace Pellora

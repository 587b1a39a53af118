#pragma once
// One find-originals sheet: what is missing among an edit's takes, the state the sheet
// and its flow follow, the folder walk and the one-file check (run as main-thread tasks,
// at most one at a time), the matches kept, and the final answer: export or stay.
//
//   auto model = RelinkViewModel::make({relinker, clipLookup, shortSides, choices}, ids, moment);
//   model->start();
//   if (auto* done = model->state().as<RelinkState::Finished>()) answer(done->answer);
//   model->statePublisher().sink(...);   // the flow follows every later state
//
// Main thread only. Operations called in a state that does not allow them do nothing.

#include "Pellora/relink/RelinkValues.h"
#include "Pellora/relink/Relinker.h"
#include "Pellora/relink/bookmarks/MovieProbes.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QUrl>

namespace Pellora {

class RelinkViewModel final : public std::enable_shared_from_this<RelinkViewModel> {
public:
    struct Dependencies {
        std::shared_ptr<Relinking> relinker;
        Relinker::ClipLookup clips;
        std::shared_ptr<const MovieShortSides> shortSides;
        std::shared_ptr<RelinkChoices> choices;
    };

    static std::shared_ptr<RelinkViewModel> make(Dependencies dependencies, const std::vector<QString>& clipIds,
                                                 YDVideoEditor::EditorOriginalsMoment moment);

    RelinkState state() const { return state_.value(); }
    runtime::Publisher<RelinkState> statePublisher() const { return state_.publisher(); }
    const std::vector<QString>& clipIds() const { return clipIds_; }
    bool isWorking() const { return work_.has_value(); }

    void start();
    void chooseFolder();
    void folderChosen(std::optional<QUrl> folder);
    void cancelScan();
    void find(const QString& clipId);
    void fileChosen(std::optional<QUrl> file);
    void export_(); // "export" is a C++ keyword
    void exportAt720();
    void close();
    void finish(YDVideoEditor::EditorOriginalsAnswer answer);

    // The folder's name as the file manager shows it: a mount point's volume name, else
    // its last path component.
    static QString displayName(const QUrl& folder);

private:
    RelinkViewModel(Dependencies dependencies, std::vector<QString> clipIds,
                    YDVideoEditor::EditorOriginalsMoment moment);

    void set(RelinkState state) { state_.send(std::move(state)); }
    void backToSheet();
    static runtime::Task<void> folderPass(std::weak_ptr<RelinkViewModel> weak, QUrl folder,
                                          std::vector<WantedOriginal> wanted, QString name);
    static runtime::Task<void> fileCheck(std::weak_ptr<RelinkViewModel> weak, QUrl file, QString clipId);
    runtime::Task<void> readShortSides(std::map<QString, MatchedOriginal> fresh);
    void apply(const RelinkResult& result);
    void showSummary();
    QString clipName(const QString& clipId) const;

    Dependencies dependencies_;
    runtime::CurrentValueSubject<RelinkState> state_{RelinkState{RelinkState::Prompt{RelinkPromptBody::uploadedFromWeb()}}};
    std::vector<QString> clipIds_;
    YDVideoEditor::EditorOriginalsMoment moment_;
    MissingOriginals missing_;
    std::map<QString, MatchedOriginal> found_;
    std::set<QString> refused_;
    std::map<QString, std::int64_t> shortSideOf_;
    std::set<QString> shortSidesRead_;
    QString folderName_;
    bool stoppedEarly_ = false;
    std::optional<RelinkState> sheet_;
    std::optional<runtime::TaskHandle<void>> work_;
};

} // namespace Pellora

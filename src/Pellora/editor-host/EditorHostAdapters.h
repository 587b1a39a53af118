#pragma once
// The editor host's answers from the application: clip sources with their words
// (`ClipEditorSources`, over the clips store, the words the library keeps and the
// service's words call), the caption look (`AccountDefaultLook`: no saved looks, the
// account's default look through the library), fonts (`NoEditorFonts`: none imported)
// and caption emphasis (`LiveEmphasis`: the edit's words in batches through the
// captions client). The editor host's factory makes one of each per opened edit.
//
//   auto sources = std::make_shared<ClipEditorSources>(clips, footage, words);
//   auto list = co_await sources->sources(ids, project);
//
// Main thread. Clip ids cross every boundary here as lower-case UUID text. Nothing here
// fails to its caller but `importFont` (always) and the look saves (false): library
// failures become empty kept words or an unknown state, and a failed words call falls
// back to outdated kept words.

#include "Pellora/synced/LibrarySync.h"
#include "PelloraCore/edits/CaptionsAPIProtocol.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/library/FootageAPIProtocol.h"
#include "YDAutoEdits/host/EditorHostSources.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Pellora {

// A clip's words state as the library row holds it; `unknown` for no row or a failure.
enum class ClipWordsState { pending, preparing, ready, none, unknown };

// The clip words kept in the per-account library.
class EditorWordsLibrary {
public:
    using Word = PelloraAPIContract::Components::Schemas::Word;
    using WordMap = std::map<QString, std::vector<Word>>; // by lower-case clip id

    virtual ~EditorWordsLibrary() = default;
    // The current kept copies, then the outdated ones.
    virtual runtime::Task<std::pair<WordMap, WordMap>> keptWords(std::vector<QString> clipIds) = 0;
    virtual runtime::Task<void> keepWords(WordMap words) = 0;
    // After a sync pass of at most 10 s.
    virtual runtime::Task<ClipWordsState> wordsState(QString clipId) = 0;
};

// The library's side of the clip words; failures are dropped as the interface says.
class LibraryEditorWords final : public EditorWordsLibrary {
public:
    explicit LibraryEditorWords(std::shared_ptr<LibrarySync> library) : library(std::move(library)) {}

    runtime::Task<std::pair<WordMap, WordMap>> keptWords(std::vector<QString> clipIds) override;
    runtime::Task<void> keepWords(WordMap words) override;
    runtime::Task<ClipWordsState> wordsState(QString clipId) override;

    const std::shared_ptr<LibrarySync> library;
};

// Reads a words-state text of an existing row; any unknown text is pending.
ClipWordsState clipWordsState(const QString& text);

class ClipEditorSources final : public YDAutoEdits::EditorSourceCatalog {
public:
    ClipEditorSources(std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                      std::shared_ptr<PelloraCore::FootageAPIProtocol> footage,
                      std::shared_ptr<EditorWordsLibrary> library)
        : clips(std::move(clips)), footage(std::move(footage)), library(std::move(library))
    {
    }

    runtime::Task<std::vector<YDVideoEditModel::EditorSource>>
    sources(std::vector<QUuid> ids, std::optional<YDVideoEditModel::EditProject> project) override;
    runtime::Task<YDAutoEdits::SourceWords> words(QUuid source) override;

    // The words of the ids, under each id as given: current kept copies, else the
    // service's (kept from then on), else outdated copies when the service fails.
    runtime::Task<EditorWordsLibrary::WordMap> clipWords(std::vector<QString> ids);

    const std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
    const std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;
    const std::shared_ptr<EditorWordsLibrary> library;
};

class AccountDefaultLook final : public YDAutoEdits::EditorLooks {
public:
    AccountDefaultLook(std::shared_ptr<LibrarySync> library, std::function<void(QString)> failed)
        : library(std::move(library)), failed(std::move(failed))
    {
    }

    // No looks, grouped as "new edits".
    runtime::Task<YDAutoEdits::EditorLooksSetup> looks() override;
    bool save(const YDVideoEditModel::CaptionLook& look, const QString& name) override;
    // True once the save has started (signed in, a look the service can read); a failed
    // save arrives later through `failed`.
    bool makeDefault(const YDVideoEditModel::CaptionLook& look) override;

    const std::shared_ptr<LibrarySync> library;
    const std::function<void(QString)> failed;
};

class NoEditorFonts final : public YDAutoEdits::EditorFonts {
public:
    std::vector<YDVideoEditor::ImportedCaptionFont> fonts() const override { return {}; }
    // Throws EditorFontFailure("Tovo AI captions use their own fonts.") without reading the file.
    runtime::Task<QUuid> importFont(QUrl file) override;
};

class LiveEmphasis final : public YDAutoEdits::EmphasisProviding {
public:
    // True when the service can be asked about the edit (its copy was sent).
    using SendCopy = std::function<runtime::Task<bool>(QString editId)>;

    LiveEmphasis(QString editId, std::shared_ptr<PelloraCore::CaptionsAPIProtocol> captions, SendCopy sendCopy)
        : editId(std::move(editId)), captions(std::move(captions)), sendCopy(std::move(sendCopy))
    {
    }

    runtime::Task<YDAutoEdits::EmphasisResult> emphasis(std::vector<YDVideoEditModel::EmphasisWord> words,
                                                        std::function<void(bool)> progress) override;

    // The library's copy check: true at once unless a copy of the edit made here waits to
    // be sent; then a sync pass of at most 10 s and whether it went.
    static SendCopy libraryCopyCheck(std::shared_ptr<LibrarySync> library);

    const QString editId;
    const std::shared_ptr<PelloraCore::CaptionsAPIProtocol> captions;
    const SendCopy sendCopy;
};

} // namespace Pellora

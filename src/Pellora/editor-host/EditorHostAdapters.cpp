/*
 * Answers the editor's questions about clips, words, looks, fonts and emphasis from the library
 * and the service. A request for sources loads the clips, then gathers words from the edit itself,
 * the kept copies and the service, in that order of preference. Library work goes through
 * `withLibrary` and `onStore`, and its failures are turned into plain values, while cancellation
 * of the word calls is passed on. Word maps are matched by lower-case id text, so ids are lowered
 * before each lookup.
 */
#include "Pellora/editor-host/EditorHostAdapters.h"

#include "Pellora/synced/StoreCall.h"
#include "PelloraCore/edits/CaptionLookBridge.h"
#include "PelloraCore/values/FailureTexts.h"
#include "app-sync/PelloraEditorStore.h"
#include "app-sync/PelloraSettingsStore.h"

#include <QCoreApplication>
#include <QSet>

namespace Pellora {

using AppSync::PelloraEditorStore;
using PelloraAPIContract::Components::Schemas::Clip;
using RUZadedaDUR::APIFailure;
using Store = AppSync::PelloraLibraryStore;
using YDAutoEdits::EmphasisResult;
using YDAutoEdits::SourceWords;
using YDVideoEditModel::EditWord;
using YDVideoEditModel::EditorSource;
using YDVideoEditModel::EditProject;

namespace {

// Shared by two waits: the one before a words state is read, and the one for an edit's copy to be
// sent before emphasis is asked for.
constexpr auto sourcesLibraryWait = std::chrono::seconds(10);

QString lowerUuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

QString hostWords(const char* words)
{
    return QCoreApplication::translate("EditorHost", words);
}

std::vector<EditWord> wordsForEditor(const std::vector<EditorWordsLibrary::Word>& words)
{
    std::vector<EditWord> out;
    out.reserve(words.size());
    for (const auto& word : words)
        out.emplace_back(word.text, word.start, word.end);
    return out;
}

} // namespace

// MARK: Library words

ClipWordsState clipWordsState(const QString& text)
{
    // A text that is not recognised counts as pending, so `words` answers "waiting" for it and
    // does not declare the take wordless.
    if (text == QLatin1String("preparing"))
        return ClipWordsState::preparing;
    if (text == QLatin1String("ready"))
        return ClipWordsState::ready;
    if (text == QLatin1String("none"))
        return ClipWordsState::none;
    return ClipWordsState::pending;
}

runtime::Task<std::pair<EditorWordsLibrary::WordMap, EditorWordsLibrary::WordMap>>
LibraryEditorWords::keptWords(std::vector<QString> clipIds)
{
    for (QString& id : clipIds)
        id = id.toLower();
    try {
        co_return co_await library->withLibrary([clipIds](const Store& store) {
            return onStore(PelloraEditorStore(store.database()),
                           [clipIds](const PelloraEditorStore& editor) { return editor.clipWords(clipIds); });
        });
    } catch (const runtime::CancellationError&) {
        // Cancellation must not look like an empty library: swallowed here, it would let the
        // cancelled caller go on and ask the service for every id.
        throw;
    } catch (...) {
        // Dropped: a library that cannot be read keeps nothing.
        (void)LibrarySync::editFailure(std::current_exception());
    }
    // With both maps empty, `clipWords` treats each id as missing and turns to the service.
    co_return std::pair<WordMap, WordMap>{};
}

runtime::Task<void> LibraryEditorWords::keepWords(WordMap words)
{
    try {
        co_await library->withLibrary([words](const Store& store) {
            return onStore(PelloraEditorStore(store.database()),
                           [words](const PelloraEditorStore& editor) { return editor.keepClipWords(words); });
        });
    } catch (const runtime::CancellationError&) {
        // Only cancellation leaves this method. When keeping fails for another reason, the caller
        // still has the words it fetched and goes on with them.
        throw;
    } catch (...) {
        (void)LibrarySync::editFailure(std::current_exception());
    }
}

runtime::Task<ClipWordsState> LibraryEditorWords::wordsState(QString clipId)
{
    // The wait comes before the read so that the row can reflect what the pass brought. Its
    // outcome is not looked at: the row is read either way.
    co_await library->waitForLibrary(sourcesLibraryWait);
    const QString id = clipId.toLower();
    std::optional<QString> state;
    try {
        state = co_await library->withLibrary([id](const Store& store) {
            return onStore(PelloraEditorStore(store.database()),
                           [id](const PelloraEditorStore& editor) { return editor.wordsState(id); });
        });
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
        co_return ClipWordsState::unknown;
    }
    // No row is `unknown`, unlike a row with an unfamiliar text, which is `pending`. `words`
    // depends on the difference: it still tries to fetch for `unknown`, but not for `pending`.
    co_return state ? clipWordsState(*state) : ClipWordsState::unknown;
}

// MARK: Sources

runtime::Task<EditorWordsLibrary::WordMap> ClipEditorSources::clipWords(std::vector<QString> ids)
{
    if (ids.empty())
        co_return EditorWordsLibrary::WordMap{};
    auto [current, outdated] = co_await library->keptWords(ids);

    // Outdated copies count as missing. With A current, B outdated and C not kept, B and C are
    // asked for; if the call fails, the result holds A and the old B, and C is left out.
    std::vector<QString> missing;
    for (const QString& id : ids)
        if (!current.contains(id.toLower()))
            missing.push_back(id);
    if (!missing.empty()) {
        std::optional<PelloraCore::ClipWordsTable> answer;
        try {
            answer = co_await footage->clipWords(missing);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
            // Offline or refused: outdated copies are better than none.
        }
        if (answer) {
            EditorWordsLibrary::WordMap fetched;
            for (const auto& [id, words] : *answer)
                fetched[id] = words;
            // Has to precede the loop below, which moves the words out of `fetched`: the other way
            // round, emptied lists would be kept in the library.
            co_await library->keepWords(fetched);
            for (auto& [id, words] : fetched)
                current[id.toLower()] = std::move(words);
        } else {
            // `emplace` leaves an existing entry alone, so an outdated copy never replaces a
            // current one.
            for (auto& [id, words] : outdated)
                current.emplace(id, std::move(words));
        }
    }

    // Ids without words get no entry, which callers tell apart from an entry with an empty list.
    // The keys are the ids as they were passed in, not their lowered forms.
    EditorWordsLibrary::WordMap result;
    for (const QString& id : ids)
        if (const auto found = current.find(id.toLower()); found != current.end())
            result[id] = found->second;
    co_return result;
}

runtime::Task<std::vector<EditorSource>> ClipEditorSources::sources(std::vector<QUuid> ids,
                                                                    std::optional<EditProject> project)
{
    // Repeated ids are dropped and the first occurrence keeps its place: A, B, A gives A, B, and
    // the returned sources follow that order.
    std::vector<QUuid> distinct;
    QSet<QUuid> seen;
    for (const QUuid& id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            distinct.push_back(id);
        }
    co_await PelloraCore::loadedClips(*clips);
    // The edit's clips may lie past the pages the store holds: read by id.
    std::vector<QString> named;
    named.reserve(distinct.size());
    for (const QUuid& id : distinct)
        named.push_back(lowerUuidText(id));
    co_await clips->lookUp(named);

    std::vector<QString> needed;
    for (const QUuid& id : distinct) {
        // A transcript stored in the edit wins over library and service words, so nothing is
        // fetched for it. The loop that builds the sources checks in the same order.
        if (project && project->transcripts.contains(id))
            continue;
        const auto clip = clips->clip(lowerUuidText(id));
        // Only a clip known to have no words is skipped; one the store cannot find is still asked
        // for.
        if (!clip || clip->wordsState != Clip::WordsStatePayload::none)
            needed.push_back(lowerUuidText(id));
    }
    const EditorWordsLibrary::WordMap fetched = co_await clipWords(needed);

    std::vector<EditorSource> sources;
    sources.reserve(distinct.size());
    for (const QUuid& id : distinct) {
        const auto clip = clips->clip(lowerUuidText(id));
        // The length is stretched to the furthest out point the edit uses, so no placed piece ends
        // beyond its source. A clip of 12.0 s with a piece ending at 12.4 gives 12.4; an unknown
        // clip with pieces ending at 5 and 9 gives 9.
        double duration = clip ? clip->durationSeconds.value_or(0) : 0;
        if (project)
            for (const auto& placed : project->clips)
                if (placed.source == id)
                    duration = std::max(duration, placed.outPoint);
        std::vector<EditWord> words;
        if (const auto* kept = project ? project->transcripts.find(id) : nullptr)
            words.assign(kept->begin(), kept->end());
        else if (const auto found = fetched.find(lowerUuidText(id)); found != fetched.end())
            words = wordsForEditor(found->second);
        sources.emplace_back(id, clip ? clip->name : hostWords("Take"), duration, std::move(words));
    }
    co_return sources;
}

runtime::Task<SourceWords> ClipEditorSources::words(QUuid source)
{
    const QString id = lowerUuidText(source);
    const ClipWordsState state = co_await library->wordsState(id);
    // `pending`, `preparing` and `none` are answered without a fetch. `ready` and `unknown` go on,
    // since words may be had in both cases.
    switch (state) {
    case ClipWordsState::pending:
    case ClipWordsState::preparing: co_return SourceWords::waiting();
    case ClipWordsState::none: co_return SourceWords::none();
    case ClipWordsState::ready:
    case ClipWordsState::unknown: break;
    }
    const EditorWordsLibrary::WordMap words = co_await clipWords({id});
    const auto found = words.find(id);
    // No entry means that no copy was found and the service gave none, perhaps because the call
    // failed, so the answer stays open.
    if (found == words.end())
        co_return SourceWords::waiting();
    // An empty list proves silence only when the library says the words are ready. With an unknown
    // state it may be too early to tell, so the answer is "waiting".
    if (found->second.empty())
        co_return state == ClipWordsState::ready ? SourceWords::none() : SourceWords::waiting();
    co_return SourceWords::ready(wordsForEditor(found->second));
}

// MARK: Looks and fonts

runtime::Task<YDAutoEdits::EditorLooksSetup> AccountDefaultLook::looks()
{
    co_return YDAutoEdits::EditorLooksSetup{.looks = {}, .groupName = hostWords("new edits")};
}

bool AccountDefaultLook::save(const YDVideoEditModel::CaptionLook&, const QString&)
{
    return false;
}

bool AccountDefaultLook::makeDefault(const YDVideoEditModel::CaptionLook& look)
{
    // Read once, before the work starts: the settings store is built for the account that made the
    // choice, even if another one signs in during the save.
    const std::optional<QUuid> account = library->account;
    if (!account)
        return false;
    PelloraAPIContract::Components::Schemas::CaptionLook schema;
    try {
        // Converted before the task is spawned, so a look that cannot be expressed is refused at
        // once with false and not later through `failed`.
        schema = PelloraCore::CaptionLookBridge::schema(look);
    } catch (...) {
        return false;
    }
    // Not tied to the editor: the save runs to its end even if the editor closes.
    runtime::spawnOnMain([library = library, failed = failed, account, schema]() -> runtime::Task<void> {
        try {
            co_await library->withLibrary(account, [account, schema](const Store& store) {
                return onStore(AppSync::PelloraSettingsStore(store.database(), *account),
                               [schema](const AppSync::PelloraSettingsStore& settings) {
                                   return settings.setDefaultCaptionLook(schema);
                               });
            });
            // Reached only after the write has succeeded, so the requested pass has the new
            // default to work with.
            library->requestPass();
        } catch (...) {
            const APIFailure failure = LibrarySync::editFailure(std::current_exception());
            if (failed)
                failed(hostWords("Couldn’t make it the default look. ") + PelloraCore::message(failure));
        }
    });
    return true;
}

runtime::Task<QUuid> NoEditorFonts::importFont(QUrl)
{
    // The `co_return` after the throw is never reached; it is there to make the body a coroutine.
    throw YDAutoEdits::EditorFontFailure(hostWords("Tovo AI captions use their own fonts."));
    co_return QUuid();
}

// MARK: Emphasis

runtime::Task<EmphasisResult> LiveEmphasis::emphasis(std::vector<YDVideoEditModel::EmphasisWord> words,
                                                     std::function<void(bool)> progress)
{
    // Without a sent copy no batch is started, and the result is an offline failure with no marks.
    if (!co_await sendCopy(editId))
        co_return EmphasisResult{.kind = EmphasisResult::Kind::failed, .marks = {}, .failure = APIFailure::offline()};
    // Captures copies of the edit id and the client, not `this`, so the batches do not lean on
    // this object's lifetime.
    auto fetch = [editId = editId, captions = captions](std::vector<YDVideoEditModel::EmphasisWord> batch)
        -> runtime::Task<std::vector<YDVideoEditModel::EmphasisMark>> {
        namespace Schemas = PelloraAPIContract::Components::Schemas;
        std::vector<Schemas::EmphasisWord> wire;
        wire.reserve(batch.size());
        for (const auto& word : batch) {
            Schemas::EmphasisWord out;
            out.source = lowerUuidText(word.source);
            out.index = word.index;
            out.text = word.text;
            wire.push_back(std::move(out));
        }
        const auto answered = co_await captions->getCaptionEmphasis(editId, std::move(wire));
        std::vector<YDVideoEditModel::EmphasisMark> marks;
        for (const auto& mark : answered) {
            const QUuid source = QUuid::fromString(mark.source);
            // Text that is not a UUID parses to a null id, which belongs to no source; that mark
            // is skipped and the rest of the batch is kept.
            if (source.isNull())
                continue;
            // A mark without emphasis is still passed on, since it may carry an emoji or say that
            // the word has none.
            marks.push_back({.source = source,
                             .index = static_cast<int>(mark.index),
                             .emphasis = mark.emphasis ? std::optional(YDVideoEditModel::WordEmphasis::key) : std::nullopt,
                             .emoji = mark.emoji});
        }
        co_return marks;
    };
    co_return co_await YDAutoEdits::EmphasisBatches::run(std::move(words), std::move(progress), std::move(fetch));
}

LiveEmphasis::SendCopy LiveEmphasis::libraryCopyCheck(std::shared_ptr<LibrarySync> library)
{
    // The closure shares ownership of the library, so the check can run for as long as someone
    // holds it.
    return [library](QString editId) { return library->waitForEditCopy(std::move(editId), sourcesLibraryWait); };
}

} // namespace Pellora

#pragma once
// What the editor host asks of the application when it opens an edit: the sources of
// its clips with their words, the caption looks it offers, imported fonts, and caption
// emphasis. The application answers each with an adapter over its library and service.
//
//   auto sources = co_await catalog->sources(ids, project);
//   SourceWords later = co_await catalog->words(id);   // ready, waiting or none
//
// Main thread; the asynchronous operations suspend there. Only `importFont` throws.

#include "YDAutoEdits/host/EmphasisBatches.h"
#include "YDVideoEditor/host/EditorHostTypes.h"
#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/EditorSource.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace YDAutoEdits {

// The words of one source: there, still to come, or none at all.
struct SourceWords {
    enum class Kind { ready, waiting, none };
    Kind kind = Kind::waiting;
    std::vector<YDVideoEditModel::EditWord> words; // ready

    static SourceWords ready(std::vector<YDVideoEditModel::EditWord> words) { return {Kind::ready, std::move(words)}; }
    static SourceWords waiting() { return {Kind::waiting, {}}; }
    static SourceWords none() { return {Kind::none, {}}; }
    bool operator==(const SourceWords&) const = default;
};

class EditorSourceCatalog {
public:
    virtual ~EditorSourceCatalog() = default;
    // One source per distinct id, in the order of first appearance; never fails.
    virtual runtime::Task<std::vector<YDVideoEditModel::EditorSource>>
    sources(std::vector<QUuid> ids, std::optional<YDVideoEditModel::EditProject> project) = 0;
    virtual runtime::Task<SourceWords> words(QUuid source) = 0;
};

struct EditorLooksSetup {
    std::vector<YDVideoEditor::SavedCaptionLook> looks;
    std::optional<QString> groupName;
    bool operator==(const EditorLooksSetup&) const = default;
};

class EditorLooks {
public:
    virtual ~EditorLooks() = default;
    virtual runtime::Task<EditorLooksSetup> looks() = 0;
    // False: not saved (the host says so).
    virtual bool save(const YDVideoEditModel::CaptionLook& look, const QString& name) = 0;
    virtual bool makeDefault(const YDVideoEditModel::CaptionLook& look) = 0;
};

// Why a font was not imported, in words for the user.
struct EditorFontFailure : std::runtime_error {
    explicit EditorFontFailure(const QString& message) : std::runtime_error(message.toStdString()), message(message) {}
    QString message;
};

class EditorFonts {
public:
    virtual ~EditorFonts() = default;
    virtual std::vector<YDVideoEditor::ImportedCaptionFont> fonts() const = 0;
    // The imported font's id; throws EditorFontFailure.
    virtual runtime::Task<QUuid> importFont(QUrl file) = 0;
};

class EmphasisProviding {
public:
    virtual ~EmphasisProviding() = default;
    // `progress` is told true when the service work starts. Never throws.
    virtual runtime::Task<EmphasisResult> emphasis(std::vector<YDVideoEditModel::EmphasisWord> words,
                                                   std::function<void(bool)> progress) = 0;
};

} // namespace YDAutoEdits

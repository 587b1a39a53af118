/*
 * Stores an edited script through the library and reports over two channels: the state tells
 * whether a save runs, the notices carry texts for the user. `save` first settles the cases that
 * need no library call, then starts a task that either closes the sheet or frees Save again with a
 * notice. `displayScript` stands apart from this and only strips labels for showing.
 */
#include "Pellora/scripts/ScriptEditorViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace Pellora {

std::shared_ptr<ScriptEditorViewModel> ScriptEditorViewModel::create(const LibraryClientProtocol::Project& video,
                                                                     std::shared_ptr<LibraryClientProtocol> library,
                                                                     std::shared_ptr<ScriptEditorRouting> router)
{
    // `std::make_shared` can't reach the private constructor. The model has to live in a
    // shared_ptr, because `save` relies on `weak_from_this`.
    return std::shared_ptr<ScriptEditorViewModel>(new ScriptEditorViewModel(video, std::move(library), std::move(router)));
}

ScriptEditorViewModel::ScriptEditorViewModel(const LibraryClientProtocol::Project& video,
                                             std::shared_ptr<LibraryClientProtocol> library,
                                             std::shared_ptr<ScriptEditorRouting> router)
    : script(video.script.value_or(QString())), projectId(video.id), library_(std::move(library)), router_(std::move(router))
{
}

void ScriptEditorViewModel::save(const QString& text)
{
    if (state().isSaving)
        return;
    const QString trimmed = text.trimmed();
    // `script` keeps its opening value, so pressing Save again after a failure still reaches the
    // library. Cleared text trims to "" and is stored as such, unless the script was empty
    // already.
    if (trimmed == script) {
        router_->close();
        return;
    }
    // Exactly 20,000 units still pass. A character outside the basic plane, such as most emoji,
    // counts as two.
    if (trimmed.size() > maximumLength) {
        noticeSubject_.send(QCoreApplication::translate("ScriptEditorViewModel",
                                                        "A script can be up to %1 characters. Shorten it to save.")
                                .arg(QLocale().toString(maximumLength)));
        return;
    }
    // Set before the task starts, so a second press already meets the guard at the top.
    state_.send(State{.isSaving = true});
    std::weak_ptr<ScriptEditorViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, library = library_, id = projectId, trimmed]() -> runtime::Task<void> {
        std::exception_ptr error;
        try {
            co_await library->setScript(id, trimmed);
        } catch (...) {
            error = std::current_exception();
        }
        // Locked only after the wait, so a running save doesn't keep the model of a closed editor
        // alive.
        auto self = weak.lock();
        if (!self)
            co_return;
        if (!error) {
            // isSaving stays on: the sheet is going away.
            self->router_->close();
            co_return;
        }
        self->state_.send(State{.isSaving = false});
        self->noticeSubject_.send(PelloraCore::message(RUZadedaDUR::APIFailure::from(error)));
    });
}

QString displayScript(const QString& script)
{
    // "  CTA 2: Follow" becomes "Follow", while "HOOKED: x" stays, as only blanks and digits may
    // stand before the colon. Line breaks aren't matched, so a line holding just "HOOK:" remains
    // as an empty line.
    static const QRegularExpression labels(QStringLiteral("^[ \\t]*(?:HOOK|CTA)[ \\t]*\\d*:[ \\t]*"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::MultilineOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString shown = script;
    return shown.replace(labels, QString());
}

} // namespace Pellora

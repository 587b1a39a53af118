/*
 * Builds alert values and shows nothing itself. Two base builders, one with a text field and one
 * with a destructive button, set the layout: the confirming action first, the shared cancel action
 * last. The folder and upload prompts call these and supply or replace texts. The callbacks are
 * copied into the action handlers, so they must stay callable for as long as the alert or a copy
 * of it exists.
 */
#include "Pellora/facts/PromptAlerts.h"

#include "PelloraUI/haptics/PelloraHaptics.h"

#include <QCoreApplication>

namespace Pellora::PromptAlerts {

using YDPresentationUI::YDAlert;

namespace {

// A text with no translation comes back as the English source, which serves as the key.
QString promptText(const char* text) { return QCoreApplication::translate("PromptAlerts", text); }

// Shared by both base builders, so every prompt made from them has the same cancel title and
// identifier. The empty handler makes cancelling leave the caller's callback uncalled.
YDAlert::Action cancelAction()
{
    return YDAlert::Action{.title = promptText("Cancel"),
                           .role = YDAlert::Role::cancel,
                           .accessibilityIdentifier = QStringLiteral("prompt.cancel"),
                           .handler = YDAlert::Action::Run{[] {}}};
}

} // namespace

// The returned alert has a field and its confirming action in front. newFolder() here and
// folderName() in Prompts.cpp change those parts afterwards, so keep both when editing this.
YDAlert name(QString title, QString text, std::function<void(QString)> submit)
{
    YDAlert alert;
    alert.title = std::move(title);
    alert.field = YDAlert::Field{.text = std::move(text),
                                 .placeholder = promptText("Name"),
                                 .autocapitalization = ui::TextAutocapitalization::sentences,
                                 .selectsText = false};
    // A Submit handler receives the field's text, unlike the argument-free Run handler. The text
    // is passed on without trimming, so judging a blank name is left to the callback.
    alert.actions = {
        YDAlert::Action{.title = promptText("Save"),
                        .role = YDAlert::Role::primary,
                        .accessibilityIdentifier = QStringLiteral("prompt.name.confirm"),
                        .handler = YDAlert::Action::Submit{[submit](const QString& typed) { submit(typed); }}},
        cancelAction(),
    };
    alert.accessibilityIdentifier = QStringLiteral("prompt.name");
    return alert;
}

YDAlert confirm(QString title, std::optional<QString> message, QString action, std::function<void()> run)
{
    YDAlert alert;
    alert.title = std::move(title);
    alert.message = std::move(message);
    alert.actions = {
        YDAlert::Action{.title = std::move(action),
                        .role = YDAlert::Role::destructive,
                        .accessibilityIdentifier = QStringLiteral("prompt.confirm"),
                        .handler = YDAlert::Action::Run{[run] {
                            // The haptic comes first so that it is requested even if run() throws
                            // or takes long.
                            PelloraUI::PelloraHaptics::shared().play(PelloraUI::PelloraHaptic::warning);
                            run();
                        }}},
        cancelAction(),
    };
    alert.accessibilityIdentifier = QStringLiteral("prompt.confirm");
    return alert;
}

YDAlert newFolder(const QString& parentName, std::function<void(QString)> named)
{
    YDAlert alert = name(promptText("New folder"), QString(), std::move(named));
    // The key ends in a space, which separates it from the folder name; a translation has to keep
    // it.
    alert.message = promptText("In ") + parentName;
    // Only the title changes. The handler and the identifier "prompt.name.confirm" stay those of
    // the name prompt.
    alert.actions.front().title = promptText("Make");
    return alert;
}

YDAlert stopUpload(const QString& name, std::function<void()> stop)
{
    // The clip's name goes in through arg() after translation, so it never becomes part of the
    // lookup key.
    return confirm(promptText("Stop uploading “%1”?").arg(name),
                   promptText("The clip is removed. You can add it again from Photos or Files."), promptText("Stop Upload"),
                   std::move(stop));
}

YDAlert stopAllUploads(std::function<void()> stop)
{
    return confirm(promptText("Stop all uploads?"),
                   promptText("The clips still uploading are removed. You can add them again from Photos or Files."),
                   promptText("Stop All"), std::move(stop));
}

} // namespace Pellora::PromptAlerts

/*
 * Turns the shared dialogs into view controllers ready to present. Each controller function builds
 * an alert value, mostly through the Alerts namespace, and passes it to card(), which applies the
 * themed dialog style. The alerts in turn rest on the name and confirm builders of PromptAlerts,
 * so button order, identifiers and the warning haptic come from there. Only the one-button
 * explanation is assembled from scratch. Callbacks are moved down through these layers and end up
 * in the alert's action handlers.
 */
#include "Pellora/facts/Prompts.h"

#include "Pellora/facts/PromptAlerts.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/tokens/PelloraFolderWords.h"

#include <QCoreApplication>

namespace Pellora::Prompts {

using YDPresentationUI::YDAlert;

namespace {

// Uses the same translation context as PromptAlerts.cpp, so a text found in both files, such as
// "Make" or "New folder", needs only one translation.
QString promptText(const char* text) { return QCoreApplication::translate("PromptAlerts", text); }

// The single place where an alert meets the theme; a change of dialog style here reaches every
// controller below.
ui::ViewController* card(const Theme& theme, const YDAlert& alert)
{
    return PelloraUI::PelloraDialogStyle(theme).controller(alert);
}

// A folder name prompt: the shared name prompt with its own title, message, confirming
// title and initial text.
YDAlert folderName(QString title, std::optional<QString> message, QString text, bool selects, QString confirm,
                   std::function<void(QString)> submit)
{
    // The changes below depend on what name() returns: a field that is set, so it can be
    // dereferenced, and the confirming action at the front of the list. Reordering the actions
    // there would put the new title on the cancel button.
    YDAlert alert = PromptAlerts::name(std::move(title), std::move(text), std::move(submit));
    alert.message = std::move(message);
    // True makes the initial text selected, so typing replaces it; false leaves it in place for
    // editing.
    alert.field->selectsText = selects;
    alert.actions.front().title = std::move(confirm);
    return alert;
}

} // namespace

namespace Alerts {

YDAlert explain(QString title, QString message)
{
    YDAlert alert;
    alert.title = std::move(title);
    alert.message = std::move(message);
    // The only button has the cancel role and an empty handler, so the dialog just informs and
    // reports nothing back to the caller.
    alert.actions = {YDAlert::Action{.title = promptText("OK"),
                                     .role = YDAlert::Role::cancel,
                                     .accessibilityIdentifier = QStringLiteral("prompt.ok"),
                                     .handler = YDAlert::Action::Run{[] {}}}};
    alert.accessibilityIdentifier = QStringLiteral("prompt.explain");
    return alert;
}

YDAlert newFolder(const QString& locationName, std::function<void(QString)> made)
{
    // The field starts empty, so there is nothing to select. The location is appended to a key
    // that ends in a space.
    return folderName(promptText("New folder"), promptText("In ") + locationName, QString(), false, promptText("Make"),
                      std::move(made));
}

YDAlert newFolderForDrop(const QStringList& videoNames, std::function<void(QString)> made)
{
    // A suggested name fills the field and is selected, so the user can accept it at once or type
    // over it. The message is derived from the names of the dropped videos.
    return folderName(promptText("New folder"), PelloraUI::PelloraFolderWords::subtitle(videoNames),
                      PelloraUI::PelloraFolderWords::newFolderName(), true, promptText("Make"), std::move(made));
}

YDAlert renameFolder(QString currentName, std::function<void(QString)> renamed)
{
    // No message is set, and "Save" repeats the title name() already gives because folderName()
    // always overwrites it.
    return folderName(promptText("Rename Folder"), std::nullopt, std::move(currentName), false, promptText("Save"),
                      std::move(renamed));
}

YDAlert stopAllUploads(std::function<void()> stop)
{
    // The wording matches PromptAlerts::stopAllUploads(), which builds its own copy; change the
    // two together to keep the dialogs alike.
    return PromptAlerts::confirm(promptText("Stop all uploads?"),
                                 promptText("The clips still uploading are removed. You can add them again from Photos or Files."),
                                 promptText("Stop All"), std::move(stop));
}

YDAlert signOut(std::function<void()> signOut)
{
    return PromptAlerts::confirm(promptText("Sign out of Tovo AI?"),
                                 promptText("Your videos stay with your account. Sign in with Apple again to get back to them."),
                                 promptText("Sign Out"), std::move(signOut));
}

YDAlert deleteAccount(std::function<void()> proceed, bool losesUnsaved)
{
    // The button says "Continue" because the message promises a further step that lists what is
    // deleted. The callback should therefore lead to that step and not delete straight away.
    QString message = promptText("Your videos and footage will be gone for good. You see everything that is "
                                 "deleted before you confirm.");
    // The warning is a separate translated sentence, joined by a space added here, so neither
    // translation has to carry the separator. Without unsaved changes the message ends after the
    // first part.
    if (losesUnsaved)
        message += QLatin1Char(' ') + promptText("Changes you haven’t saved in the editor go with your account.");
    return PromptAlerts::confirm(promptText("Delete your account?"), message, promptText("Continue"), std::move(proceed));
}

} // namespace Alerts

ui::ViewController* explain(const Theme& theme, QString title, QString message)
{
    return card(theme, Alerts::explain(std::move(title), std::move(message)));
}

ui::ViewController* newFolder(const Theme& theme, const QString& locationName, std::function<void(QString)> made)
{
    return card(theme, Alerts::newFolder(locationName, std::move(made)));
}

ui::ViewController* newFolderForDrop(const Theme& theme, const QStringList& videoNames, std::function<void(QString)> made)
{
    return card(theme, Alerts::newFolderForDrop(videoNames, std::move(made)));
}

ui::ViewController* renameFolder(const Theme& theme, QString currentName, std::function<void(QString)> renamed)
{
    return card(theme, Alerts::renameFolder(std::move(currentName), std::move(renamed)));
}

ui::ViewController* stopUpload(const Theme& theme, const QString& clipName, std::function<void()> stop)
{
    // Takes its alert directly from PromptAlerts, since the Alerts namespace has no counterpart
    // for a single upload.
    return card(theme, PromptAlerts::stopUpload(clipName, std::move(stop)));
}

ui::ViewController* stopAllUploads(const Theme& theme, std::function<void()> stop)
{
    return card(theme, Alerts::stopAllUploads(std::move(stop)));
}

ui::ViewController* signOut(const Theme& theme, std::function<void()> signOut)
{
    // The parameter hides the function of the same name, and the Alerts qualifier selects the
    // builder.
    return card(theme, Alerts::signOut(std::move(signOut)));
}

ui::ViewController* deleteAccount(const Theme& theme, std::function<void()> proceed, bool losesUnsaved)
{
    // Passes on both the callback and the flag; the flag affects only the message, not what the
    // button runs.
    return card(theme, Alerts::deleteAccount(std::move(proceed), losesUnsaved));
}

} // namespace Pellora::Prompts

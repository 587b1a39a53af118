#pragma once
// The small dialogs several screens share: an explanation with one button, the folder
// name prompts, and the confirmations before stopping uploads, signing out and deleting
// the account. Each builds the alert with its fixed texts, actions and identifiers
// ("prompt.explain", "prompt.ok", "prompt.name", "prompt.name.confirm",
// "prompt.confirm", "prompt.cancel") and gives the card controller in the kit's dialog
// style; the caller presents it over its own screen, animated.
//
//   screen->present(Prompts::renameFolder(theme, folder.name, [=](QString name) { rename(name); }), true);
//
// Main thread; the handlers run there, after the card has closed. A name prompt hands
// its closure the field's text as typed; a confirming button plays the warning haptic
// before its closure; "Cancel" and "OK" run nothing of their own.

#include "YDPresentationUI/YDAlert.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QStringList>

#include <functional>

namespace Pellora::Prompts {

using Theme = YDDesignSystem::ComponentTheme;

ui::ViewController* explain(const Theme& theme, QString title, QString message);
// "New folder", "In <location>"; "Make" submits the name.
ui::ViewController* newFolder(const Theme& theme, const QString& locationName, std::function<void(QString)> made);
// "New folder" with the drop's names as its message and "New folder" selected in the field.
ui::ViewController* newFolderForDrop(const Theme& theme, const QStringList& videoNames, std::function<void(QString)> made);
// "Rename Folder", the current name in the field (not selected); "Save" submits.
ui::ViewController* renameFolder(const Theme& theme, QString currentName, std::function<void(QString)> renamed);
ui::ViewController* stopUpload(const Theme& theme, const QString& clipName, std::function<void()> stop);
ui::ViewController* stopAllUploads(const Theme& theme, std::function<void()> stop);
ui::ViewController* signOut(const Theme& theme, std::function<void()> signOut);
// `losesUnsaved`: an open editor holds unsaved changes, which go with the account.
ui::ViewController* deleteAccount(const Theme& theme, std::function<void()> proceed, bool losesUnsaved = false);

// The alerts the controllers above show.
namespace Alerts {
YDPresentationUI::YDAlert explain(QString title, QString message);
YDPresentationUI::YDAlert newFolder(const QString& locationName, std::function<void(QString)> made);
YDPresentationUI::YDAlert newFolderForDrop(const QStringList& videoNames, std::function<void(QString)> made);
YDPresentationUI::YDAlert renameFolder(QString currentName, std::function<void(QString)> renamed);
YDPresentationUI::YDAlert stopAllUploads(std::function<void()> stop);
YDPresentationUI::YDAlert signOut(std::function<void()> signOut);
YDPresentationUI::YDAlert deleteAccount(std::function<void()> proceed, bool losesUnsaved = false);
} // namespace Alerts

} // namespace Pellora::Prompts

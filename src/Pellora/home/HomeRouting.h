#pragma once
// The home screen's arrangement, the identifiers of its collection's items (also the
// in-process payload of every drag that starts on it) and what its model asks of the
// screen around it: pushing folder screens and pages, the prompts, the sheets.
//
// Main thread only; every completion runs on the main thread, and only when the user
// confirms.

#include "Pellora/home/main/MovedToFolder.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Pellora {

// `stack` for the container's bar chrome, `sidebar` beside the desktop's sidebar.
enum class HomeLayout { stack, sidebar };

struct HomeItem {
    enum class Kind { folder, video, continueEditing, library };
    Kind kind = Kind::video;
    QString id; // the folder's or the video's; empty for the other two

    static HomeItem folder(QString id) { return {Kind::folder, std::move(id)}; }
    static HomeItem video(QString id) { return {Kind::video, std::move(id)}; }
    static HomeItem continueEditing() { return {Kind::continueEditing, {}}; }
    static HomeItem library() { return {Kind::library, {}}; }
    bool operator==(const HomeItem&) const = default;
};

inline size_t qHash(const HomeItem& item, size_t seed = 0) { return qHashMulti(seed, int(item.kind), item.id); }

// A video's identifier among the home collection's items.
inline QString homeVideoItemId(const QString& videoId) { return QStringLiteral("video:") + videoId; }

// The home collection's sections, in display order.
enum class HomeSection { continueEditing, folders, videos, library };

namespace HomeSections {
inline QString toRaw(HomeSection section)
{
    switch (section) {
    case HomeSection::continueEditing:
        return QStringLiteral("continueEditing");
    case HomeSection::folders:
        return QStringLiteral("folders");
    case HomeSection::videos:
        return QStringLiteral("videos");
    case HomeSection::library:
        return QStringLiteral("library");
    }
    return {};
}
inline std::optional<HomeSection> fromRaw(const QString& raw)
{
    for (HomeSection section : {HomeSection::continueEditing, HomeSection::folders, HomeSection::videos, HomeSection::library})
        if (toRaw(section) == raw)
            return section;
    return std::nullopt;
}
} // namespace HomeSections

class HomeRouting {
public:
    virtual ~HomeRouting() = default;

    virtual void openFolder(const QString& folderId) = 0;
    // Takes this screen out of its navigation stack (a folder that is gone).
    virtual void leave() = 0;
    // The name prompt: "Save" hands the field's text to `completion`, "Cancel" nothing.
    virtual void askName(QString title, QString current, std::function<void(QString)> completion) = 0;
    // A dialog whose destructive action runs `action`; "Cancel" does nothing.
    virtual void confirm(QString title, QString message, QString actionTitle, std::function<void()> action) = 0;
    virtual void openEdit(const QString& editId) = 0;
    virtual void openLibrary() = 0;
    // Pops back to the video's page when the stack holds it, else pushes a new page.
    virtual void openVideo(const QString& videoId) = 0;
    virtual void makeVideo(const std::optional<QString>& folderId) = 0;
    // The folder prompts, each answering the name the user confirmed.
    virtual void renameFolder(QString currentName, std::function<void(QString)> completion) = 0;
    virtual void newFolder(QString locationName, std::function<void(QString)> completion) = 0;
    virtual void newFolderForDrop(QStringList videoNames, std::function<void(QString)> completion) = 0;
    // The move-to-folder sheet; `moved` gets the move it made.
    virtual void moveToFolder(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved) = 0;
};

} // namespace Pellora

#pragma once
// Where code may be loaded from: a regular file in a folder beside the program that nobody
// but its owner could have put there (the folder, the file and, for a link, the file it
// names and that file's folder). The application's plug-ins are read only through this.
//
//   const files::OwnedFileCheck check = files::checkOwnedFile(files::plugInsFolder(), name);
//   if (check.refusal) log(check.path, ...); else QPluginLoader(check.target) ...
//
// Any thread; reads file metadata only.

#include <QString>

#include <optional>

namespace files {

struct OwnedFileCheck {
    enum class Refusal { noFolder, missing, notAFile, writableByOthers };
    // Unset: the file may be loaded from `target`.
    std::optional<Refusal> refusal;
    // The file looked for in the folder; for `writableByOthers`, what others may write.
    QString path;
    // The file to load, links followed.
    QString target;
};

OwnedFileCheck checkOwnedFile(const QString& folder, const QString& fileName);

// "PlugIns" beside the running program.
QString plugInsFolder();

} // namespace files

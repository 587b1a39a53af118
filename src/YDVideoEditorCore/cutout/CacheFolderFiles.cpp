#include "YDVideoEditorCore/cutout/CacheFolderFiles.h"

#include <QFile>

#include <system_error>

namespace YDVideoEditorCore {

std::vector<std::filesystem::directory_entry> regularFilesIn(const QString& folder, int most)
{
    namespace fs = std::filesystem;
    std::vector<fs::directory_entry> files;
    std::error_code error;
    fs::directory_iterator entries(fs::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return files;
    int looked = 0;
    for (auto it = fs::begin(entries); it != fs::end(entries) && looked < most; it.increment(error)) {
        if (error)
            break;
        ++looked;
        std::error_code statusError;
        if (it->symlink_status(statusError).type() == fs::file_type::regular)
            files.push_back(*it);
    }
    return files;
}

} // namespace YDVideoEditorCore

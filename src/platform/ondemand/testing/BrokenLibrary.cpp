/*
 * Writes half of a real library into a temporary folder and points LD_LIBRARY_PATH there around
 * one callback; each failure returns before the environment is touched.
 */
#include "platform/ondemand/testing/BrokenLibrary.h"

#include "platform/ondemand/LibrarySearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace ondemand::testing {

bool withCutShortLibrary(const std::string& soname, const std::function<void()>& use)
{
    const auto found = LibrarySearch::fromProcess().find(soname, {});
    if (!found)
        return false;
    QFile library(QString::fromStdString(*found));
    if (!library.open(QIODevice::ReadOnly))
        return false;
    const QByteArray whole = library.readAll();
    QTemporaryDir folder;
    QFile copy(QDir(folder.path()).filePath(QString::fromStdString(soname)));
    // Both halves round down alike: of 1001 bytes, exactly 500 must be written.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(whole.left(whole.size() / 2)) != whole.size() / 2)
        return false;
    // QFile buffers writes, so the copy is closed before `use` can read it by its path.
    copy.close();
    ::setenv("LD_LIBRARY_PATH", QFile::encodeName(folder.path()).constData(), 1);
    use();
    ::unsetenv("LD_LIBRARY_PATH");
    return true;
}

} // namespace ondemand::testing

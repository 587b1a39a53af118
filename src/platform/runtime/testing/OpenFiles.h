#pragma once
// How many of this process's descriptors are open on a file whose path holds `fragment`,
// deleted or not: a temporary file a library made and unlinked at once shows only here.
//
//   EXPECT_EQ(runtime::test::openFilesNamed("etilqs_"), 0); // SQLite's temporary files
//   EXPECT_EQ(runtime::test::openFilesOn(path), 0);          // that very file, by its real path

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace runtime::test {

// How many descriptors point at a target that `matches`.
template <typename Matches>
int openFilesWhere(Matches matches)
{
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(descriptors)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
        if (size > 0 && matches(std::string_view(target, static_cast<std::size_t>(size))))
            ++count;
    }
    ::closedir(descriptors);
    return count;
}

inline int openFilesNamed(std::string_view fragment)
{
    return openFilesWhere([fragment](std::string_view target) { return target.find(fragment) != std::string_view::npos; });
}

// The descriptors open on the file at `path` (through any link to it); none for a path
// that names no file.
inline int openFilesOn(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return 0;
    const std::string wanted(real);
    ::free(real);
    return openFilesWhere([&wanted](std::string_view target) { return target == wanted; });
}

} // namespace runtime::test

#pragma once
// How many of this process's descriptors are open on a file whose path holds `fragment`,
// deleted or not: a temporary file a library made and unlinked at once shows only here.
//
//   EXPECT_EQ(runtime::test::openFilesNamed("etilqs_"), 0); // SQLite's temporary files

#include <dirent.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace runtime::test {

inline int openFilesNamed(std::string_view fragment)
{
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(descriptors)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
        if (size > 0 && std::string_view(target, static_cast<std::size_t>(size)).find(fragment) != std::string_view::npos)
            ++count;
    }
    ::closedir(descriptors);
    return count;
}

} // namespace runtime::test

#pragma once
// Where the dynamic loader finds a shared object it is asked for by soname, found here
// the same way without loading anything: a name with a slash is a path; otherwise, in
// order, the asking object's DT_RPATH (when it has no DT_RUNPATH), LD_LIBRARY_PATH (not in
// a set-user-id process), the asking object's DT_RUNPATH ("$ORIGIN" standing for its
// folder), the loader's cache (/etc/ld.so.cache, whose entries for this processor without
// a hardware-capability variant count) and the system's folders. The first regular file
// of that name is the one.
//
//   const auto places = ondemand::LibrarySearch::fromProcess();
//   if (auto path = places.find("libavcodec.so.59", {})) ...
//
// The cache is outside input: `readLoaderCache` bounds every count and offset, and gives
// nothing for a file it cannot read. Any thread once made; no state besides what it read.

#include <cstdint>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondemand {

// The cache's soname-to-path entries for x86-64, the first of each soname kept.
std::unordered_map<std::string, std::string> readLoaderCache(std::string_view bytes);

struct LibrarySearch {
    std::vector<std::string> libraryPath;
    std::unordered_map<std::string, std::string> cache;
    std::vector<std::string> systemFolders;

    // The process's: its LD_LIBRARY_PATH, the loader's cache and Debian's folders.
    static LibrarySearch fromProcess();

    // Who asks for an object: its run paths and its own folder.
    struct Asker {
        std::vector<std::string> runPaths;
        bool oldRunPath = false;
        std::string folder;
    };
    std::optional<std::string> find(const std::string& soname, const Asker& asker) const;
};

} // namespace ondemand

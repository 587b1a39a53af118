/*
 * Turns a soname into the path of a regular file by testing candidate paths in a fixed order.
 * fromProcess gathers what the search needs once: the split path list, the parsed loader cache and
 * a fixed list of system folders. find then only reads those members, but it asks the file system
 * about candidates on each call, so its answers follow files that come and go. The cache takes two
 * steps, wholeFile loading the bytes and readLoaderCache parsing them, and a failure in either
 * leaves fewer entries or none, so the search goes on without them.
 */
#include "platform/ondemand/LibrarySearch.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace ondemand {

namespace {

constexpr std::string_view newCacheMagic = "glibc-ld.so.cache1.1";
constexpr std::string_view oldCacheMagic = "ld.so-1.7.0";
// The cache's flags of an entry for this processor: an ELF object of the C library's
// kind, for x86-64.
constexpr std::int32_t typeMask = 0x00ff;
constexpr std::int32_t elfLibc6 = 0x0003;
constexpr std::int32_t requiredMask = 0xff00;
constexpr std::int32_t x8664Lib64 = 0x0300;
constexpr std::size_t maxCacheBytes = 16u << 20;
constexpr std::size_t maxPathBytes = 4096;

// Copies a value out of the bytes with memcpy, since an offset taken from the file need not be
// aligned for T. T must be trivially copyable.
template <typename T>
bool readAt(std::string_view bytes, std::size_t offset, T* into)
{
    // The size is compared with what remains after the offset, because offset + sizeof(T) could
    // wrap around for a huge offset and pass.
    if (offset > bytes.size() || sizeof(T) > bytes.size() - offset)
        return false;
    std::memcpy(into, bytes.data() + offset, sizeof(T));
    return true;
}

// The text at `offset`, ending at its NUL; none past the bytes or when too long.
std::optional<std::string> textAt(std::string_view bytes, std::size_t offset)
{
    if (offset >= bytes.size())
        return std::nullopt;
    // One byte more than the longest text is taken so that its NUL still fits: a text of 4096
    // bytes is accepted, one of 4097 is not.
    const std::string_view rest = bytes.substr(offset, maxPathBytes + 1);
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos || end == 0)
        return std::nullopt;
    return std::string(rest.substr(0, end));
}

bool isRegularFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name; // the current folder, as an empty entry of a path list means
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A run path's folder with "$ORIGIN" (or "${ORIGIN}") replaced by the asker's folder;
// none for another token the loader would expand ($LIB, $PLATFORM), which is not followed.
std::optional<std::string> expanded(const std::string& entry, const std::string& origin)
{
    std::string folder;
    for (std::size_t at = 0; at < entry.size();) {
        if (entry[at] != '$') {
            folder += entry[at++];
            continue;
        }
        // compare clamps its length to what is left of the entry, so a '$' near the end is no
        // overrun. With origin "/opt/app", "$ORIGIN/../lib" becomes "/opt/app/../lib"; the dots
        // stay for the file system to resolve.
        if (entry.compare(at, 9, "${ORIGIN}") == 0) {
            folder += origin;
            at += 9;
        } else if (entry.compare(at, 7, "$ORIGIN") == 0) {
            folder += origin;
            at += 7;
        } else {
            return std::nullopt;
        }
    }
    return folder;
}

std::vector<std::string> splitPathList(const char* list)
{
    std::vector<std::string> folders;
    if (!list)
        return folders;
    std::string rest = list;
    std::size_t from = 0;
    // The bound is inclusive so that an empty last entry is kept: "a::b" gives "a", "" and "b",
    // and "a:" gives "a" and "". After the last entry, from is size + 1, which ends the loop.
    while (from <= rest.size()) {
        const std::size_t end = std::min(rest.find_first_of(":;", from), rest.size());
        folders.push_back(rest.substr(from, end - from));
        from = end + 1;
    }
    return folders;
}

std::string wholeFile(const char* path)
{
    std::string bytes;
    // O_NONBLOCK keeps the open from waiting if the path is a FIFO; the file's type is only
    // checked afterwards, on the descriptor itself.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && std::uint64_t(status.st_size) <= maxCacheBytes) {
        bytes.resize(std::size_t(status.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t read = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (read <= 0)
                break;
            got += std::size_t(read);
        }
        // A file that shrank after fstat gives fewer bytes than its size said; the unread
        // zero-filled tail is cut off.
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

} // namespace

std::unordered_map<std::string, std::string> readLoaderCache(std::string_view bytes)
{
    std::unordered_map<std::string, std::string> entries;
    if (bytes.size() > maxCacheBytes)
        return entries;
    // An old cache carries the new one after its own entries.
    std::size_t start = 0;
    if (bytes.substr(0, oldCacheMagic.size()) == oldCacheMagic) {
        std::uint32_t oldCount = 0;
        // Bounding the count by the size also keeps the multiplication below from overflowing.
        if (!readAt(bytes, 12, &oldCount) || oldCount > bytes.size() / 12)
            return entries;
        // Rounds the end of the old entries up to a multiple of 8: 3 entries end at 16 + 36 = 52,
        // so the new cache is looked for at 56.
        start = (16 + std::size_t(oldCount) * 12 + 7) & ~std::size_t(7);
    }
    // The start is checked first because substr throws when it lies past the end.
    if (start > bytes.size() || bytes.substr(start, newCacheMagic.size()) != newCacheMagic)
        return entries;
    const std::string_view cache = bytes.substr(start);
    std::uint32_t count = 0;
    if (!readAt(cache, 20, &count))
        return entries;
    constexpr std::size_t headerBytes = 48;
    constexpr std::size_t entryBytes = 24;
    // The min keeps the subtraction from wrapping when the cache is shorter than its header; the
    // room is then 0 and only a count of 0 passes. This also bounds the reserve below.
    if (count > (cache.size() - std::min(cache.size(), headerBytes)) / entryBytes)
        return entries;
    entries.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t at = headerBytes + index * entryBytes;
        std::int32_t flags = 0;
        std::uint32_t key = 0;
        std::uint32_t value = 0;
        std::uint64_t hardware = 0;
        if (!readAt(cache, at, &flags) || !readAt(cache, at + 4, &key) || !readAt(cache, at + 8, &value)
            || !readAt(cache, at + 16, &hardware))
            return {};
        // A variant for some processors' extensions needs their check first: the plain
        // entry of the same soname is the one taken.
        if ((flags & typeMask) != elfLibc6 || (flags & requiredMask) != x8664Lib64 || hardware != 0)
            continue;
        // Both offsets count from the start of the new cache, not of the whole file.
        auto soname = textAt(cache, key);
        auto path = textAt(cache, value);
        if (soname && path && path->front() == '/')
            entries.emplace(std::move(*soname), std::move(*path));
    }
    return entries;
}

LibrarySearch LibrarySearch::fromProcess()
{
    LibrarySearch search;
    // The loader ignores the variable in a process started with more rights than its user.
    if (::getauxval(AT_SECURE) == 0)
        search.libraryPath = splitPathList(std::getenv("LD_LIBRARY_PATH"));
    search.cache = readLoaderCache(wholeFile("/etc/ld.so.cache"));
    search.systemFolders = {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib", "/usr/lib"};
    return search;
}

std::optional<std::string> LibrarySearch::find(const std::string& soname, const Asker& asker) const
{
    if (soname.empty())
        return std::nullopt;
    if (soname.find('/') != std::string::npos)
        return isRegularFile(soname) ? std::optional<std::string>(soname) : std::nullopt;
    const auto inFolders = [&](const std::vector<std::string>& folders, bool expand) -> std::optional<std::string> {
        for (const std::string& entry : folders) {
            const auto folder = expand ? expanded(entry, asker.folder) : std::optional<std::string>(entry);
            if (!folder)
                continue;
            if (const std::string path = joined(*folder, soname); isRegularFile(path))
                return path;
        }
        return std::nullopt;
    };
    if (asker.oldRunPath)
        if (auto found = inFolders(asker.runPaths, true))
            return found;
    if (auto found = inFolders(libraryPath, false))
        return found;
    if (!asker.oldRunPath)
        if (auto found = inFolders(asker.runPaths, true))
            return found;
    // An entry whose file is gone is passed over, and the system folders still get their turn.
    if (const auto cached = cache.find(soname); cached != cache.end() && isRegularFile(cached->second))
        return cached->second;
    return inFolders(systemFolders, false);
}

} // namespace ondemand

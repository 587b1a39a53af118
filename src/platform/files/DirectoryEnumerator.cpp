#include "platform/files/DirectoryEnumerator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace files {

namespace {

int openFolderAt(int parent, const char* name)
{
    int descriptor;
    do {
        descriptor = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// The smallest `limit` names of the folder in byte order, hidden names left out. False
// when the folder cannot be read.
bool readNames(int descriptor, std::int64_t limit, std::vector<std::string>& names)
{
    const int own = ::dup(descriptor);
    if (own < 0)
        return false;
    DIR* folder = ::fdopendir(own);
    if (!folder) {
        ::close(own);
        return false;
    }
    // A max-heap keeps the smallest names seen so far.
    std::priority_queue<std::string> kept;
    errno = 0;
    bool failed = false;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            failed = errno != 0;
            break;
        }
        if (entry->d_name[0] == '.')
            continue;
        if (limit <= 0)
            continue;
        if (std::int64_t(kept.size()) < limit) {
            kept.emplace(entry->d_name);
        } else if (std::strcmp(entry->d_name, kept.top().c_str()) < 0) {
            kept.pop();
            kept.emplace(entry->d_name);
        }
    }
    ::closedir(folder);
    names.resize(kept.size());
    for (auto index = names.size(); index > 0; --index) {
        names[index - 1] = kept.top();
        kept.pop();
    }
    return !failed;
}

// Whether what is in the folder can be looked at: a folder that may be read but not
// searched (mode 0600, say) lists its names, and then the status of every one of them is
// refused. Such a folder is no more open than one that cannot be read at all.
bool enters(int descriptor, const std::vector<std::string>& names)
{
    if (names.empty())
        return true;
    struct stat status {};
    return ::fstatat(descriptor, names.front().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != EACCES;
}

} // namespace

struct DirectoryEnumerator::State {
    struct Level {
        int descriptor = -1;
        QString path;
        QByteArray nativePath;
        std::vector<std::string> names;
        std::size_t nextName = 0;
    };

    Options options;
    std::vector<Level> levels;
    std::int64_t produced = 0;
    int unreadable = 0;
    // The last produced folder, entered on the next call unless skipped.
    std::optional<std::string> pendingFolder;

    ~State()
    {
        for (const Level& level : levels)
            ::close(level.descriptor);
    }

    bool push(int descriptor, QString path, QByteArray nativePath)
    {
        Level level{.descriptor = descriptor, .path = std::move(path), .nativePath = std::move(nativePath), .names = {},
                    .nextName = 0};
        if (!readNames(descriptor, options.maxEntries - produced, level.names) || !enters(descriptor, level.names)) {
            ::close(descriptor);
            return false;
        }
        levels.push_back(std::move(level));
        return true;
    }
};

DirectoryEnumerator::DirectoryEnumerator(std::unique_ptr<State> state) : state_(std::move(state)) {}
DirectoryEnumerator::DirectoryEnumerator(DirectoryEnumerator&&) noexcept = default;
DirectoryEnumerator& DirectoryEnumerator::operator=(DirectoryEnumerator&&) noexcept = default;
DirectoryEnumerator::~DirectoryEnumerator() = default;

std::optional<DirectoryEnumerator> DirectoryEnumerator::open(const QString& folder, Options options)
{
    if (folder.isEmpty())
        return std::nullopt;
    return open(QFile::encodeName(folder), options);
}

std::optional<DirectoryEnumerator> DirectoryEnumerator::open(const QByteArray& nativeFolder, Options options)
{
    if (nativeFolder.isEmpty())
        return std::nullopt;
    int descriptor;
    do {
        descriptor = ::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return std::nullopt;
    auto state = std::make_unique<State>();
    state->options = options;
    QByteArray root = nativeFolder;
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    if (!state->push(descriptor, QFile::decodeName(root), root))
        return std::nullopt;
    return DirectoryEnumerator(std::move(state));
}

std::optional<DirectoryEntry> DirectoryEnumerator::next()
{
    State& state = *state_;
    if (state.pendingFolder) {
        const std::string name = std::move(*state.pendingFolder);
        state.pendingFolder.reset();
        State::Level& parent = state.levels.back();
        const QString path = parent.path + QLatin1Char('/') + QFile::decodeName(name.c_str());
        const QByteArray nativePath = parent.nativePath + '/' + QByteArray(name.c_str());
        const int descriptor = int(state.levels.size()) < state.options.maxOpenLevels
                                   ? openFolderAt(parent.descriptor, name.c_str())
                                   : -1;
        if (descriptor < 0 || !state.push(descriptor, path, nativePath))
            ++state.unreadable;
    }
    while (!state.levels.empty()) {
        State::Level& level = state.levels.back();
        if (level.nextName == level.names.size() || state.produced >= state.options.maxEntries) {
            ::close(level.descriptor);
            state.levels.pop_back();
            if (state.produced >= state.options.maxEntries) {
                while (!state.levels.empty()) {
                    ::close(state.levels.back().descriptor);
                    state.levels.pop_back();
                }
            }
            continue;
        }
        const std::string& name = level.names[level.nextName++];
        DirectoryEntry entry;
        entry.path = level.path + QLatin1Char('/') + QFile::decodeName(name.c_str());
        entry.nativePath = level.nativePath + '/' + QByteArray(name.c_str());
        entry.level = int(state.levels.size());
        struct stat status {};
        if (::fstatat(level.descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(status.st_mode)) {
                entry.kind = DirectoryEntry::Kind::regularFile;
                entry.size = status.st_size;
            } else if (S_ISDIR(status.st_mode)) {
                entry.kind = DirectoryEntry::Kind::folder;
                entry.isPackage = isPackageName(QFile::decodeName(name.c_str()));
                if (!entry.isPackage)
                    state.pendingFolder = name;
            } else if (S_ISLNK(status.st_mode)) {
                entry.kind = DirectoryEntry::Kind::symbolicLink;
            } else {
                entry.kind = DirectoryEntry::Kind::other;
            }
        }
        ++state.produced;
        return entry;
    }
    return std::nullopt;
}

void DirectoryEnumerator::skipDescendants() { state_->pendingFolder.reset(); }

int DirectoryEnumerator::unreadableFolders() const { return state_->unreadable; }

bool DirectoryEnumerator::isPackageName(const QString& name)
{
    static const char* const extensions[] = {".app", ".bundle", ".framework", ".plugin", ".rtfd", ".photoslibrary",
                                             ".fcpbundle"};
    for (const char* extension : extensions) {
        if (name.size() > int(std::strlen(extension)) && name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace files

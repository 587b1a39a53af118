#include "platform/ondemand/OnDemand.h"

#include "platform/ondemand/ElfObject.h"
#include "platform/ondemand/LibrarySearch.h"

#include <dlfcn.h>
#include <errno.h> // program_invocation_short_name
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <variant>
#include <vector>

// Every group this build writes, ending with a null (ondemand_groups.cpp in the build).
extern "C" const ondemand::Group* const tovo_ondemand_groups[];

namespace ondemand {

namespace {

// More than every object FFmpeg and OpenCV need together, several times over.
constexpr std::size_t maxNeededObjects = 4096;

// What tells a file's contents as they were read: its inode, its size and its times (a
// write or a truncation in place moves its change time, a rename puts another inode at
// the path).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity identityOf(const struct stat& status)
{
    const auto nanoseconds = [](const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    return {status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

// The file at `path` as it is now; none when nothing is there.
std::optional<FileIdentity> identityAt(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

// An object read from its file, with what the file was when it was read.
struct ReadObject {
    ElfObject object;
    FileIdentity identity;
};

std::variant<ReadObject, std::string> readObjectFile(const std::string& path, const WantedFunctions* wanted)
{
    struct stat status {};
    auto read = readElfObject(path, wanted, &status);
    if (auto* why = std::get_if<std::string>(&read))
        return std::move(*why);
    return ReadObject{std::move(std::get<ElfObject>(read)), identityOf(status)};
}

// An object to open, as checked: its soname, the file read and what it was then, and the
// sonames it needs.
struct CheckedObject {
    std::string soname;
    std::string path;
    FileIdentity identity;
    std::vector<std::string> needed;
};

// A group as checked: its problem, or its objects (one per soname, in the group's order)
// and after them every object they need that the process had not loaded, with the order
// that opens each after those of them it needs; then its handles.
struct GroupState {
    bool checked = false;
    std::optional<Problem> problem;
    std::vector<CheckedObject> objects;
    std::size_t groupObjects = 0;
    std::vector<std::size_t> order;
    bool opened = false;
    std::vector<void*> handles;
};

// The groups by name. Touched only on a group's check and its first calls, under the lock.
struct Opened {
    std::mutex mutex;
    std::map<std::string, GroupState> groups;
    std::optional<LibrarySearch> search;
};

Opened& opened()
{
    static Opened* const state = new Opened; // never destroyed: a stub may run during exit
    return *state;
}

[[noreturn]] void fail(const std::string& line)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
    std::fflush(stderr);
    std::_Exit(127);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The sonames of what the process has loaded (an object's file name is the soname the
// loader was asked for), which the loader would take again without reading a file.
std::set<std::string> loadedNames()
{
    std::set<std::string> names;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* into) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::set<std::string>*>(into)->insert(baseName(info->dlpi_name));
            return 0;
        },
        &names);
    return names;
}

// The file of an object this process has already loaded under that soname; none when it
// has not.
std::optional<std::string> loadedFile(const char* soname)
{
    void* handle = ::dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return std::nullopt;
    link_map* map = nullptr;
    std::optional<std::string> path;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        path = map->l_name;
    ::dlclose(handle);
    return path;
}

// Checks `group` into `state`, as the loader would check it before mapping anything.
void check(const Group& group, GroupState& state, const LibrarySearch& search)
{
    state.checked = true;
    std::vector<std::string> sonames;
    for (const char* const* soname = group.sonames; *soname; ++soname)
        sonames.emplace_back(*soname);
    WantedFunctions wanted;
    for (std::size_t index = 0; index < group.count; ++index)
        wanted.insert(group.functions[index]);
    std::vector<ElfObject> objects;
    for (const std::string& soname : sonames) {
        const auto path = loadedFile(soname.c_str()).value_or(search.find(soname, {}).value_or(std::string()));
        if (path.empty()) {
            state.problem = Problem{soname, "is missing", {}};
            return;
        }
        auto read = readObjectFile(path, &wanted);
        if (const auto* why = std::get_if<std::string>(&read)) {
            state.problem = Problem{soname, *why, path};
            return;
        }
        auto& whole = std::get<ReadObject>(read);
        state.objects.push_back({soname, path, whole.identity, whole.object.needed});
        objects.push_back(std::move(whole.object));
    }
    state.groupObjects = objects.size();

    for (std::size_t index = 0; index < group.count; ++index) {
        const char* function = group.functions[index];
        const unsigned owner = group.owners ? group.owners[index] : anyOwner;
        if (owner < objects.size()) {
            if (!objects[owner].functions.contains(function)) {
                state.problem = Problem{sonames[owner], std::string("lacks the function ") + function,
                                        state.objects[owner].path};
                return;
            }
            continue;
        }
        bool found = false;
        for (const ElfObject& object : objects)
            found = found || object.functions.contains(function);
        if (!found) {
            state.problem = Problem{sonames.front(), std::string("lacks the function ") + function,
                                    state.objects.front().path};
            return;
        }
    }

    // What the objects need, and what that needs: found and whole, unless loaded already.
    std::set<std::string> seen = loadedNames();
    seen.insert(sonames.begin(), sonames.end());
    struct Need {
        std::string soname;
        std::string neededBy;
        LibrarySearch::Asker asker;
    };
    std::deque<Need> needs;
    const auto ask = [&](const ElfObject& object, const std::string& soname, const std::string& path) {
        for (const std::string& needed : object.needed)
            if (seen.insert(needed).second)
                needs.push_back({needed, soname, {object.runPaths, object.oldRunPath, folderOf(path)}});
    };
    for (std::size_t index = 0; index < objects.size(); ++index)
        ask(objects[index], sonames[index], state.objects[index].path);
    while (!needs.empty()) {
        if (seen.size() > maxNeededObjects) {
            state.problem = Problem{sonames.front(), "needs more objects than a program would", {}};
            return;
        }
        const Need need = std::move(needs.front());
        needs.pop_front();
        const auto path = search.find(need.soname, need.asker);
        if (!path) {
            state.problem = Problem{need.soname, "is missing (" + need.neededBy + " needs it)", {}};
            return;
        }
        auto read = readObjectFile(*path, nullptr);
        if (const auto* why = std::get_if<std::string>(&read)) {
            state.problem = Problem{need.soname, *why, *path};
            return;
        }
        const auto& whole = std::get<ReadObject>(read);
        state.objects.push_back({need.soname, *path, whole.identity, whole.object.needed});
        ask(whole.object, need.soname, *path);
    }

    // Each object after those of the list it needs, so that each of the group's is opened
    // from its file.
    std::map<std::string, std::size_t> bySoname;
    for (std::size_t index = 0; index < state.objects.size(); ++index)
        bySoname.try_emplace(state.objects[index].soname, index);
    std::vector<int> marks(state.objects.size(), 0);
    const auto visit = [&](auto&& self, std::size_t index) -> void {
        if (marks[index] != 0)
            return;
        marks[index] = 1;
        for (const std::string& needed : state.objects[index].needed)
            if (const auto other = bySoname.find(needed); other != bySoname.end() && marks[other->second] == 0)
                self(self, other->second);
        marks[index] = 2;
        state.order.push_back(index);
    };
    for (std::size_t index = 0; index < state.objects.size(); ++index)
        visit(visit, index);
}

GroupState& checked(Opened& state, const Group& group)
{
    GroupState& found = state.groups[group.name];
    if (!found.checked) {
        if (!state.search)
            state.search = LibrarySearch::fromProcess();
        check(group, found, *state.search);
    }
    return found;
}

// A checked file that is not what it was when it was read.
struct ChangedSinceChecked {
    const CheckedObject* object;
};

// Opens the group's objects in order, from the very files checked: before anything is
// mapped every file the loader is to read (the group's and those they need that are not
// loaded yet) must still be as it was read, else the group is checked again; one that
// changed while the loader read it is a problem. The loader finds what the objects need
// as the check found it, and an object the process has loaded meanwhile (another
// library, another group) is taken as it is. The objects they need are not opened one by
// one: some lean on their neighbours for what they call.
std::variant<std::vector<void*>, Problem, ChangedSinceChecked> openChecked(const GroupState& state)
{
    std::vector<const CheckedObject*> toRead;
    for (const CheckedObject& object : state.objects) {
        if (void* loaded = ::dlopen(object.soname.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            ::dlclose(loaded);
            continue;
        }
        if (identityAt(object.path) != object.identity)
            return ChangedSinceChecked{&object};
        toRead.push_back(&object);
    }
    std::vector<void*> handles(state.groupObjects, nullptr);
    for (const std::size_t index : state.order) {
        if (index >= state.groupObjects)
            continue;
        const CheckedObject& object = state.objects[index];
        // Local: the objects' symbols serve only the stubs, and never stand in for
        // another library's.
        void* handle = ::dlopen(object.soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!handle)
            handle = ::dlopen(object.path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return Problem{object.soname, std::string("cannot be loaded: ") + ::dlerror(), object.path};
        handles[index] = handle;
    }
    for (const CheckedObject* object : toRead)
        if (identityAt(object->path) != object->identity)
            return Problem{object->soname, "changed while it was loaded", object->path};
    return handles;
}

// The group open, or its problem (kept: every later call gives it again).
std::optional<Problem> openGroup(Opened& state, const Group& group)
{
    GroupState& found = checked(state, group);
    if (found.problem || found.opened)
        return found.problem;
    auto opened = openChecked(found);
    if (std::holds_alternative<ChangedSinceChecked>(opened)) {
        // Its files changed since the check (a library replaced): checked again as at
        // first, and opened from what that finds.
        found = GroupState{};
        check(group, found, *state.search);
        if (found.problem)
            return found.problem;
        opened = openChecked(found);
        if (const auto* changed = std::get_if<ChangedSinceChecked>(&opened))
            opened = Problem{changed->object->soname, "changed while it was loaded", changed->object->path};
    }
    if (auto* problem = std::get_if<Problem>(&opened)) {
        found.problem = std::move(*problem);
        return found.problem;
    }
    found.handles = std::move(std::get<std::vector<void*>>(opened));
    found.opened = true;
    return std::nullopt;
}

const Group* groupNamed(const char* name)
{
    for (const Group* const* group = tovo_ondemand_groups; *group; ++group)
        if (std::strcmp((*group)->name, name) == 0)
            return *group;
    return nullptr;
}

} // namespace

std::string Problem::text() const { return library + " " + what + (path.empty() ? "" : " (" + path + ")"); }

std::optional<Problem> checkGroup(const Group& group)
{
    Opened& state = opened();
    std::lock_guard lock(state.mutex);
    return checked(state, group).problem;
}

std::optional<Problem> checkGroups()
{
    for (const Group* const* group = tovo_ondemand_groups; *group; ++group)
        if (auto problem = checkGroup(**group))
            return problem;
    return std::nullopt;
}

std::vector<GroupProblem> checkEachGroup()
{
    std::vector<GroupProblem> problems;
    for (const Group* const* group = tovo_ondemand_groups; *group; ++group)
        if (auto problem = checkGroup(**group))
            problems.push_back({(*group)->name, std::move(*problem)});
    return problems;
}

std::optional<Problem> load(const Group& group)
{
    Opened& state = opened();
    std::lock_guard lock(state.mutex);
    return openGroup(state, group);
}

std::optional<Problem> load(const char* group)
{
    const Group* found = groupNamed(group);
    return found ? load(*found) : std::nullopt;
}

bool isLoaded(const char* group)
{
    Opened& state = opened();
    std::lock_guard lock(state.mutex);
    const auto found = state.groups.find(group);
    return found != state.groups.end() && found->second.opened;
}

namespace {

struct PageRange {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

// The pages of a loaded object that no write can have touched: its segments loaded
// without write access, less every page one of its writable segments or its relocated
// read-only part shares. An object whose code is relocated in place (DT_TEXTREL) has none.
std::vector<PageRange> untouchedPages(const dl_phdr_info& object, std::uintptr_t page)
{
    std::vector<PageRange> readOnly;
    std::vector<PageRange> written;
    const auto pagesOf = [&](const ElfW(Phdr)& header) {
        const std::uintptr_t start = object.dlpi_addr + header.p_vaddr;
        return PageRange{start & ~(page - 1), (start + header.p_memsz + page - 1) & ~(page - 1)};
    };
    for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = object.dlpi_phdr[i];
        if (header.p_type == PT_DYNAMIC) {
            const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(object.dlpi_addr + header.p_vaddr);
            const std::size_t count = header.p_memsz / sizeof(ElfW(Dyn));
            for (std::size_t e = 0; e < count && entry[e].d_tag != DT_NULL; ++e)
                if (entry[e].d_tag == DT_TEXTREL || (entry[e].d_tag == DT_FLAGS && (entry[e].d_un.d_val & DF_TEXTREL)))
                    return {};
        }
        if (header.p_type == PT_GNU_RELRO || (header.p_type == PT_LOAD && (header.p_flags & PF_W)))
            written.push_back(pagesOf(header));
        else if (header.p_type == PT_LOAD && header.p_memsz > 0)
            readOnly.push_back(pagesOf(header));
    }
    std::vector<PageRange> pages;
    for (PageRange range : readOnly) {
        // What is left of the range once the written pages are cut out of it.
        std::vector<PageRange> left{range};
        for (const PageRange& cut : written) {
            std::vector<PageRange> next;
            for (const PageRange& piece : left) {
                if (cut.end <= piece.start || cut.start >= piece.end) {
                    next.push_back(piece);
                    continue;
                }
                if (piece.start < cut.start)
                    next.push_back({piece.start, cut.start});
                if (cut.end < piece.end)
                    next.push_back({cut.end, piece.end});
            }
            left = std::move(next);
        }
        pages.insert(pages.end(), left.begin(), left.end());
    }
    return pages;
}

struct Release {
    // The objects whose pages go, by their files.
    std::set<std::pair<dev_t, ino_t>> files;
    std::uintptr_t page = 0;
    std::size_t released = 0;
};

// The loader's list is walked under its lock: the pages of each object of `release`.
void walkLoadedObjects(Release& release)
{
    ::dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* data) {
            auto& release = *static_cast<Release*>(data);
            struct stat status {};
            if (!object->dlpi_name || !*object->dlpi_name || ::stat(object->dlpi_name, &status) != 0
                || !release.files.contains({status.st_dev, status.st_ino}))
                return 0;
            for (const PageRange& range : untouchedPages(*object, release.page))
                if (::madvise(reinterpret_cast<void*>(range.start), range.end - range.start, MADV_DONTNEED) == 0)
                    release.released += range.end - range.start;
            return 0;
        },
        &release);
}

} // namespace

std::size_t releaseResidentCode()
{
    Release release;
    release.page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // No object is opened to hold it: the loader's list is walked under its lock, which
    // an unload needs to take an object off the list before unmapping it. And a dlopen at
    // the process's end, after the loader has run an object's destructors, would run its
    // constructors again (GLib's type system registering its types twice and aborting).
    {
        Opened& state = opened();
        std::lock_guard lock(state.mutex);
        for (const auto& [name, group] : state.groups) {
            if (!group.opened)
                continue;
            for (const CheckedObject& object : group.objects)
                release.files.insert({object.identity.device, object.identity.inode});
        }
    }
    if (!release.files.empty() && release.page != 0)
        walkLoadedObjects(release);
    return release.released;
}

} // namespace ondemand

extern "C" void* tovo_ondemand_resolve(const ondemand::Group* group, std::size_t index)
{
    using namespace ondemand;
    Opened& state = opened();
    std::lock_guard lock(state.mutex);
    if (const auto problem = openGroup(state, *group))
        fail("a shared library it needs cannot be loaded: " + problem->text());
    const GroupState& found = state.groups[group->name];
    const char* function = group->functions[index];
    const unsigned owner = group->owners ? group->owners[index] : anyOwner;
    void* address = nullptr;
    if (owner < found.handles.size())
        address = ::dlsym(found.handles[owner], function);
    for (std::size_t object = 0; !address && object < found.handles.size(); ++object)
        address = ::dlsym(found.handles[object], function);
    if (!address)
        fail(std::string("a shared library it loaded lacks a function: ") + function);
    __atomic_store_n(&group->slots[index], address, __ATOMIC_RELEASE);
    return address;
}

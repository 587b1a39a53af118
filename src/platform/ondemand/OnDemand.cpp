#include "platform/ondemand/OnDemand.h"

#include "platform/ondemand/ElfObject.h"
#include "platform/ondemand/LibrarySearch.h"

#include <dlfcn.h>
#include <errno.h> // program_invocation_short_name
#include <link.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Every group this build writes, ending with a null (ondemand_groups.cpp in the build).
extern "C" const ondemand::Group* const tovo_ondemand_groups[];

namespace ondemand {

namespace {

// More than every object FFmpeg and OpenCV need together, several times over.
constexpr std::size_t maxNeededObjects = 4096;

// A group as checked: its problem, or the files to open (one per soname) and the order
// that opens what an object needs of the group before the object; then its handles.
struct GroupState {
    bool checked = false;
    std::optional<Problem> problem;
    std::vector<std::string> paths;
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
        auto read = readElfObject(path, &wanted);
        if (const auto* why = std::get_if<std::string>(&read)) {
            state.problem = Problem{soname, *why, path};
            return;
        }
        state.paths.push_back(path);
        objects.push_back(std::move(std::get<ElfObject>(read)));
    }

    for (std::size_t index = 0; index < group.count; ++index) {
        const char* function = group.functions[index];
        const unsigned owner = group.owners ? group.owners[index] : anyOwner;
        if (owner < objects.size()) {
            if (!objects[owner].functions.contains(function)) {
                state.problem = Problem{sonames[owner], std::string("lacks the function ") + function, state.paths[owner]};
                return;
            }
            continue;
        }
        bool found = false;
        for (const ElfObject& object : objects)
            found = found || object.functions.contains(function);
        if (!found) {
            state.problem = Problem{sonames.front(), std::string("lacks the function ") + function, state.paths.front()};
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
        ask(objects[index], sonames[index], state.paths[index]);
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
        auto read = readElfObject(*path, nullptr);
        if (const auto* why = std::get_if<std::string>(&read)) {
            state.problem = Problem{need.soname, *why, *path};
            return;
        }
        ask(std::get<ElfObject>(read), need.soname, *path);
    }

    // An object after those of the group it needs, so that each is opened from its file.
    std::vector<int> marks(objects.size(), 0);
    const auto visit = [&](auto&& self, std::size_t index) -> void {
        if (marks[index] != 0)
            return;
        marks[index] = 1;
        for (const std::string& needed : objects[index].needed)
            for (std::size_t other = 0; other < sonames.size(); ++other)
                if (sonames[other] == needed && marks[other] == 0)
                    self(self, other);
        marks[index] = 2;
        state.order.push_back(index);
    };
    for (std::size_t index = 0; index < objects.size(); ++index)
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

bool isLoaded(const char* group)
{
    Opened& state = opened();
    std::lock_guard lock(state.mutex);
    const auto found = state.groups.find(group);
    return found != state.groups.end() && found->second.opened;
}

} // namespace ondemand

extern "C" void* tovo_ondemand_resolve(const ondemand::Group* group, std::size_t index)
{
    using namespace ondemand;
    Opened& state = opened();
    std::lock_guard lock(state.mutex);
    GroupState& found = checked(state, *group);
    if (found.problem)
        fail("a shared library it needs cannot be loaded: " + found.problem->text());
    if (!found.opened) {
        found.handles.assign(found.paths.size(), nullptr);
        for (const std::size_t object : found.order) {
            // One already loaded (by another library) is taken as it is; the others come
            // from the files checked. Local: the objects' symbols serve only the stubs,
            // and never stand in for another library's.
            void* handle = ::dlopen(group->sonames[object], RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
            if (!handle)
                handle = ::dlopen(found.paths[object].c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                fail(std::string("a shared library it needs cannot be loaded: ") + ::dlerror());
            found.handles[object] = handle;
        }
        found.opened = true;
    }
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

#include "platform/ondemand/OnDemand.h"

#include <dlfcn.h>
#include <errno.h> // program_invocation_short_name

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ondemand {

namespace {

// The open groups by name, with the handles of their objects in soname order. Touched
// only on a group's first calls, under the lock.
struct Opened {
    std::mutex mutex;
    std::map<std::string, std::vector<void*>> groups;
};

Opened& opened()
{
    static Opened* const state = new Opened; // never destroyed: a stub may run during exit
    return *state;
}

[[noreturn]] void fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what, detail ? detail : "unknown error");
    std::fflush(stderr);
    std::_Exit(127);
}

} // namespace

bool isLoaded(const char* group)
{
    Opened& state = opened();
    std::lock_guard lock(state.mutex);
    return state.groups.contains(group);
}

} // namespace ondemand

extern "C" void* tovo_ondemand_resolve(const ondemand::Group* group, std::size_t index)
{
    using namespace ondemand;
    Opened& state = opened();
    std::lock_guard lock(state.mutex);
    auto found = state.groups.find(group->name);
    if (found == state.groups.end()) {
        std::vector<void*> handles;
        for (const char* const* soname = group->sonames; *soname; ++soname) {
            // Local: the objects' symbols serve only the stubs, and never stand in for
            // another library's.
            void* handle = ::dlopen(*soname, RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                fail("cannot load a shared library it needs", ::dlerror());
            handles.push_back(handle);
        }
        found = state.groups.emplace(group->name, std::move(handles)).first;
    }
    const char* function = group->functions[index];
    void* address = nullptr;
    for (void* handle : found->second)
        if ((address = ::dlsym(handle, function)))
            break;
    if (!address)
        fail("a shared library it loaded lacks a function", function);
    __atomic_store_n(&group->slots[index], address, __ATOMIC_RELEASE);
    return address;
}

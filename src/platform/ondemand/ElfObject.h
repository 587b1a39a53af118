#pragma once
// What the dynamic loader reads of a shared object before it maps one, read here from the
// file with plain reads: nothing is mapped, so a file cut short is found and never touched
// into SIGBUS. An object is an x86-64 ELF shared object whose every loaded segment, its
// section table and its dynamic table lie within the file; read are its soname, the
// objects it needs, where it asks them to be looked for and, when asked, which of some
// functions it defines for others to call. The file is outside input: every count, offset and length
// is bounded before it is used, and a failure says what is wrong.
//
//   const ondemand::WantedFunctions wanted{"av_malloc"};
//   const auto object = ondemand::readElfObject("/usr/lib/x86_64-linux-gnu/libavutil.so.57", &wanted);
//   if (const auto* why = std::get_if<std::string>(&object)) refuse(*why);
//
// Any thread; no state.

#include <cstdint>
#include <functional>

#include <sys/stat.h>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace ondemand {

struct ElfObject {
    std::string soname;
    // DT_NEEDED, in order.
    std::vector<std::string> needed;
    // DT_RUNPATH (or, without one, DT_RPATH), split at ':'; `oldRunPath` for DT_RPATH,
    // which the loader searches before LD_LIBRARY_PATH.
    std::vector<std::string> runPaths;
    bool oldRunPath = false;
    // Those of the functions asked about that it defines with global or weak binding.
    std::unordered_set<std::string> functions;
};

// Reads `size` bytes at `offset` into `into`; false when the file has fewer there.
using ElfReader = std::function<bool(std::uint64_t offset, std::size_t size, char* into)>;
// The functions to look for; none: the symbols are not read.
using WantedFunctions = std::unordered_set<std::string_view>;

// The object in a file of `fileSize` bytes read through `read`; the reason it is none
// ("is cut short", "is no x86-64 shared object", ...) otherwise.
std::variant<ElfObject, std::string> readElfObject(const ElfReader& read, std::uint64_t fileSize,
                                                   const WantedFunctions* wanted);
// The same from the file at `path`, which must be a regular file (a link to one counts);
// `read`, when given, gets the `stat` of the file as it was read.
std::variant<ElfObject, std::string> readElfObject(const std::string& path, const WantedFunctions* wanted,
                                                   struct stat* read = nullptr);

} // namespace ondemand

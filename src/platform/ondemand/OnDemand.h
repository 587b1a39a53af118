#pragma once
// Libraries that only some sessions need (FFmpeg, OpenCV, pocketsphinx, PulseAudio,
// libv4l2), bound on their first call rather than by the dynamic loader at start. Each is
// a group: the shared objects it opens, by their sonames, and the functions of them that
// our code calls. Every such function is defined here by a small stub of the same name
// (written by the build from the group's list, `<group>.symbols`): the first call of any
// function of a group opens the group's objects with dlopen, finds the function with
// dlsym and jumps to it; later calls jump straight there. A program that links this
// library and none of those objects loads them the first time it uses them.
//
// Before a group is opened it is checked as the dynamic loader checks what a program
// links at start, from the files alone (nothing is mapped): each object found where the
// loader would look (LibrarySearch.h), whole (ElfObject.h) and defining every function of
// the group that is its; every object they need, and what those need, found and whole. A
// group found whole is opened from the very files checked, each object (those it needs
// first) by its path only while the path still names the file as it was read: a file
// changed or replaced since (its inode, size or times moved) has the group checked again
// before anything is mapped, and one that the path no longer names once the loader read
// it is a problem. A program checks every group at its start with checkEachGroup(), so
// that a broken one is told there; a group found broken on its first call (not checked
// before, or its files changed since) ends the process with status 127 and a line naming
// the object on standard error, as the dynamic loader does at start, never with a SIGBUS
// from a file cut short; `load` lets a feature learn it beforehand and do without.
//
// Any thread: the first calls of two threads at once open the group once; the calls of a
// group that is loaded cost one indirect jump. Objects stay loaded until the process ends.
//
//   // Nothing of FFmpeg is mapped yet:
//   assert(!ondemand::isLoaded("ffmpeg"));
//   av_log_set_level(AV_LOG_ERROR);          // opens libavutil.so.57, ..., then runs
//   assert(ondemand::isLoaded("ffmpeg"));
//
//   if (const auto problem = ondemand::checkGroups()) tellTheUser(problem->text());
//   if (const auto problem = ondemand::load("pocketsphinx")) turnOffVoiceFollow(*problem);

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ondemand {

// One group as the build writes it: its name, its objects' sonames and its functions'
// names (each list ends with a null), the table the stubs jump through and, per function,
// the index of the object that defines it (none: any of them).
struct Group {
    const char* name;
    const char* const* sonames;
    const char* const* functions;
    void** slots;
    std::size_t count;
    const unsigned char* owners = nullptr;
};
inline constexpr unsigned char anyOwner = 0xff;

// What is wrong with a group: the object (its soname), what is wrong with it ("is
// missing", "is cut short", "lacks the function av_malloc", ...) and the file, when one
// was found.
struct Problem {
    std::string library;
    std::string what;
    std::string path;
    // "libavutil.so.57 is cut short (/opt/ffmpeg/libavutil.so.57)".
    std::string text() const;
    friend bool operator==(const Problem&, const Problem&) = default;
};

// Checks every group this build binds on first use (none for a build that links the
// libraries directly); the first problem, else none. Each group's answer is kept.
std::optional<Problem> checkGroups();
// The same for one group.
std::optional<Problem> checkGroup(const Group& group);

struct GroupProblem {
    std::string group;
    Problem problem;
};
// Checks every group; the problem of each one that is broken, in the build's order.
std::vector<GroupProblem> checkEachGroup();

// Opens the group now, as its first call would (checked first, unless it was), so that
// its functions may be called from then on; its problem otherwise, which every later
// call of its functions ends the process with. None for a group of another name than
// this build's (a build that links the libraries directly has none). A feature that can
// do without its group asks this before it calls any of its functions and turns itself
// off on a problem, where the call would have ended the process.
std::optional<Problem> load(const Group& group);
std::optional<Problem> load(const char* group);

// Whether the group of that name has been opened in this process (false for a group this
// build does not know, or a build that links the libraries directly).
bool isLoaded(const char* group);

// Lets go of the opened groups' resident pages that are as their files hold them (code
// and constants, never a page the process wrote): a session's working copies and
// exports leave tens of megabytes of FFmpeg's and the codecs' pages resident long after
// the work that ran them. A page used again comes back from the system's file cache on
// its first touch, as at the group's first use. Any thread; for a build that links the
// libraries directly it does nothing. Answers the bytes of the ranges let go, resident
// or not.
std::size_t releaseResidentCode();

} // namespace ondemand

// The stubs' way in: opens the group when it is not yet open and returns the function's
// address, which it has written into the group's table.
extern "C" void* tovo_ondemand_resolve(const ondemand::Group* group, std::size_t index);

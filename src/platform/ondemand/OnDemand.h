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
// Any thread: the first calls of two threads at once open the group once; the calls of a
// group that is loaded cost one indirect jump. A group whose object is missing, or lacks
// one of the group's functions, ends the process with status 127 and a line naming it on
// standard error, as the dynamic loader does at start for a missing object. Objects stay
// loaded until the process ends.
//
//   // Nothing of FFmpeg is mapped yet:
//   assert(!ondemand::isLoaded("ffmpeg"));
//   av_log_set_level(AV_LOG_ERROR);          // opens libavutil.so.57, ..., then runs
//   assert(ondemand::isLoaded("ffmpeg"));

#include <cstddef>

namespace ondemand {

// One group as the build writes it: its name, its objects' sonames and its functions'
// names (each list ends with a null), and the table the stubs jump through.
struct Group {
    const char* name;
    const char* const* sonames;
    const char* const* functions;
    void** slots;
    std::size_t count;
};

// Whether the group of that name has been opened in this process (false for a group this
// build does not know, or a build that links the libraries directly).
bool isLoaded(const char* group);

} // namespace ondemand

// The stubs' way in: opens the group when it is not yet open and returns the function's
// address, which it has written into the group's table.
extern "C" void* tovo_ondemand_resolve(const ondemand::Group* group, std::size_t index);

#include "platform/media/FFmpeg.h"

#include "platform/runtime/Cores.h"
#include "platform/runtime/Logger.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sched.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace media {

namespace {

// The least severe of FFmpeg's levels that is written.
constexpr int kWrittenLevel = AV_LOG_ERROR;
// A line longer than this is cut: what FFmpeg prints of a hostile file's names and tags
// is bounded too.
constexpr std::size_t kLongestLine = 400;

const runtime::Logger& ffmpegLog()
{
    static const runtime::Logger log("com.yarrowdune.vovuzu", "ffmpeg");
    return log;
}

// The file whose reader this thread is inside.
thread_local detail::FileLog* currentFile = nullptr;

// The file a decoder's (or its frame thread's copy's) line is about, when its reader
// claimed it.
detail::FileLog* fileOfContext(void* context)
{
    if (!context)
        return nullptr;
    const AVClass* kind = *static_cast<const AVClass* const*>(context);
    if (!kind || !kind->class_name || std::strcmp(kind->class_name, "AVCodecContext") != 0)
        return nullptr;
    auto* file = static_cast<detail::FileLog*>(static_cast<AVCodecContext*>(context)->opaque);
    return file && file->mark == detail::FileLog::kMark ? file : nullptr;
}

detail::LooseLog& looseLines()
{
    // Never destroyed: FFmpeg's threads may log during exit.
    static auto* lines = new detail::LooseLog(std::chrono::seconds(10));
    return *lines;
}

void writeLine(const std::string& line, std::int64_t leftOut)
{
    if (leftOut > 0)
        ffmpegLog().error("{} ({} earlier lines left out)", runtime::pub(line), leftOut);
    else
        ffmpegLog().error("{}", runtime::pub(line));
}

// FFmpeg's log callback: a line is assembled from the pieces FFmpeg sends (each thread
// its own), then written within its file's share or the loose lines'.
void route(void* context, int level, const char* format, va_list arguments)
{
    if (level > kWrittenLevel)
        return;
    thread_local std::string pending;
    thread_local int printPrefix = 1;
    char piece[1024];
    va_list copy;
    va_copy(copy, arguments);
    av_log_format_line2(context, level, format, copy, piece, sizeof piece, &printPrefix);
    va_end(copy);
    if (pending.size() < kLongestLine)
        pending.append(piece, std::min(std::strlen(piece), kLongestLine - pending.size()));
    const std::size_t length = std::strlen(piece);
    if (length == 0 || piece[length - 1] != '\n')
        return;
    std::string line = std::move(pending);
    pending.clear();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    detail::FileLog* file = fileOfContext(context);
    if (!file)
        file = currentFile;
    if (file) {
        if (file->admit())
            writeLine(line, 0);
        return;
    }
    std::int64_t leftOut = 0;
    if (looseLines().admit(std::chrono::steady_clock::now(), leftOut))
        writeLine(line, leftOut);
}

} // namespace

std::string ffmpegErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

bool isDamagedPacket(int error)
{
    return error == AVERROR_INVALIDDATA || error == AVERROR(EPERM) || error == AVERROR_PATCHWELCOME;
}

void prepareFFmpeg()
{
    static std::once_flag once;
    // Probing odd files makes demuxers talk; their warnings say nothing a user can act on.
    std::call_once(once, [] {
        av_log_set_level(kWrittenLevel);
        av_log_set_callback(route);
    });
}

namespace detail {

void FrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

int interruptWhenSet(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; }

FileLog::~FileLog()
{
    if (const std::int64_t dropped = dropped_.load(); dropped > 0)
        ffmpegLog().error("FFmpeg wrote {} more lines about the same file", dropped);
}

bool FileLog::admit()
{
    if (written_.fetch_add(1) < kFileLogLines)
        return true;
    dropped_.fetch_add(1);
    return false;
}

FileLog::Scope::Scope(FileLog* log) : previous_(currentFile) { currentFile = log; }

FileLog::Scope::~Scope() { currentFile = previous_; }

void FileLog::claim(AVCodecContext* decoder) { decoder->opaque = this; }

bool LooseLog::admit(std::chrono::steady_clock::time_point now, std::int64_t& dropped)
{
    runtime::MutexLock lock(mutex_);
    if (!windowStart_ || now - *windowStart_ >= window_) {
        windowStart_ = now;
        written_ = 0;
    }
    if (written_ >= kFileLogLines) {
        ++dropped_;
        return false;
    }
    ++written_;
    dropped = dropped_;
    dropped_ = 0;
    return true;
}

} // namespace detail

int decoderThreadCount()
{
    return std::clamp(runtime::usableCores(), 1, 6);
}

EncoderCores::EncoderCores()
{
    CPU_ZERO(&allowed_);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // Only a pinned process needs holding; an unpinned one keeps x265's own choices.
    if (sched_getaffinity(0, sizeof allowed_, &allowed_) == 0 && CPU_COUNT(&allowed_) > 0
        && CPU_COUNT(&allowed_) < online)
        count_ = CPU_COUNT(&allowed_);
}

std::string EncoderCores::pools() const { return count_ > 0 ? "pools=" + std::to_string(count_) : std::string(); }

void EncoderCores::hold() const
{
    if (count_ <= 0)
        return;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return;
    while (const dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        const long thread = std::strtol(entry->d_name, &end, 10);
        if (thread <= 0 || !end || *end != '\0')
            continue;
        cpu_set_t now;
        CPU_ZERO(&now);
        if (sched_getaffinity(static_cast<pid_t>(thread), sizeof now, &now) != 0)
            continue;
        cpu_set_t inside;
        CPU_AND(&inside, &now, &allowed_);
        // A thread gone meanwhile, or one kept narrower on purpose, is left as it is.
        if (!CPU_EQUAL(&inside, &now))
            sched_setaffinity(static_cast<pid_t>(thread), sizeof allowed_, &allowed_);
    }
    closedir(tasks);
}

namespace {

struct HevcUses {
    runtime::Mutex mutex;
    int open TOVO_GUARDED_BY(mutex) = 0;
};

HevcUses& hevcUses()
{
    static auto* uses = new HevcUses;
    return *uses;
}

// x265's own release of its tables, when FFmpeg has loaded it (it is never unloaded).
void releaseX265Tables()
{
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/libx265.so")) {
                *static_cast<std::string*>(found) = info->dlpi_name;
                return 1;
            }
            return 0;
        },
        &path);
    if (path.empty())
        return;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    if (auto* cleanup = reinterpret_cast<void (*)()>(dlsym(library, "x265_cleanup")))
        cleanup();
    dlclose(library);
}

} // namespace

HevcEncoderUse::HevcEncoderUse()
{
    auto& uses = hevcUses();
    runtime::MutexLock lock(uses.mutex);
    ++uses.open;
}

HevcEncoderUse::~HevcEncoderUse()
{
    auto& uses = hevcUses();
    // Under the lock: no encoder opens while the tables go.
    runtime::MutexLock lock(uses.mutex);
    if (--uses.open == 0)
        releaseX265Tables();
}

} // namespace media

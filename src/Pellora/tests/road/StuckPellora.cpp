// A stand-in for `pellora` that gets stuck, started by a RoadWalk in its place: it prints
// a line on each of its outputs, as the application logs its start, and then holds its
// main thread in holdTheMainThread(), before its driver listens
// (STUCK_PELLORA=before-listening) or once the driver has taken its first command
// (STUCK_PELLORA=after-a-command), as an application whose start or whose answer never
// comes would; or it ends at once with status 3 (STUCK_PELLORA=ends), as one that refuses
// to start.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Not static and never inlined, so that a stack shows its name.
[[gnu::noinline]] void holdTheMainThread()
{
    for (;;)
        ::pause();
}

namespace {

// The socket of `--drive=<socket>`.
std::string driveSocket(int argc, char** argv)
{
    const char* prefix = "--drive=";
    for (int index = 1; index < argc; ++index)
        if (std::strncmp(argv[index], prefix, std::strlen(prefix)) == 0)
            return argv[index] + std::strlen(prefix);
    return {};
}

// Listens at `path` and takes one line from the first connection.
bool takeOneCommand(const std::string& path)
{
    ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(path.c_str());
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(server, 1) != 0)
        return false;
    const int connection = ::accept(server, nullptr, nullptr);
    if (connection < 0)
        return false;
    char byte = 0;
    while (::read(connection, &byte, 1) == 1 && byte != '\n') {
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = std::getenv("STUCK_PELLORA");
    std::printf("stuck pellora: starting (%s)\n", mode ? mode : "no mode");
    std::fprintf(stderr, "stuck pellora: the log's second line\n");
    std::fflush(nullptr);
    if (mode && std::strcmp(mode, "ends") == 0)
        return 3;
    if (mode && std::strcmp(mode, "after-a-command") == 0) {
        if (!takeOneCommand(driveSocket(argc, argv)))
            return 2;
        std::printf("stuck pellora: took a command\n");
        std::fflush(nullptr);
    }
    holdTheMainThread();
}

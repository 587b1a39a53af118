#pragma once
// The session folder of one camera screen and the numbered names of its take files:
// "session-" and a new lowercased UUID inside the take directory, holding "take-01.mov",
// "take-02.mov", ... (the 100th is "take-100.mov"; names of files already there are
// skipped, and a number is never handed out twice).
//
// While the store lives its folder holds a ".lock" file locked with flock, so that
// `removeOtherSessions()` of another camera screen (another window, another process)
// leaves it alone: only folders whose lock nobody holds go. The lock is taken when the
// folder is made (the first `nextTakeURL()`) and let go when the last copy of the store
// goes.
//
//   TakeStore store(configuration.directory);
//   store.removeOtherSessions();
//   const QUrl take = store.nextTakeURL();       // throws std::system_error
//   store.removeFolder();                        // on cancel
//
// A value (copies share the folder and its lock); main thread.

#include <QUrl>

#include <cstdint>
#include <memory>

namespace YDVideoCapture {

class TakeStore {
public:
    // Does no file-system work.
    explicit TakeStore(const QUrl& directory);

    const QUrl& folder() const { return folder_; }
    // The number of the last take name handed out; 0 in a new store.
    std::int64_t count() const { return count_; }

    // Makes the folder (and its parents) and returns the next free take file. Throws
    // std::system_error when the folder cannot be made.
    QUrl nextTakeURL();
    // Deletes every other "session-" entry beside the folder whose lock nobody holds;
    // never fails.
    void removeOtherSessions() const;
    // The same in a take directory, for every "session-" entry but `kept`: what camera
    // screens that are gone left there (a killed process's takes), at the application's
    // start. Any thread.
    static void removeSessions(const QString& directory, const QString& kept = {});
    // Deletes the folder with every take in it; a failure is ignored.
    void removeFolder();

    // The name of a session folder's lock file.
    static constexpr const char* lockName = ".lock";

    class FolderLock;

private:
    QUrl folder_;
    std::int64_t count_ = 0;
    std::shared_ptr<FolderLock> lock_;
};

} // namespace YDVideoCapture

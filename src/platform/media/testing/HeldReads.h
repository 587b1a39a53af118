#pragma once
// Holds the reads of every media input the way a file system that stops answering would,
// for as long as it lives: a held read goes on once the test lets it (release), or once
// the work reading is given up. Installed as the inputs' read gate; one at a time.
//
//   media::testing::HeldReads reads;
//   auto load = runtime::spawnOnMain(...);            // a probe that reads the file
//   ASSERT_TRUE(runtime::test::runUntil([&] { return reads.anyHeld(); }));
//   load.cancel();                                    // the held read ends, the probe too
//
// Made and destroyed on the test's thread; the reads are held on the readers' threads.

#include <condition_variable>
#include <memory>
#include <mutex>

namespace media::testing {

class HeldReads {
public:
    HeldReads();
    ~HeldReads();
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    // Whether a read has been held since this was made.
    bool anyHeld() const;
    // Lets every held read go on, and every later one through.
    void release();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool released = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace media::testing

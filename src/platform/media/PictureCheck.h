#pragma once
// Whether a take's pictures can be read, before anything takes the take as good: a file's
// header may say what it holds while its pictures are missing, cut short or undecodable
// (a picture description the decoder cannot use, a file that ends after its header or
// halfway through its media, a sample table claiming more pictures than the file holds,
// pictures that stop decoding after the first, a decoder setup of another picture size
// than the header's).
//
// The first video stream (as `InputFile` reads it) must give a picture within its first
// few hundred packets, and so must the key picture at or before a quarter, half and three
// quarters of its stated length and its last key picture, each at the size the file's
// header states (within a block of 16 pixels); its sample table must fit the file (no
// more samples than the file has bytes, every sample the index places inside the file);
// and its packets, picture and sound, must run on to within `kTakeReadShortfall` of the
// end it states (a file without an index, cut short, states the length it had); and no
// packets its decoder refuses as damaged may break its pictures off, in the middle or
// before that end, for more than `kTakeReadShortfall`. The check seeks to those pictures
// and decodes a few packets from each, then reads every packet from the start, decoding
// its pictures without their loop filter. A take whose pictures' short side (as its header
// states) is above `wholeUpToShortSide` has its packets read but not decoded: only the
// sampled pictures and the end are checked (a caller that reads every picture later, a
// working copy, lets the cost of the larger takes wait for it).
//
//   const media::CheckedTake read = media::checkTakePictures(url, &stop);   // throws MediaError
//   media::checkTakePictures(url, &stop, 720);   // pictures of takes up to 720p read whole
//   double seconds = read.readEnd;   // how far the file's packets reach
//
// Blocking: run it off the main thread; it decodes on this thread. Throws MediaError
// (cannotOpen for a file that is no readable media or has no pictures, cannotDecode
// otherwise) and runtime::CancellationError once `stop` is set (a null `stop` never stops).

#include <atomic>
#include <limits>
#include <optional>

#include <QUrl>

namespace media {

// How far short of the end its file states a take's packets may stop, in seconds: a
// track's stated length rounds its last packet up, and a sound may outlast its picture.
inline constexpr double kTakeReadShortfall = 0.5;

struct CheckedTake {
    // Where the last packet read ends, in seconds on the take's timeline.
    double readEnd = 0;
    // Where the file says the take ends: its picture track's own length, else the file's;
    // none when it says nothing.
    std::optional<double> statedEnd;
};

CheckedTake checkTakePictures(const QUrl& url, const std::atomic<bool>* stop,
                              int wholeUpToShortSide = std::numeric_limits<int>::max());

} // namespace media

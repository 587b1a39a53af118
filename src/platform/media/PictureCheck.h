#pragma once
// Whether a take's pictures can be read, before anything takes the take as good: a file's
// header may say what it holds while its pictures are missing, cut short or undecodable
// (a picture description the decoder cannot use, a file that ends after its header or
// halfway through its media, a sample table claiming more pictures than the file holds).
//
// The first video stream (as `InputFile` reads it) must give a picture within its first
// few hundred packets, and its sample table must fit the file: no more samples than the
// file has bytes, and every sample the index places inside the file.
//
//   media::checkTakePictures(url, &stop);   // throws MediaError when they cannot be read
//
// Blocking: run it off the main thread; it decodes one picture, on this thread. Throws
// MediaError (cannotOpen for a file that is no readable media or has no pictures,
// cannotDecode otherwise) and runtime::CancellationError once `stop` is set (a null
// `stop` never stops).

#include <atomic>

#include <QUrl>

namespace media {

void checkTakePictures(const QUrl& url, const std::atomic<bool>* stop);

} // namespace media

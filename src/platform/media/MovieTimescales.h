#pragma once
// The time scales a QuickTime or MPEG-4 file declares in its index: the movie header's
// ("mvhd") and each track's media header's ("mdhd"). libavformat takes a zero as 1 and
// reads on, placing the samples seconds apart, so the media layer asks the file itself
// before it takes such a movie (Asset refuses one with a zero).
//
//   if (const auto scales = media::readMovieTimescales(path); scales && scales->hasZero()) ...
//
// The file is outside data, read within bounds: a regular file only; at most 4,096
// top-level boxes looked at and an index ("moov") of at most 64 MiB read; inside it only
// the movie header and the track, media and media header boxes are walked. Any thread;
// blocks while reading.

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace media {

struct MovieTimescales {
    // None when the index has no movie header.
    std::optional<std::uint32_t> movie;
    // One for each track's media header, in the index's order.
    std::vector<std::uint32_t> tracks;

    bool hasZero() const;
};

// The time scales of the file's index; none when no index lies within the bounds (a file
// of another kind, one cut short, one that is not a regular file).
std::optional<MovieTimescales> readMovieTimescales(const QString& path);
// The same read from the payload of an index box.
MovieTimescales movieTimescalesIn(QByteArrayView index);

} // namespace media

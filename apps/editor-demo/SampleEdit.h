#pragma once
// The demo's sample edit: three 20 s 720p clips of synthetic speech (espeak-ng) over
// ffmpeg's moving test patterns, each in its own colour, with the spoken words as the
// sources' transcripts (so captions show), a text, a picture and a video layer. The
// movies and the picture are written into the folder beside the edit.
//
//     EditProject sample = editordemo::writeSampleMedia(folder);   // throws on failure

#include "edit-model/YDVideoEditModel/EditProject.h"

#include <QString>

namespace editordemo {

// Writes the sample's media into `folder` and returns its edit. Throws
// std::runtime_error naming the tool that is missing or failed.
YDVideoEditModel::EditProject writeSampleMedia(const QString& folder);

} // namespace editordemo

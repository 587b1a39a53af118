#pragma once
// The long edit the editing benchmarks share: 500 clips with J and L cuts, 20,000
// transcript words, keyframed overlays, audio items and video layers.

#include "edit-model/YDVideoEditModel/EditProject.h"

namespace bench {

using namespace YDVideoEditModel;

inline QUuid idNumber(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

inline EditProject longEdit()
{
    constexpr int sources = 20;
    constexpr int wordsPerSource = 1000;
    EditProject project;

    std::vector<EditClip> clips;
    for (int index = 0; index < 500; ++index) {
        const double in = 0.5 + (index % 25) * 4.0;
        EditClip clip{.id = idNumber(index), .source = idNumber(100000 + index % sources), .inPoint = in,
                      .outPoint = in + 3.5, .audioLead = 0.1, .audioTail = 0.2, .zoom = 1.2, .denoise = 0.3};
        if (index % 5 == 0)
            clip.keyframes = {EditKeyframe(in, 0.4, 0.5, 1.2, 1, EditEase::smooth),
                              EditKeyframe(in + 2, 0.6, 0.5, 1.5, 1, EditEase::linear)};
        clips.push_back(clip);
    }
    project.clips = clips;

    std::vector<Transcripts::Entry> transcripts;
    for (int source = 0; source < sources; ++source) {
        std::vector<EditWord> words;
        for (int index = 0; index < wordsPerSource; ++index)
            words.emplace_back(QStringLiteral("word%1").arg(index), index * 0.4, index * 0.4 + 0.3);
        transcripts.emplace_back(idNumber(100000 + source), words);
    }
    project.transcripts = Transcripts(transcripts);

    std::vector<EditText> texts;
    for (int index = 0; index < 50; ++index) {
        EditText text(idNumber(200000 + index), QStringLiteral("Title %1").arg(index), index * 30.0,
                      index * 30.0 + 7, 0.5, 0.3, 1.2, EditTextFont::rounded, EditTextStyle::box,
                      QStringLiteral("#FFD23F"));
        text.keyframes = {EditKeyframe(0, 0.5, 0.3, 1.2, 1, EditEase::smooth),
                          EditKeyframe(3.5, 0.5, 0.5, 1.4, 1, EditEase::smooth),
                          EditKeyframe(7, 0.5, 0.7, 1.2, 0.5, EditEase::linear)};
        texts.push_back(text);
    }
    project.texts = texts;
    std::vector<EditImage> images;
    for (int index = 0; index < 30; ++index)
        images.emplace_back(idNumber(210000 + index), idNumber(220000), index * 50.0 + 3.5, index * 50.0 + 9, 0.5,
                            0.5, 0.4);
    project.images = images;
    std::vector<EditAudioItem> audio;
    for (int index = 0; index < 20; ++index)
        audio.emplace_back(idNumber(230000 + index), idNumber(240000), index * 80.0 + 1.9, 0, 30, 1, 0.5);
    project.audio = audio;
    std::vector<EditVideoLayer> videos;
    for (int index = 0; index < 10; ++index)
        videos.emplace_back(idNumber(250000 + index), idNumber(260000), index * 150.0 + 7, 0, 5, 1, 1, 1, 0.7, 0.3,
                            0.3);
    project.videos = videos;
    return project;
}

} // namespace bench

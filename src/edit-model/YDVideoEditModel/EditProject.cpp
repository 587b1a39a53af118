#include "edit-model/YDVideoEditModel/EditProject.h"

#include <array>

#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

constexpr std::array<std::string_view, 13> projectKeys{"version",  "aspect",       "clips", "audio",   "transcripts",
                                                       "captions", "texts",        "images", "audioCleanup", "lines",
                                                       "punchIn",  "jlCuts",       "videos"};

Transcripts readTranscripts(coding::KeyedReader& reader)
{
    const Json& value = reader.require("transcripts", "Dictionary");
    if (!value.is_object())
        coding::failTypeMismatch("transcripts", "Dictionary", value);
    // The words first, then the keys: a broken word is reported before a broken key.
    std::vector<TranscriptWords> lists;
    lists.reserve(value.size());
    coding::at("transcripts", [&] {
        for (auto it = value.begin(); it != value.end(); ++it)
            lists.emplace_back(
                coding::readArray(it.key(), it.value(), [](const Json& word) { return EditWord::fromJson(word); }));
    });
    std::vector<Transcripts::Entry> entries;
    entries.reserve(value.size());
    std::size_t index = 0;
    for (auto it = value.begin(); it != value.end(); ++it, ++index) {
        const auto source = json::parseUuid(it.key());
        if (!source)
            coding::failCorrupted("transcripts", QStringLiteral("Transcript key ") + QString::fromStdString(it.key())
                                                     + QStringLiteral(" isn't a UUID"));
        entries.emplace_back(*source, std::move(lists[index]));
    }
    // Keys that differ only in letter case name one source; the later list stays.
    return Transcripts(std::move(entries));
}

template <typename T>
auto readWith()
{
    return [](const Json& value) { return T::fromJson(value); };
}

template <typename T>
auto writeWith()
{
    return [](const T& value) { return value.toJson(); };
}

} // namespace

double ratio(EditAspect aspect)
{
    switch (aspect) {
    case EditAspect::ratio9x16:
        return 0.5625;
    case EditAspect::ratio4x5:
        return 0.8;
    case EditAspect::ratio1x1:
        return 1.0;
    case EditAspect::ratio16x9:
        break;
    }
    return 16.0 / 9.0;
}

InvalidEditProject::InvalidEditProject(QString reason)
    : reason(std::move(reason))
    , m_what(this->reason.toStdString())
{
}

EditProject::EditProject(EditAspect aspect, SharedList<EditClip> clips, SharedList<EditAudioItem> audio,
                         Transcripts transcripts, EditCaptions captions, SharedList<EditText> texts,
                         SharedList<EditImage> images)
    : EditProject(aspect, std::move(clips), std::move(audio), std::move(transcripts), std::move(captions),
                  std::move(texts), std::move(images), AudioCleanup::defaults())
{
}

EditProject::EditProject(EditAspect aspect, SharedList<EditClip> clips, SharedList<EditAudioItem> audio,
                         Transcripts transcripts, EditCaptions captions, SharedList<EditText> texts,
                         SharedList<EditImage> images, AudioCleanup audioCleanup)
    : aspect(aspect)
    , clips(std::move(clips))
    , audio(std::move(audio))
    , transcripts(std::move(transcripts))
    , captions(std::move(captions))
    , texts(std::move(texts))
    , images(std::move(images))
    , audioCleanup(std::move(audioCleanup))
{
}

EditProject EditProject::fromJson(const Json& document)
{
    coding::KeyedReader reader(document);
    EditProject project;
    // A newer version is refused before anything else is looked at.
    const std::int64_t version = reader.requiredInt("version");
    if (version > 1)
        throw NewerEditProject(version);
    if (version < 1)
        coding::failCorrupted("version", QStringLiteral("Unsupported edit project version ") + QString::number(version));
    project.aspect = reader.requiredEnum<EditAspect>("aspect");
    project.clips = reader.requiredArray("clips", readWith<EditClip>());
    project.audio = reader.requiredArray("audio", readWith<EditAudioItem>());
    project.transcripts = readTranscripts(reader);
    if (const Json* captions = reader.optional("captions"))
        project.captions = coding::at("captions", [&] { return EditCaptions::fromJson(*captions); });
    if (const Json* cleanup = reader.optional("audioCleanup"))
        project.audioCleanup = coding::at("audioCleanup", [&] { return AudioCleanup::fromJson(*cleanup); });
    project.texts = reader.requiredArray("texts", readWith<EditText>());
    project.images = reader.requiredArray("images", readWith<EditImage>());
    project.lines = reader.optionalArray("lines", readWith<ProjectLine>());
    if (const auto punchIn = reader.optionalDouble("punchIn"))
        project.punchIn = EditLimits::zoomRange.clamp(*punchIn);
    project.jlCuts = reader.optionalBool("jlCuts").value_or(true);
    project.videos = reader.optionalArray("videos", readWith<EditVideoLayer>());
    try {
        project.validate();
    } catch (const InvalidEditProject& invalid) {
        throw EditDecodingError(EditDecodingError::Kind::dataCorrupted, invalid.reason);
    }
    project.unknownFields = reader.unknownFields(projectKeys);
    return project;
}

EditProject EditProject::read(std::string_view bytes)
{
    Json document;
    try {
        document = json::parse(bytes);
    } catch (const json::DecodingError& error) {
        throw EditDecodingError(EditDecodingError::Kind::dataCorrupted,
                                QStringLiteral("The given data was not valid JSON. ") + QString::fromUtf8(error.what()));
    }
    return fromJson(document);
}

EditProject EditProject::read(const QByteArray& bytes)
{
    return read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

Json EditProject::toJson() const
{
    coding::ObjectWriter writer;
    writer.put("version", 1);
    writer.putRaw("aspect", aspect);
    writer.put("clips", coding::writeArray(clips, writeWith<EditClip>()));
    writer.put("audio", coding::writeArray(audio, writeWith<EditAudioItem>()));
    coding::ObjectWriter words;
    for (const auto& [source, list] : transcripts)
        words.put(uuidText(source), coding::writeArray(list, writeWith<EditWord>()));
    writer.put("transcripts", words.take());
    writer.put("captions", captions.toJson());
    writer.put("texts", coding::writeArray(texts, writeWith<EditText>()));
    writer.put("images", coding::writeArray(images, writeWith<EditImage>()));
    writer.put("audioCleanup", audioCleanup.toJson());
    if (!lines.empty())
        writer.put("lines", coding::writeArray(lines, writeWith<ProjectLine>()));
    if (punchIn)
        writer.put("punchIn", *punchIn);
    if (!jlCuts)
        writer.put("jlCuts", false);
    if (!videos.empty())
        writer.put("videos", coding::writeArray(videos, writeWith<EditVideoLayer>()));
    writer.putUnknown(unknownFields);
    return writer.take();
}

namespace {

// Each record's tree, written out.
template <typename List>
void writeTrees(json::TextWriter& writer, const List& items)
{
    writer.beginArray();
    for (const auto& item : items)
        writer.value(item.toJson());
    writer.endArray();
}

} // namespace

QByteArray EditProject::write() const
{
    // Kept keys may take an own key's place: the tree settles that.
    if (!unknownFields.isEmpty())
        return json::dumpBytes(toJson());
    // The same text as toJson() written out. The transcripts are most of a document,
    // so their words go straight to text; the other records write their trees.
    return json::TextWriter::writeBytes([&](json::TextWriter& writer) {
        writer.beginObject();
        writer.key("version");
        writer.integer(std::int64_t(1));
        writer.key("aspect");
        writer.string(rawValue(aspect));
        writer.key("clips");
        writeTrees(writer, clips);
        writer.key("audio");
        writeTrees(writer, audio);
        writer.key("transcripts");
        writer.beginObject();
        for (const auto& [source, list] : transcripts) {
            writer.key(uuidText(source));
            writer.beginArray();
            for (const auto& word : list)
                word.write(writer);
            writer.endArray();
        }
        writer.endObject();
        writer.key("captions");
        writer.value(captions.toJson());
        writer.key("texts");
        writeTrees(writer, texts);
        writer.key("images");
        writeTrees(writer, images);
        writer.key("audioCleanup");
        writer.value(audioCleanup.toJson());
        if (!lines.empty()) {
            writer.key("lines");
            writeTrees(writer, lines);
        }
        if (punchIn) {
            writer.key("punchIn");
            writer.number(*punchIn);
        }
        if (!jlCuts) {
            writer.key("jlCuts");
            writer.boolean(false);
        }
        if (!videos.empty()) {
            writer.key("videos");
            writeTrees(writer, videos);
        }
        writer.endObject();
    });
}

bool EditProject::exceedsVideosAtOnce() const
{
    constexpr double tolerance = EditLimits::timeTolerance;
    for (const auto& layer : videos) {
        const double time = layer.start;
        int showing = 0;
        for (const auto& other : videos) {
            const double end = other.start + (other.outPoint - other.inPoint) / other.speed;
            if (time >= other.start - tolerance && time < end - tolerance)
                ++showing;
        }
        if (showing > 3)
            return true;
    }
    return false;
}

} // namespace YDVideoEditModel

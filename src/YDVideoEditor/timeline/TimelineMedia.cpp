/*
 * Answers each lookup by id from one of two owners: the store for a source's name, the library for
 * everything else. The picture and waveform lookups await the library and pass its result on,
 * while the rest search a map and turn a failed find into none.
 */
#include "YDVideoEditor/timeline/TimelineMedia.h"

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/store/EditorStore.h"

namespace YDVideoEditor {

TimelineMedia::TimelineMedia(std::shared_ptr<EditorMediaLibrary> library, std::shared_ptr<EditorStore> store)
    : library_(std::move(library))
    , store_(std::move(store))
{
}

runtime::Task<std::optional<QImage>> TimelineMedia::thumbnail(QUuid source, double time)
{
    // The local copy keeps the library alive across the await, even if this object is destroyed
    // before it ends.
    auto library = library_;
    co_return co_await library->thumbnail(source, time);
}

runtime::Task<std::optional<YDVideoEditorCore::Waveform>> TimelineMedia::waveform(QUuid source)
{
    auto library = library_;
    co_return co_await library->waveform(source);
}

std::optional<QSizeF> TimelineMedia::sourceSize(const QUuid& source) const
{
    const auto& sources = library_->sources();
    const auto found = sources.find(source);
    if (found == sources.end())
        return std::nullopt;
    return found->second.orientedSize();
}

std::optional<QString> TimelineMedia::sourceName(const QUuid& source) const
{
    const auto& sources = store_->sources();
    const auto found = sources.constFind(source);
    if (found == sources.cend())
        return std::nullopt;
    return found->name;
}

std::optional<QString> TimelineMedia::overlayName(const QUuid& overlay) const
{
    const auto& names = library_->overlayNames();
    const auto found = names.find(overlay);
    // A name of spaces only counts as missing; any other is returned untrimmed.
    if (found == names.end() || found->second.trimmed().isEmpty())
        return std::nullopt;
    return found->second;
}

} // namespace YDVideoEditor

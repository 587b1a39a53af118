/*
 * Turns the visible features, the caption settings and the project into plain values for display.
 * Both the list of tabs and a single tab's check go through isAvailable, so they cannot disagree.
 * The cards from galleryEntries are what chosenGalleryCard searches through matches, so its answer
 * is a position in the span it is given. Apart from the fixed palette, swatchImage's cache is the
 * one state kept between calls.
 */
#include "YDVideoEditor/captions/CaptionTabs.h"

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"

#include "edit-model/YDVideoEditModel/values/EditColor.h"
#include "platform/runtime/ThreadSafety.h"

#include <QHash>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::VideoEditorFeatures;

QString title(CaptionTab tab)
{
    switch (tab) {
    case CaptionTab::looks: return QStringLiteral("Looks");
    case CaptionTab::font: return QStringLiteral("Font");
    case CaptionTab::style: return QStringLiteral("Style");
    case CaptionTab::highlight: return QStringLiteral("Highlight");
    case CaptionTab::motion: return QStringLiteral("Motion");
    case CaptionTab::words: return QStringLiteral("Words");
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler that
    // checks enum switches can point out a tab left without a title.
    return {};
}

bool isAvailable(CaptionTab tab, VideoEditorFeatures visible)
{
    const bool styles = visible.contains(VideoEditorFeatures::captionStyles);
    const auto any = [&](std::initializer_list<VideoEditorFeatures> options) {
        for (const VideoEditorFeatures option : options)
            if (visible.contains(option))
                return true;
        return false;
    };
    // Looks depends on no feature, so the list of tabs is never empty. Highlight and motion need
    // captionStyles as well as one of their own features: activeWord alone does not show
    // highlight. Words does without captionStyles, so hideFillers alone gives looks and words.
    switch (tab) {
    case CaptionTab::looks: return true;
    case CaptionTab::font:
    case CaptionTab::style: return styles;
    case CaptionTab::highlight:
        return styles
               && any({VideoEditorFeatures::activeWord, VideoEditorFeatures::captionKeywords,
                       VideoEditorFeatures::captionEmoji});
    case CaptionTab::motion:
        return styles && any({VideoEditorFeatures::captionAnimation, VideoEditorFeatures::captionPacing});
    case CaptionTab::words:
        return any({VideoEditorFeatures::wordStyles, VideoEditorFeatures::superEmphasis, VideoEditorFeatures::hideFillers});
    }
    return false;
}

std::vector<CaptionTab> availableCaptionTabs(VideoEditorFeatures visible)
{
    std::vector<CaptionTab> tabs;
    // This list sets the order of the result. A new tab has to be added here as well as to the
    // switches, or it is never offered.
    for (CaptionTab tab : {CaptionTab::looks, CaptionTab::font, CaptionTab::style, CaptionTab::highlight,
                           CaptionTab::motion, CaptionTab::words})
        if (isAvailable(tab, visible))
            tabs.push_back(tab);
    return tabs;
}

bool CaptionGalleryEntry::matches(const YDVideoEditModel::EditCaptions& captions) const
{
    // Captions without a saved id can match a preset's entry only. Testing savedID keeps out saved
    // looks, which all carry the custom preset and would otherwise match by it.
    if (!captions.presetId)
        return !savedID && preset == captions.preset;
    // presetId holds a value here, so a preset's entry, whose savedID is empty, compares unequal.
    // The id alone decides, even if the preset or the look differs.
    return savedID == captions.presetId;
}

std::vector<CaptionGalleryEntry> galleryEntries(std::span<const SavedCaptionLook> savedLooks, VideoEditorFeatures visible)
{
    std::vector<CaptionGalleryEntry> entries;
    for (const auto preset : YDVideoEditModel::captionPresetGallery())
        entries.push_back({YDVideoEditModel::title(preset), YDVideoEditModel::look(preset), preset, std::nullopt});
    // With look saving hidden, captions that wear a saved look match no entry, and
    // chosenGalleryCard returns none.
    if (visible.contains(VideoEditorFeatures::lookSaving))
        for (const SavedCaptionLook& saved : savedLooks)
            entries.push_back({saved.name, saved.look, YDVideoEditModel::CaptionPreset::custom, saved.id});
    return entries;
}

std::optional<int> chosenGalleryCard(std::span<const CaptionGalleryEntry> entries,
                                     const YDVideoEditModel::EditCaptions& captions)
{
    if (!captions.enabled)
        return 0;
    // Card 0 is taken, so a match at entries[2] gives card 3.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].matches(captions))
            return int(i) + 1;
    return std::nullopt;
}

const std::vector<CaptionColor>& CaptionColor::swatches()
{
    static const std::vector<CaptionColor> colors{
        {QStringLiteral("#FFFFFF"), QStringLiteral("White")},     {QStringLiteral("#111111"), QStringLiteral("Black")},
        {QStringLiteral("#FFD23F"), QStringLiteral("Yellow")},    {QStringLiteral("#3EF08B"), QStringLiteral("Green")},
        {QStringLiteral("#F0457A"), QStringLiteral("Raspberry")}, {QStringLiteral("#FF4FA3"), QStringLiteral("Hot pink")},
        {QStringLiteral("#7DF9FF"), QStringLiteral("Aqua")},      {QStringLiteral("#4FC3FF"), QStringLiteral("Sky blue")},
        {QStringLiteral("#FF453A"), QStringLiteral("Red")},       {QStringLiteral("#FF9F0A"), QStringLiteral("Orange")},
        {QStringLiteral("#BF5AF2"), QStringLiteral("Purple")},    {QStringLiteral("#FFD9E8"), QStringLiteral("Blush")},
    };
    return colors;
}

std::optional<QImage> swatchImage(const QString& hex, double devicePixelRatio)
{
    runtime::assertMainThread("swatchImage");
    // Entries are never dropped, so the cache grows with each new pair of text and ratio. Returned
    // images share their pixels with the cached one until somebody writes to them.
    static QHash<QString, QImage> cache;
    // The ratio is part of the key because it decides the pixel size: "#FFFFFF" at 2 is kept as
    // "#FFFFFF@2".
    const QString key = hex + QLatin1Char('@') + QString::number(devicePixelRatio);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    const auto color = YDVideoEditModel::EditColor::fromHex(hex);
    if (!color)
        return std::nullopt;
    // Whole pixels, rounded to the nearest: a ratio of 1.5 gives 27, and 1.25 gives 22.5, so 23.
    const int side = int(std::lround(18 * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised; without this the corners around the dot would show
    // garbage.
    image.fill(Qt::transparent);
    // Set before the painter starts, so that the 18 by 18 ellipse below is in points and fills the
    // image at each ratio.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = color->cgColor();
    fill.setAlphaF(1);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, 18, 18));
    // Painting ends before the image is copied into the cache, so the copies can share its pixels.
    painter.end();
    cache.insert(key, image);
    return image;
}

QString gallerySampleText(std::span<const YDVideoEditModel::TimelineWord> words)
{
    if (words.empty())
        return QStringLiteral("Three ways to style it");
    QStringList texts;
    for (std::size_t i = 0; i < words.size() && i < 3; ++i)
        texts.push_back(words[i].text);
    return texts.join(QLatin1Char(' '));
}

std::vector<YDVideoEditModel::CaptionLine> captionLinesShowingAllWords(const YDVideoEditModel::EditProject& project)
{
    // The flags are cleared in a copy; the caller's project keeps its hidden words.
    YDVideoEditModel::EditProject everyWord = project;
    std::vector<QUuid> sources;
    // The ids are read from the original, so the loop below does not walk the map it is changing.
    for (const auto& entry : project.transcripts)
        sources.push_back(entry.first);
    for (const QUuid& source : sources)
        if (auto* words = everyWord.transcripts.mutableWords(source)) {
            // Words are edited in a copy and written back only if one was hidden, which leaves
            // other transcripts untouched.
            YDVideoEditModel::TranscriptWords shown = *words;
            bool changed = false;
            for (std::size_t i = 0; i < shown.size(); ++i)
                if (shown[i].hidden) {
                    auto word = shown[i];
                    word.hidden = false;
                    shown.set(i, word);
                    changed = true;
                }
            if (changed)
                *words = shown;
        }
    // Made after the flags are cleared, because the lines are laid out from this timeline.
    const auto timeline = YDVideoEditModel::timelineWords(everyWord);
    return YDVideoEditModel::CaptionLayout::lines(timeline, everyWord.captions.look);
}

} // namespace YDVideoEditor

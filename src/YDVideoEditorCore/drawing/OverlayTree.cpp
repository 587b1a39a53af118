// The overlay tree of a project, with its cache sweep, and the layer of one caption
// line: the words placed where captions sit, a background box, the active-word style
// following the spoken words, and the line's entrance animation.
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"

#include "YDVideoEditorCore/drawing/CaptionRasterizer.h"

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/values/EditColor.h"
#include "platform/text/TextDevice.h"

#include <QFontMetricsF>
#include <QStringView>

#include <algorithm>

namespace YDVideoEditorCore {

using YDVideoEditModel::CaptionActiveMode;
using YDVideoEditModel::CaptionAnimation;
using YDVideoEditModel::CaptionLook;
using YDVideoEditModel::TimelineWord;

namespace {

constexpr double kShowLead = 0.001;
const QString kScale = QStringLiteral("transform.scale");
const QString kOpacity = QStringLiteral("opacity");
const QString kTranslationY = QStringLiteral("transform.translation.y");

const std::array<const char*, 4> kOnewordPalette{"#FFFFFF", "#FFD23F", "#3EF08B", "#4FC3FF"};

std::optional<QColor> parsedColor(const QString& text)
{
    if (const auto color = YDVideoEditModel::EditColor::fromHex(text))
        return color->cgColor();
    return std::nullopt;
}

QColor parsedOrWhite(const QString& text)
{
    return parsedColor(text).value_or(QColor(255, 255, 255));
}

bool isPunctuation(QChar c)
{
    static const QString set = QStringLiteral(".,!?;:\u2026\"\u201C\u201D\u201E\u2018\u201A\u00AB\u00BB\u2039\u203A()[]{}"
                                              "\u00A1\u00BF\u2013\u2014");
    return set.contains(c);
}

layers::LayerPtr child(const layers::Layer& parent)
{
    return layers::Layer::make(parent.bounds());
}

// The pop entrance: one linear animation over the whole timeline.
void addPop(layers::Layer& layer, double lineStart, double duration)
{
    if (!(duration > 0) || !(lineStart < duration))
        return;
    const double grown = std::min(duration, lineStart + 0.08);
    const double settled = std::min(duration, lineStart + 0.16);
    layer.addAnimation(QStringLiteral("pop"),
                       layers::KeyframeAnimation::linear(
                           kScale, {0.82, 0.82, 1.07, 1, 1},
                           {0, lineStart / duration, grown / duration, settled / duration, 1}, layers::kZeroTime,
                           duration));
}

void addEntrance(layers::Layer& content, CaptionAnimation animation, double t0, double s, double duration)
{
    switch (animation) {
    case CaptionAnimation::pop:
        addPop(content, t0, duration);
        break;
    case CaptionAnimation::fade:
        OverlayLayerBuilder::addKeyframes(content, kOpacity, QStringLiteral("fade"), {{t0, 0}, {t0 + 0.15, 1}}, 0,
                                          duration);
        break;
    case CaptionAnimation::slideUp:
        OverlayLayerBuilder::addKeyframes(content, kTranslationY, QStringLiteral("entrance"),
                                          {{t0, 0.4 * s}, {t0 + 0.07, 0.14 * s}, {t0 + 0.13, 0.04 * s}, {t0 + 0.2, 0}},
                                          0.4 * s, duration);
        OverlayLayerBuilder::addKeyframes(content, kOpacity, QStringLiteral("fade"), {{t0, 0}, {t0 + 0.12, 1}}, 0,
                                          duration);
        break;
    case CaptionAnimation::bounce:
        OverlayLayerBuilder::addKeyframes(
            content, kScale, QStringLiteral("entrance"),
            {{t0, 0.5}, {t0 + 0.1, 1.18}, {t0 + 0.18, 0.94}, {t0 + 0.24, 1.03}, {t0 + 0.3, 1.0}}, 0.5, duration);
        break;
    case CaptionAnimation::typewriter:
    case CaptionAnimation::none:
        break;
    }
}

layers::LayerPtr pictureLayer(const QImage& picture, const QRectF& frame)
{
    auto layer = layers::Layer::make(frame);
    layer->contents = picture;
    return layer;
}

} // namespace

QString OverlayLayerBuilder::strippingPunctuation(const QString& word)
{
    qsizetype first = 0;
    qsizetype last = word.size();
    while (first < last && isPunctuation(word[first])) {
        const QChar c = word[first];
        if ((c == u'.' || c == u',') && first + 1 < last && word[first + 1].isNumber())
            break;
        ++first;
    }
    while (last > first && isPunctuation(word[last - 1]))
        --last;
    return word.mid(first, last - first);
}

std::vector<TimeSpan> OverlayLayerBuilder::activeWindows(const std::vector<TimelineWord>& words, double lineEnd)
{
    std::vector<TimeSpan> windows;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const double next = i + 1 < words.size() ? words[i + 1].start : lineEnd;
        windows.emplace_back(words[i].start, std::max(next, words[i].end));
    }
    return windows;
}

std::vector<CaptionWordSpec> OverlayLayerBuilder::wordSpecs(const std::vector<TimelineWord>& words,
                                                            const CaptionLook& look,
                                                            YDVideoEditModel::CaptionPreset preset, int lineIndex)
{
    std::optional<QColor> highlight;
    if (look.active.mode == CaptionActiveMode::color || look.active.mode == CaptionActiveMode::plate)
        highlight = parsedOrWhite(look.active.color);
    const QString base = preset == YDVideoEditModel::CaptionPreset::oneword
                             ? QString::fromLatin1(kOnewordPalette[std::size_t(((lineIndex % 4) + 4) % 4)])
                             : look.color;
    std::vector<CaptionWordSpec> specs;
    bool emojiAdded = false;
    for (const TimelineWord& word : words) {
        QString text = word.text;
        if (look.hidePunctuation)
            text = strippingPunctuation(text);
        switch (look.textCase) {
        case YDVideoEditModel::CaptionCase::upper:
            text = text.toUpper();
            break;
        case YDVideoEditModel::CaptionCase::lower:
            text = text.toLower();
            break;
        case YDVideoEditModel::CaptionCase::asis:
            break;
        }
        if (word.word.emoji && look.emoji != YDVideoEditModel::CaptionEmojiAmount::off &&
            (look.emoji == YDVideoEditModel::CaptionEmojiAmount::lots || !emojiAdded)) {
            text += QChar(0x00A0) + *word.word.emoji;
            emojiAdded = true;
        }
        QString fill = base;
        if (word.word.color)
            fill = *word.word.color;
        else if (look.keywords && word.word.emphasis == YDVideoEditModel::WordEmphasis::key)
            fill = look.keywordColor;
        specs.push_back({text, parsedOrWhite(fill), highlight});
    }
    return specs;
}

layers::LayerPtr OverlayLayerBuilder::captionLayer(const std::vector<TimelineWord>& words, int lineIndex,
                                                   const YDVideoEditModel::EditCaptions& captions, double lineStart,
                                                   double lineEnd, QSizeF renderSize, double duration)
{
    const CaptionLook& look = captions.look;
    const double W = renderSize.width();
    const double H = renderSize.height();
    const YDVideoEditModel::CaptionLine line{words, lineStart, lineEnd};
    const double s = W * 0.065 * captions.size * (line.isSuperWord() ? 1.6 : 1);
    const std::vector<CaptionWordSpec> specs = wordSpecs(words, look, captions.preset, lineIndex);
    const CaptionDrawing drawing = CaptionDrawing::forLook(look, s);

    const double px = std::max(look.box ? s * look.box->padding : 0.0, s * 0.14);
    const double py = std::max(look.box ? s * look.box->padding * 0.6 : 0.0, s * 0.04);
    CaptionRasterKey key{specs, drawing, captions.width * W, QSizeF(px, py)};
    const bool framed = std::find(framedLines.begin(), framedLines.end(), lineIndex) != framedLines.end() &&
                        !rasters.contains(key) && !(pictures && pictures->raster(key));
    const auto raster = framed ? CaptionRasterizer::measure(key.words, key.drawing, key.maximumWidth, key.padding)
                               : this->raster(key);
    if (!raster)
        return nullptr;

    double ax = captions.x;
    double ay = captions.position;
    if (const auto place = line.place()) {
        ax = place->x;
        ay = place->y;
    }
    const QRectF& block = raster->textBlock;
    double x = ax * W - block.center().x();
    if (W >= block.width())
        x = std::clamp(x, -block.left(), W - block.right());
    double y = ay * H - block.center().y();
    if (block.height() <= H)
        y = std::clamp(y, -block.top(), H - block.bottom());
    auto container = layers::Layer::make(QRectF(QPointF(x, y), raster->size));
    if (framed) {
        framedOnly.push_back({lineIndex, line, std::move(key)});
        return container;
    }
    auto content = child(*container);

    if (look.box) {
        if (auto color = parsedColor(look.box->color)) {
            color->setAlphaF(float(std::clamp(look.box->opacity, 0.0, 1.0)));
            std::vector<QRectF> rects;
            if (look.box->per == YDVideoEditModel::CaptionBoxScope::word) {
                for (const CaptionWordImage& word : raster->words)
                    rects.push_back(word.box);
            } else {
                rects = raster->lines;
            }
            const double gx = s * look.box->padding;
            const double gy = s * look.box->padding * 0.6;
            for (QRectF& rect : rects)
                rect.adjust(-gx, -gy, gx, gy);
            if (const auto picture = shape({rects, raster->size, s * look.box->radius, *color}))
                content->addSublayer(pictureLayer(*picture, content->bounds()));
        }
    }
    auto plates = child(*content);
    auto wordLayers = child(*content);
    auto active = child(*content);

    const std::vector<TimeSpan> windows = activeWindows(words, lineEnd);
    const CaptionActiveMode mode = look.active.mode;
    const bool grows = mode == CaptionActiveMode::scale && look.active.scale > 1;
    for (std::size_t i = 0; i < raster->words.size() && i < windows.size(); ++i) {
        const CaptionWordImage& word = raster->words[i];
        const auto [ws, we] = windows[i];
        const double appear = look.animation == CaptionAnimation::typewriter && i > 0 ? ws : lineStart;
        if (mode == CaptionActiveMode::plate && !word.box.isEmpty()) {
            if (const auto plate = parsedColor(look.active.plate)) {
                const QRectF rect = word.box.adjusted(-s * 0.14, -s * 0.04, s * 0.14, s * 0.04);
                if (const auto picture = shape({std::nullopt, rect.size(), s * 0.22, *plate})) {
                    auto layer = pictureLayer(*picture, rect);
                    setVisibility(*layer, {{ws, we}}, duration);
                    plates->addSublayer(layer);
                }
            }
        }
        if (!word.image)
            continue;
        auto wordLayer = pictureLayer(*word.image, word.frame);
        if (grows)
            setVisibility(*wordLayer, {{appear, std::min(ws, lineEnd)}, {std::max(appear, we), lineEnd}}, duration);
        else
            setVisibility(*wordLayer, {{appear, lineEnd}}, duration);
        wordLayers->addSublayer(wordLayer);

        switch (mode) {
        case CaptionActiveMode::scale:
            if (grows) {
                auto copy = pictureLayer(*word.image, word.frame);
                setVisibility(*copy, {{ws, we}}, duration);
                addKeyframes(*copy, kScale, QStringLiteral("active"), {{ws, 1}, {ws + 0.06, look.active.scale}}, 1,
                             duration);
                active->addSublayer(copy);
            }
            break;
        case CaptionActiveMode::underline: {
            if (word.box.isEmpty())
                break;
            const auto color = parsedColor(look.active.color);
            if (!color)
                break;
            const double h = std::max(s * 0.09, 2.0);
            const auto picture = shape({std::nullopt, QSizeF(word.box.width(), h), h / 2, *color});
            if (!picture)
                break;
            const double descent = std::abs(QFontMetricsF(drawing.font, text::layoutDevice()).descent());
            auto underline = pictureLayer(
                *picture, QRectF(word.box.left(), word.box.bottom() - descent + s * 0.08, word.box.width(), h));
            setVisibility(*underline, {{ws, we}}, duration);
            active->addSublayer(underline);
            break;
        }
        case CaptionActiveMode::color:
        case CaptionActiveMode::plate:
            if (word.highlight) {
                auto highlighted = pictureLayer(*word.highlight, word.frame);
                setVisibility(*highlighted, {{ws, we}}, duration);
                active->addSublayer(highlighted);
            }
            break;
        case CaptionActiveMode::none:
            break;
        }
    }
    content->addSublayer(plates);
    content->addSublayer(wordLayers);
    content->addSublayer(active);
    addEntrance(*content, look.animation, lineStart, s, duration);
    container->addSublayer(content);
    return container;
}

layers::LayerPtr OverlayLayerBuilder::captionLineLayer(const YDVideoEditModel::CaptionLine& line, int index,
                                                       const YDVideoEditModel::EditCaptions& captions,
                                                       QSizeF renderSize, double duration)
{
    auto layer = captionLayer(line.words, index, captions, line.start, line.end, renderSize, duration);
    if (!layer)
        return nullptr;
    layer->name = QStringLiteral("caption-") + QString::number(index);
    setVisibility(*layer, {{line.start, line.end}}, duration);
    return layer;
}

layers::LayerPtr OverlayLayerBuilder::overlayTree(const YDVideoEditModel::EditProject& project,
                                                  const OverlayImages& images, double time, bool allTimes,
                                                  QSizeF renderSize, CaptionsIn captions)
{
    auto root = layers::Layer::make(QRectF(QPointF(0, 0), renderSize));
    root->masksToBounds = true;
    const double duration = YDVideoEditModel::timeline(project).duration;
    if (!(duration > 0) || !(renderSize.width() > 0) || !(renderSize.height() > 0))
        return root;
    const auto shows = [&](double start, double end) { return allTimes || (start - kShowLead <= time && time < end); };
    for (const YDVideoEditModel::LayerItem& item : project.layerItems()) {
        if (isComposited(item, project) || !shows(item.start(), item.end()))
            continue;
        if (auto layer = itemLayer(item, images, renderSize, duration))
            root->addSublayer(std::move(layer));
    }
    if (project.captions.enabled && captions == CaptionsIn::tree) {
        // The lines the editor's views share for this state (a partial tree at each step
        // of an edit lays none of them out again), chunk by chunk. A partial tree reads
        // no chunk whose lines have all ended by `time`, and, as lines start in timeline
        // order, none past the first line that starts after it.
        const auto add = [&](std::size_t first, std::span<const YDVideoEditModel::CaptionLine> chunk) {
            for (std::size_t k = 0; k < chunk.size(); ++k) {
                const YDVideoEditModel::CaptionLine& line = chunk[k];
                if (!allTimes && line.start - kShowLead > time)
                    return false;
                if (!shows(line.start, line.end))
                    continue;
                if (auto layer = captionLineLayer(line, int(first + k), project.captions, renderSize, duration))
                    root->addSublayer(std::move(layer));
            }
            return true;
        };
        const auto lines = YDVideoEditModel::sharedCaptionLines(project);
        if (allTimes)
            lines.forEachChunk(add);
        else
            lines.forEachChunkReaching(time, add);
    }
    return root;
}

layers::LayerPtr OverlayLayerBuilder::build(const YDVideoEditModel::EditProject& project, const OverlayImages& images,
                                            QSizeF renderSize, CaptionsIn captions)
{
    used.clear();
    usedShapes.clear();
    auto root = overlayTree(project, images, 0, true, renderSize, captions);
    std::erase_if(rasters, [&](const auto& entry) { return used.count(entry.first) == 0; });
    std::erase_if(shapes, [&](const auto& entry) { return usedShapes.count(entry.first) == 0; });
    return root;
}

} // namespace YDVideoEditorCore

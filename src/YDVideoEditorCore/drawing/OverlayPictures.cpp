// Overlay pictures: which items are composited, the pictures of texts, the rectangles
// of texts and images, and the flat overlays the layered compositor draws.
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "YDVideoEditorCore/drawing/TextRasterizer.h"

#include "edit-model/YDVideoEditModel/values/EditColor.h"

namespace YDVideoEditorCore {

using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditText;
using YDVideoEditModel::EditTextFont;
using YDVideoEditModel::EditTextStyle;
using YDVideoEditModel::KeyframePose;

// A single keyframe on one text or image is enough, and `isComposited` then answers true for the
// whole project.
bool hasKeyframedOverlays(const YDVideoEditModel::EditProject& project)
{
    for (const EditText& text : project.texts)
        if (!text.keyframes.empty())
            return true;
    for (const EditImage& image : project.images)
        if (!image.keyframes.empty())
            return true;
    return false;
}

// The last two tests look at the project alone, so editing one item can change the answer for the
// others: adding keyframes to a text moves a still image on track 0 from the layer tree to the
// compositor as well.
bool isComposited(const YDVideoEditModel::LayerItem& item, const YDVideoEditModel::EditProject& project)
{
    return item.kind.video() || item.track < 0 || !project.videos.empty() || hasKeyframedOverlays(project);
}

QFont OverlayLayerBuilder::textFont(EditTextFont font, double size)
{
    switch (font) {
    case EditTextFont::system:
        return TextRasterizer::systemFont(FontDesign::standard, size, QFont::Bold);
    case EditTextFont::rounded:
        return TextRasterizer::systemFont(FontDesign::rounded, size, QFont::Bold);
    case EditTextFont::serif:
        return TextRasterizer::systemFont(FontDesign::serif, size, QFont::DemiBold);
    case EditTextFont::mono: {
        QFont mono(QStringLiteral("DejaVu Sans Mono"));
        // Lets Qt choose another fixed-width font where the named family is not installed.
        mono.setStyleHint(QFont::Monospace);
        // Qt accepts point sizes above zero only, so a text scaled down to nothing still gets a
        // valid font.
        mono.setPointSizeF(size > 0 ? size : 1);
        mono.setWeight(QFont::DemiBold);
        return mono;
    }
    case EditTextFont::condensed: {
        QFont condensed = TextRasterizer::systemFont(FontDesign::standard, size, QFont::ExtraBold);
        condensed.setStretch(QFont::Condensed);
        return condensed;
    }
    }
    // Reached only by a value outside the cases listed above.
    return TextRasterizer::systemFont(FontDesign::standard, size, QFont::Bold);
}

// Draws the text at `factor` times its layout size. Font, padding, shadow, stroke and wrapping
// width all scale with it, so a larger factor gives a finer picture of the same layout, and a
// caller that passes more than 1 must divide the returned size by it again, as `flatOverlay` does.
TextPicture OverlayLayerBuilder::textPicture(const EditText& text, QSizeF renderSize, double factor)
{
    const double W = renderSize.width();
    const double H = renderSize.height();
    // Based on the shorter side, so portrait and landscape renders of the same size get equal
    // type: 1080 by 1920 with size 1 and factor 1 gives 1080 * 0.062 = 66.96.
    const double s = std::min(W, H) * 0.062 * text.size * factor;
    const auto parsed = YDVideoEditModel::EditColor::fromHex(text.color);
    // A colour that cannot be parsed falls back to white.
    const YDVideoEditModel::EditColor color = parsed.value_or(YDVideoEditModel::EditColor{255, 255, 255});
    const QColor c = color.cgColor();
    const QColor contrast = color.luminance() > 0.55 ? QColor(0, 0, 0) : QColor(255, 255, 255);

    TextAppearance appearance;
    appearance.font = textFont(text.font, s);
    switch (text.style) {
    case EditTextStyle::plain:
        appearance.fill = c;
        appearance.shadow = QColor(0, 0, 0, 102);
        appearance.shadowBlur = 0.14 * s;
        appearance.shadowOffset = QSizeF(0, -0.04 * s);
        appearance.lineSpacing = 0.08 * s;
        break;
    case EditTextStyle::outline:
        appearance.fill = c;
        appearance.stroke = contrast;
        appearance.strokeWidth = 0.08 * s;
        appearance.lineSpacing = 0.08 * s;
        break;
    case EditTextStyle::box:
        // The roles swap here: the chosen colour fills the box, and the letters take black or
        // white, whichever stands out against it.
        appearance.fill = contrast;
        appearance.box = c;
        appearance.boxPadding = QSizeF(0.4 * s, 0.18 * s);
        appearance.boxCornerRadius = 0.3 * s;
        appearance.lineSpacing = 0.3 * s;
        break;
    }
    // With `keepsLinesWhenResized` the width grows along with the type, so lines break at the same
    // words. On a width of 1080, size 2 wraps at 972 * 2 = 1944 with the flag, and at 972 without
    // it.
    const double maximumWidth = W * 0.9 * (text.keepsLinesWhenResized ? text.size : 1) * factor;
    RasterizedText drawn = TextRasterizer::rasterize(text.text, appearance, maximumWidth);
    if (!drawn.image)
        return {};
    return {std::move(drawn.image), drawn.size.width(), drawn.size.height()};
}

// Draws the whole picture just to measure it, and keeps nothing, so each call costs a full
// drawing. Factor 1 gives the same rectangle as the text's layer in `itemLayer`.
std::optional<QRectF> OverlayLayerBuilder::textFrame(const EditText& text, QSizeF renderSize)
{
    const TextPicture picture = textPicture(text, renderSize, 1);
    if (!picture.image)
        return std::nullopt;
    return QRectF(text.x * renderSize.width() - picture.width / 2, text.y * renderSize.height() - picture.height / 2,
                  picture.width, picture.height);
}

QRectF OverlayLayerBuilder::imageFrame(const EditImage& image, double pictureWidth, double pictureHeight,
                                       QSizeF renderSize)
{
    const double W = renderSize.width();
    const double H = renderSize.height();
    if (image.fillsFrame) {
        if (pictureWidth > 0 && pictureHeight > 0) {
            // The larger ratio covers the frame and lets the rest overhang. A 1000 by 1000 picture
            // in 1080 by 1920 has ratios 1.08 and 1.92, so it becomes 1920 by 1920 with its left
            // edge at 540 - 960 = -420. The image's own position and width play no part.
            const double s = std::max(W / pictureWidth, H / pictureHeight);
            return {W / 2 - s * pictureWidth / 2, H / 2 - s * pictureHeight / 2, s * pictureWidth,
                    s * pictureHeight};
        }
        return {0, 0, W, H};
    }
    const double w = image.width * W;
    // The height follows the picture's proportions: width 0.5 of 1080 is 540, and a 400 by 200
    // picture then gets height 270. A picture without a width is taken as square.
    const double h = w * (pictureWidth > 0 ? pictureHeight / pictureWidth : 1);
    return {image.x * W - w / 2, image.y * H - h / 2, w, h};
}

std::optional<FlatOverlay> OverlayLayerBuilder::flatOverlay(const YDVideoEditModel::LayerItem& item,
                                                            const OverlayImages& images, QSizeF renderSize)
{
    if (!(renderSize.width() > 0) || !(renderSize.height() > 0) || item.kind.video())
        return std::nullopt;
    if (const EditText* text = item.kind.text()) {
        double factor = 1;
        std::optional<FlatOverlay::Motion> motion;
        if (!text->keyframes.empty()) {
            const double largest = KeyframePose::largestScale(text->keyframes, text->basePose());
            // Draws the text as large as its keyframes will show it, within 1 to 2 times its own
            // size, so enlarging does not blur it. Size 1 with a largest scale of 1.5 gives 1.5; a
            // largest scale of 3 gives 2, and the rest is left to stretching.
            factor = text->size > 0 ? std::min(2.0, std::max(1.0, largest / text->size)) : 1;
            motion = FlatOverlay::Motion{text->keyframes, KeyframePose{text->x, text->y, text->size, 1}, factor};
        }
        TextPicture picture = textPicture(*text, renderSize, factor);
        if (!picture.image)
            return std::nullopt;
        // Back to layout size, so the rectangle does not grow with the extra pixels. The factor is
        // at least 1, so this cannot divide by zero.
        const double w = picture.width / factor;
        const double h = picture.height / factor;
        return FlatOverlay{text->id,
                           std::move(*picture.image),
                           QRectF(text->x * renderSize.width() - w / 2, text->y * renderSize.height() - h / 2, w, h),
                           text->start,
                           text->end,
                           std::move(motion)};
    }
    const EditImage* image = item.kind.image();
    if (!image || images.empty())
        return std::nullopt;
    const auto picture = images.find(image->overlay);
    if (picture == images.end() || picture->second.isNull())
        return std::nullopt;
    return FlatOverlay{image->id,
                       picture->second,
                       imageFrame(*image, picture->second.width(), picture->second.height(), renderSize),
                       image->start,
                       image->end,
                       FlatOverlay::Motion::forImage(*image)};
}

std::vector<FlatOverlay> OverlayLayerBuilder::flatOverlays(const YDVideoEditModel::EditProject& project,
                                                           const OverlayImages& images, QSizeF renderSize)
{
    std::vector<FlatOverlay> flats;
    for (const YDVideoEditModel::LayerItem& item : project.layerItems()) {
        // Videos are composited but are not overlay pictures, and items that are not composited
        // belong to the layer tree; taking them here too would draw them twice.
        if (item.kind.video() || !isComposited(item, project))
            continue;
        // An overlay without a picture is left out, so the result can be shorter than the item
        // list; the rest keep its order.
        if (auto flat = flatOverlay(item, images, renderSize))
            flats.push_back(std::move(*flat));
    }
    return flats;
}

} // namespace YDVideoEditorCore

#include "YDVideoEditorCore/testing/DrawingScene.h"

#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/composition/LayeredInstructions.h"
#include "YDVideoEditorCore/testing/DrawingFixtures.h"

#include <QLinearGradient>
#include <QPainter>

namespace YDVideoEditorCore::testing {

using YDVideoEditModel::CaptionActiveMode;
using YDVideoEditModel::CaptionLook;
using YDVideoEditModel::EditWord;

namespace {

constexpr media::TrackID kMainTrack = 1;
constexpr media::TrackID kLaneTrack = 2;
constexpr media::TrackID kMaskTrack = 9;
constexpr media::TrackID kLaneMaskTrack = 8;

QUuid fixedID(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

QImage gradient(QSize size)
{
    QImage picture(size, frames::kPixelFormat);
    QPainter painter(&picture);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, QColor(72, 28, 140));
    fill.setColorAt(1, QColor(250, 140, 60));
    painter.fillRect(picture.rect(), fill);
    return picture;
}

QImage roundedMask(QSize size)
{
    QImage picture = solid(size, Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(8, 8, -8, -8), 40, 40);
    return picture;
}

QImage ovalMask(QSize size)
{
    QImage picture = solid(size, Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(size.width() * 0.2, size.height() * 0.3, size.width() * 0.6, size.height() * 0.5));
    return picture;
}

} // namespace

std::vector<std::pair<QString, CaptionLook>> sampleCaptionLooks()
{
    CaptionLook bold; // the standard look: stroke, shadow, a growing active word
    bold.font = QStringLiteral("montserrat-black");
    bold.textCase = YDVideoEditModel::CaptionCase::upper;
    bold.emoji = YDVideoEditModel::CaptionEmojiAmount::lots;

    CaptionLook boxed;
    boxed.font = QStringLiteral("inter-bold");
    boxed.stroke.reset();
    boxed.shadow.reset();
    boxed.box = YDVideoEditModel::CaptionBox();
    boxed.active = YDVideoEditModel::CaptionActive(CaptionActiveMode::color, "#FFD23F", "#F0457A", 1);
    boxed.emoji = YDVideoEditModel::CaptionEmojiAmount::some;

    CaptionLook neon;
    neon.font = QStringLiteral("luckiest-guy");
    neon.stroke.reset();
    neon.shadow.reset();
    neon.glow = YDVideoEditModel::CaptionGlow();
    neon.active = YDVideoEditModel::CaptionActive(CaptionActiveMode::plate, "#FFFFFF", "#F0457A", 1);
    neon.letterSpacing = 0.02;
    return {{QStringLiteral("bold"), bold}, {QStringLiteral("boxed"), boxed}, {QStringLiteral("neon"), neon}};
}

DrawingScene DrawingScene::make(const CaptionLook& look, int texts, bool maskedMain)
{
    DrawingScene scene;
    scene.renderSize = QSizeF(1080, 1920);
    scene.time = 1.3;
    const QSize render = scene.renderSize.toSize();
    const QUuid clipSource = fixedID(1);
    const QUuid layerSource = fixedID(2);
    const QUuid backdrop = fixedID(3);

    YDVideoEditModel::EditProject& project = scene.project;
    project.clips = {YDVideoEditModel::EditClip{.id = fixedID(10), .source = clipSource, .inPoint = 0, .outPoint = 10}};
    YDVideoEditModel::EditImage behind(fixedID(11), backdrop, 0, 10, 0.5, 0.5, 1);
    behind.fillsFrame = true;
    behind.track = -1;
    // The picture behind the clip shows only through a cut-out main clip.
    if (maskedMain)
        project.images = YDVideoEditModel::SharedList<YDVideoEditModel::EditImage>({behind});
    YDVideoEditModel::EditVideoLayer layer(fixedID(12), layerSource, 0, 0, 10, 1, 1, 1, 0.72, 0.2, 0.4);
    layer.track = 1;
    project.videos = YDVideoEditModel::SharedList<YDVideoEditModel::EditVideoLayer>({layer});

    std::vector<YDVideoEditModel::EditText> overlays{
        YDVideoEditModel::EditText(fixedID(13), "Big news today", 0, 10, 0.5, 0.08, 1.1,
                                   YDVideoEditModel::EditTextFont::system, YDVideoEditModel::EditTextStyle::plain,
                                   "#FFFFFF"),
        YDVideoEditModel::EditText(fixedID(14), "Link in bio", 0, 10, 0.3, 0.9, 0.9,
                                   YDVideoEditModel::EditTextFont::rounded, YDVideoEditModel::EditTextStyle::box,
                                   "#FFD23F"),
        YDVideoEditModel::EditText(fixedID(15), "Part 2", 0, 10, 0.2, 0.2, 0.8, YDVideoEditModel::EditTextFont::serif,
                                   YDVideoEditModel::EditTextStyle::outline, "#000000"),
    };
    overlays.resize(std::size_t(std::clamp(texts, 0, 3)));
    for (std::size_t i = 0; i < overlays.size(); ++i)
        overlays[i].track = int(i) + 2;
    project.texts = YDVideoEditModel::SharedList<YDVideoEditModel::EditText>(overlays);

    EditWord cut(QStringLiteral("cut"), 0.9, 1.3);
    cut.emoji = QStringLiteral("\U0001F525");
    EditWord edits(QStringLiteral("edits"), 1.3, 1.8);
    edits.emphasis = YDVideoEditModel::WordEmphasis::key;
    project.transcripts.set(clipSource, YDVideoEditModel::TranscriptWords{EditWord("Here's", 0.2, 0.5),
                                                                          EditWord("how", 0.5, 0.9), cut, edits,
                                                                          EditWord("faster.", 1.8, 2.4)});
    project.captions = YDVideoEditModel::EditCaptions(true, YDVideoEditModel::CaptionPreset::custom, std::nullopt, look,
                                                      0.66, 0.5, 0.86, 1);
    project.captions.look.pacing =
        YDVideoEditModel::CaptionPacing(YDVideoEditModel::CaptionPacingMode::phrase, 4, 40, 2);

    scene.images = {{backdrop, gradient(render)}};
    const std::vector<FlatOverlay> flats = OverlayLayerBuilder::flatOverlays(project, scene.images, scene.renderSize);
    LoadedSources sources;
    sources[clipSource].naturalSize = scene.renderSize;
    sources[layerSource].naturalSize = QSizeF(640, 360);
    const VideoLanes lanes{{layer.id, VideoLanePlace{kLaneTrack, kLaneMaskTrack, range(0, 10)}}};
    auto elements = CompositionBuilder::layeredElements(project.layerItems(), flats, sources, lanes, scene.renderSize);
    const auto framing = CompositionBuilder::framingTransform({}, false, scene.renderSize, 1, scene.renderSize);
    scene.instruction = instructionWith(std::move(elements), scene.renderSize, framing,
                                        maskedMain ? std::optional<media::TrackID>(kMaskTrack) : std::nullopt);
    scene.sources = {{kMainTrack, colorBars(render)},
                     {kMaskTrack, ovalMask(QSize(540, 960))},
                     {kLaneTrack, movingSquare(QSize(640, 360), 200, 160)},
                     {kLaneMaskTrack, roundedMask(QSize(320, 180))}};
    return scene;
}

QImage composeSceneFrame(const DrawingScene& scene)
{
    return compose(scene.instruction, scene.time, scene.sources);
}

void burnOverlays(QImage& frame, OverlayBurner& burner, double time)
{
    if (const auto overlay = burner.image(time)) {
        QPainter painter(&frame);
        painter.drawImage(0, 0, *overlay);
    }
}

} // namespace YDVideoEditorCore::testing

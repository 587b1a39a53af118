#include "YDVideoEditorCore/drawing/CaptionSample.h"

#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"

#include <QRegularExpression>

namespace YDVideoEditorCore {

namespace {

constexpr double kWordStep = 0.45;
constexpr double kWordLength = 0.405;

} // namespace

std::optional<CaptionSample> CaptionSample::build(const YDVideoEditModel::CaptionLook& look,
                                                  YDVideoEditModel::CaptionPreset preset, const QString& text,
                                                  double fontSize, double width, double height, double position)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList pieces = text.split(whiteSpace, Qt::SkipEmptyParts);
    if (pieces.isEmpty() || !(fontSize > 0) || !(width > 0) || !(height > 0))
        return std::nullopt;
    std::vector<YDVideoEditModel::TimelineWord> words;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const double start = kWordStep * double(i);
        words.emplace_back(pieces[i], start, start + kWordLength, 0, QUuid::createUuid(), QUuid::createUuid(), int(i),
                           std::nullopt, YDVideoEditModel::EditWord(pieces[i], start, start + kWordLength));
    }
    const YDVideoEditModel::EditCaptions captions(true, preset, std::nullopt, look, position, 0.5, 0.92,
                                                  fontSize / (width * 0.065));
    const double duration = kWordStep * double(words.size()) + 0.8;
    OverlayLayerBuilder builder = OverlayLayerBuilder::emptyCache();
    auto line = builder.captionLayer(words, 0, captions, 0, duration, QSizeF(width, height), duration);
    if (!line)
        return std::nullopt;
    auto root = layers::Layer::make(QRectF(0, 0, width, height));
    root->addSublayer(std::move(line));
    const double restTime = (double(std::min<qsizetype>(pieces.size(), 2)) - 1) * kWordStep + 0.225;
    return CaptionSample{std::move(root), duration, restTime};
}

} // namespace YDVideoEditorCore

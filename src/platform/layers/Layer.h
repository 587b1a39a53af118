#pragma once
// One node of a timed layer tree. A layer has a frame in its parent's coordinates
// (top-left origin), optional picture contents drawn into that frame, an opacity, a
// transform of scale and translation about the frame's centre, a begin time that
// shifts its animations, and keyframe animations of "opacity", "transform.scale",
// "transform.translation.x" and "transform.translation.y". Sublayers are drawn above
// their parent, later siblings above earlier ones.
//
// Layers are built on one thread and then only read; `LayerEvaluator` gives the tree's
// state at a time.
//
//     auto root = layers::Layer::make(QRectF(0, 0, 1080, 1920));
//     auto word = layers::Layer::make(QRectF(40, 900, 200, 80));
//     word->contents = picture;
//     word->addAnimation("fade", layers::KeyframeAnimation::linear("opacity", {0, 1}, {0, 1}, 2, 0.15));
//     root->addSublayer(word);

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace layers {

// Begin times this small count as time zero; builders use it to mark "at the start of
// the timeline" (a begin time of 0 means "now" to some layer-tree consumers).
inline constexpr double kZeroTime = 1e-50;

// A keyframe animation over [beginTime, beginTime + duration] of one key path. Key
// times are fractions 0...1 of the duration. Linear animations move between values;
// discrete ones jump (they have one key time more than values).
struct KeyframeAnimation {
    QString keyPath;
    std::vector<double> values;
    std::vector<double> keyTimes;
    bool discrete = false;
    double beginTime = 0;
    double duration = 0;
    // Both always hold the end values outside the span here; kept for whoever reads
    // the tree as it was described.
    bool fillsBothWays = true;
    bool removedOnCompletion = false;

    static KeyframeAnimation linear(QString keyPath, std::vector<double> values, std::vector<double> keyTimes,
                                    double beginTime, double duration);
    static KeyframeAnimation stepped(QString keyPath, std::vector<double> values, std::vector<double> keyTimes,
                                     double beginTime, double duration);
    bool operator==(const KeyframeAnimation&) const = default;
};

enum class ContentsGravity { resize, resizeAspect };

// The parts of an affine transform a layer uses: a uniform scale (a) and a move.
struct LayerTransform {
    double scale = 1;
    double tx = 0;
    double ty = 0;
    bool isIdentity() const { return scale == 1 && tx == 0 && ty == 0; }
    bool operator==(const LayerTransform&) const = default;
};

class Layer {
public:
    static std::shared_ptr<Layer> make(QRectF frame = {});

    QString name;
    QRectF frame;
    QImage contents; // null: the layer draws nothing itself
    ContentsGravity contentsGravity = ContentsGravity::resize;
    double opacity = 1;
    LayerTransform transform;
    double beginTime = 0;
    bool masksToBounds = false;

    QRectF bounds() const { return QRectF(QPointF(0, 0), frame.size()); }

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer) { sublayers_.push_back(std::move(layer)); }
    // Puts `layer` in place of the sublayer named `name`; false when there is none.
    bool replaceSublayer(const QString& name, std::shared_ptr<Layer> layer);

    // In the order first added; adding under a key already used replaces that animation.
    const std::vector<std::pair<QString, KeyframeAnimation>>& animations() const { return animations_; }
    void addAnimation(const QString& key, KeyframeAnimation animation);
    const KeyframeAnimation* animation(const QString& key) const;

private:
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::vector<std::pair<QString, KeyframeAnimation>> animations_;
};

using LayerPtr = std::shared_ptr<Layer>;

} // namespace layers

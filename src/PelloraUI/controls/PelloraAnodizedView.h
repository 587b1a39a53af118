#pragma once
// The anodized finish behind kit buttons and cards. PelloraAnodizedView is a transparent
// view that hosts a QOpenGLWidget drawing our GLSL (the kit bundle's
// shaders/anodized.vert and .frag) with one 80-byte uniform block
// (PelloraAnodizedUniforms) per frame. Where no OpenGL context can be made (offscreen,
// a machine without GL) it stays transparent and the control shows its plain colour.
// It animates at 30 frames a second only while it is in a window, the application is
// active, and neither Reduce Motion nor Low Power Mode is on; otherwise it shows the
// still frame (time 4.6, no tilt) and redraws only when asked. Tilt stays at rest: this
// platform has no motion sensor (PelloraTilt keeps its followers and a zero tilt).
// Main thread.
//
//     auto* surface = new PelloraAnodizedView(PelloraAnodizedView::Kind::button,
//                                             PelloraCorners::radius(10), parent);

#include "PelloraUI/controls/PelloraGradientView.h"
#include "platform/runtime/Publisher.h"
#include "platform/ui/View.h"

#include <QPointF>
#include <QTimer>
#include <set>

namespace PelloraUI {

enum class PelloraFinish { flat, anodized };

// The values the fragment shader reads, in std140 layout.
struct PelloraAnodizedUniforms {
    float size[2];
    float origin[2];
    float tilt[2];
    float range[2];
    float cardExtent[4];
    float cornerRadius;
    float scale;
    float time;
    float kindCode;
    float reserved;
    float isRounded;
    float padding[2];
};
static_assert(sizeof(PelloraAnodizedUniforms) == 80, "the shader's uniform block is 80 bytes");
static_assert(offsetof(PelloraAnodizedUniforms, cardExtent) == 32);
static_assert(offsetof(PelloraAnodizedUniforms, cornerRadius) == 48);
static_assert(offsetof(PelloraAnodizedUniforms, isRounded) == 68);

// Low Power Mode as the application learns it (no source on this platform yet: off).
namespace PelloraPower {
bool isLowPowerModeEnabled();
void setLowPowerModeEnabled(bool enabled);
runtime::Publisher<bool> lowPowerModeChanges();
} // namespace PelloraPower

// The device's tilt, followed while at least one running surface asks for it.
class PelloraTilt {
public:
    static PelloraTilt& shared();
    void follow(const void* view, bool follows);
    QPointF tilt() const { return tilt_; }
    bool isUpdating() const { return updating_; }
    std::size_t followerCount() const { return followers_.size(); }
    // One gravity reading: a low-pass step towards (gx, gy + 0.6).
    void absorb(double gx, double gy);

private:
    std::set<const void*> followers_;
    QPointF tilt_;
    bool updating_ = false;
    // No motion sensor here.
    bool hasDeviceMotion_ = false;
};

class PelloraAnodizedView : public ui::View {
public:
    enum class Kind { card, pill, button };

    PelloraAnodizedView(Kind kind, PelloraCorners corners, QWidget* parent = nullptr);
    ~PelloraAnodizedView() override;

    Kind kind() const { return kind_; }
    PelloraCorners corners() const { return corners_; }
    // Whether frames run at 30 a second now (else it shows the still frame on demand).
    bool isRunning() const { return running_; }
    bool isInFront() const { return inFront_; }
    // Whether a GL surface draws the finish (false: transparent).
    bool hasCanvas() const { return canvas_ != nullptr; }
    int redrawRequests() const { return redraws_; }
    // The application resigned (false) or became (true) active.
    void applicationActivityChanged(bool active);

    // The block for a frame of a view of that geometry.
    static PelloraAnodizedUniforms uniforms(Kind kind, PelloraCorners corners, QSizeF size, QPointF windowOrigin,
                                            double scale, bool still, double mediaTime, QPointF tilt);

    // Whether an OpenGL context can be made in this process (checked once).
    static bool canMakeContext();

protected:
    void layoutSubviews() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class AnodizedCanvas;
    void refreshMotion(bool redraw);
    void requestRedraw();
    PelloraAnodizedUniforms frameUniforms() const;

    Kind kind_;
    PelloraCorners corners_;
    bool inFront_ = true;
    bool running_ = false;
    int redraws_ = 0;
    QWidget* canvas_ = nullptr;
    QTimer frames_;
};

} // namespace PelloraUI

#include "PelloraUI/controls/PelloraAnodizedView.h"

#include "PelloraUI/tokens/PelloraBundle.h"
#include "platform/runtime/Subject.h"
#include "platform/ui/Traits.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <cmath>
#include <memory>

namespace PelloraUI {

namespace {

constexpr int framesPerSecond = 30;
constexpr double stillTime = 4.6;
constexpr double timeLoop = 12;

double mediaTime()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Our shaders are a few kilobytes; a larger file at the path is not one of them.
constexpr qsizetype kMaximumShaderBytes = 256 * 1024;

QByteArray shaderSource(const QString& name, bool es)
{
    const auto path = kitBundle().url(QStringLiteral("shaders/") + name, {});
    if (!path)
        return {};
    const auto source = ui::Bundle::read(*path, kMaximumShaderBytes);
    if (!source)
        return {};
    const QByteArray header = es ? QByteArrayLiteral("#version 300 es\nprecision highp float;\n")
                                 : QByteArrayLiteral("#version 330 core\n");
    return header + *source;
}

runtime::CurrentValueSubject<bool>& lowPower()
{
    static runtime::CurrentValueSubject<bool> subject(false);
    return subject;
}

} // namespace

// The GL surface inside an anodized view. Its program is made once per context; a
// failure to make it leaves the surface transparent for good.
class AnodizedCanvas : public QOpenGLWidget, protected QOpenGLExtraFunctions {
public:
    explicit AnodizedCanvas(PelloraAnodizedView* owner) : QOpenGLWidget(owner), owner_(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_AlwaysStackOnTop);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    ~AnodizedCanvas() override
    {
        makeCurrent();
        program_.reset();
        if (buffer_)
            glDeleteBuffers(1, &buffer_);
        doneCurrent();
    }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        const bool es = context()->isOpenGLES();
        auto program = std::make_unique<QOpenGLShaderProgram>();
        const QByteArray vertex = shaderSource(QStringLiteral("anodized.vert"), es);
        const QByteArray fragment = shaderSource(QStringLiteral("anodized.frag"), es);
        if (vertex.isEmpty() || fragment.isEmpty()
            || !program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex)
            || !program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) || !program->link())
            return;
        const GLuint block = glGetUniformBlockIndex(program->programId(), "PelloraAnodizedUniforms");
        if (block == GL_INVALID_INDEX)
            return;
        glUniformBlockBinding(program->programId(), block, 0);
        glGenBuffers(1, &buffer_);
        glGenVertexArrays(1, &vertexArray_);
        program_ = std::move(program);
    }

    void paintGL() override
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!program_ || width() <= 0 || height() <= 0)
            return;
        const PelloraAnodizedUniforms block = owner_->frameUniforms();
        glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(block), &block, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffer_);
        program_->bind();
        program_->setUniformValue("viewSize", QVector2D(float(width()), float(height())));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(vertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        program_->release();
    }

private:
    PelloraAnodizedView* owner_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    GLuint buffer_ = 0;
    GLuint vertexArray_ = 0;
};

namespace PelloraPower {
bool isLowPowerModeEnabled() { return lowPower().value(); }
void setLowPowerModeEnabled(bool enabled)
{
    if (enabled != lowPower().value())
        lowPower().send(enabled);
}
runtime::Publisher<bool> lowPowerModeChanges() { return lowPower().publisher().dropFirst(); }
} // namespace PelloraPower

PelloraTilt& PelloraTilt::shared()
{
    static PelloraTilt tilt;
    return tilt;
}

void PelloraTilt::follow(const void* view, bool follows)
{
    if (follows)
        followers_.insert(view);
    else
        followers_.erase(view);
    if (!hasDeviceMotion_)
        return;
    if (followers_.empty()) {
        if (updating_) {
            updating_ = false;
            tilt_ = QPointF();
        }
    } else {
        updating_ = true;
    }
}

void PelloraTilt::absorb(double gx, double gy)
{
    const QPointF target(gx, gy + 0.6);
    tilt_ += (target - tilt_) * 0.15;
}

bool PelloraAnodizedView::canMakeContext()
{
    static const bool available = [] {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")
            || QGuiApplication::platformName() == QLatin1String("minimal"))
            return false;
        QOpenGLContext context;
        return context.create() && context.isValid();
    }();
    return available;
}

PelloraAnodizedView::PelloraAnodizedView(Kind kind, PelloraCorners corners, QWidget* parent)
    : View(parent), kind_(kind), corners_(corners)
{
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(false);
    frames_.setInterval(1000 / framesPerSecond);
    QObject::connect(&frames_, &QTimer::timeout, this, [this] {
        if (canvas_)
            canvas_->update();
    });
    if (canMakeContext()) {
        canvas_ = new AnodizedCanvas(this);
        canvas_->show();
    }
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) { applicationActivityChanged(state == Qt::ApplicationActive); });
    bind(ui::systemSettingsChanges(), [this](const ui::SystemSettings&) { refreshMotion(true); });
    bind(PelloraPower::lowPowerModeChanges(), [this](const bool&) { refreshMotion(true); });
}

PelloraAnodizedView::~PelloraAnodizedView() { PelloraTilt::shared().follow(this, false); }

PelloraAnodizedUniforms PelloraAnodizedView::uniforms(Kind kind, PelloraCorners corners, QSizeF size,
                                                      QPointF windowOrigin, double scale, bool still, double time,
                                                      QPointF tilt)
{
    PelloraAnodizedUniforms block{};
    block.size[0] = float(size.width());
    block.size[1] = float(size.height());
    block.origin[0] = float(windowOrigin.x());
    block.origin[1] = float(windowOrigin.y());
    const QPointF usedTilt = still ? QPointF() : tilt;
    block.tilt[0] = float(usedTilt.x());
    block.tilt[1] = float(usedTilt.y());
    block.range[0] = kind == Kind::card ? 0.22f : 0.3f;
    block.range[1] = kind == Kind::card ? 0.62f : 0.7f;
    if (kind == Kind::card) {
        block.cardExtent[0] = float(size.width() + 35);
        block.cardExtent[1] = float(size.height() + 25);
        block.cardExtent[2] = 85;
    }
    block.cornerRadius = float(corners.radiusFor(size.height()));
    block.scale = float(scale);
    block.time = float(still ? stillTime : std::fmod(time, timeLoop));
    block.kindCode = kind == Kind::button ? 2 : 0;
    block.isRounded = corners.isCapsule ? 0 : 1;
    return block;
}

PelloraAnodizedUniforms PelloraAnodizedView::frameUniforms() const
{
    const bool still = ui::isReduceMotionEnabled() || PelloraPower::isLowPowerModeEnabled();
    return uniforms(kind_, corners_, size(), mapTo(window(), QPointF(0, 0)), devicePixelRatioF(), still,
                    mediaTime(), PelloraTilt::shared().tilt());
}

void PelloraAnodizedView::applicationActivityChanged(bool active)
{
    // Resigning or becoming active pauses or resumes without a redraw.
    inFront_ = active;
    refreshMotion(false);
}

void PelloraAnodizedView::refreshMotion(bool redraw)
{
    const bool inWindow = isVisible() && window() != nullptr;
    const bool run = inWindow && inFront_ && !ui::isReduceMotionEnabled() && !PelloraPower::isLowPowerModeEnabled();
    if (run != running_) {
        running_ = run;
        if (run)
            frames_.start();
        else
            frames_.stop();
    }
    PelloraTilt::shared().follow(this, running_);
    if (redraw)
        requestRedraw();
}

void PelloraAnodizedView::requestRedraw()
{
    ++redraws_;
    if (canvas_)
        canvas_->update();
}

void PelloraAnodizedView::layoutSubviews()
{
    if (canvas_)
        canvas_->setGeometry(rect());
    requestRedraw();
}

void PelloraAnodizedView::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    inFront_ = QGuiApplication::applicationState() != Qt::ApplicationSuspended
        && QGuiApplication::applicationState() != Qt::ApplicationHidden;
    refreshMotion(true);
}

void PelloraAnodizedView::hideEvent(QHideEvent* event)
{
    View::hideEvent(event);
    refreshMotion(true);
}

} // namespace PelloraUI

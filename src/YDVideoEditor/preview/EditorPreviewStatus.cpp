// EditorPreviewView's status row and hud: the status text, badge and top pill, the work
// pill that rises while the host works, and the hud that shows a value and fades 0.7 s
// after it is told to.

#include "YDVideoEditor/preview/EditorPreviewView.h"

#include "YDVideoEditor/preview/EditorPreviewViewInternal.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ScrollPhysics.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "platform/ui/parts/FrameClock.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

constexpr double kHudQuiet = 0.7;

std::optional<QString> padded(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return QStringLiteral("  ") + *text + QStringLiteral("  ");
}
} // namespace

void EditorPreviewView::setStatus(std::optional<QString> text)
{
    status_->text = padded(text).value_or(QString());
    status_->setHidden(!text);
    layoutStatusRow();
}

void EditorPreviewView::setBadge(std::optional<QString> text)
{
    badge_->text = padded(text).value_or(QString());
    badge_->setAccessibilityLabel(text.value_or(QString()));
    badge_->setHidden(!text);
    badgeText_ = std::move(text);
    layoutStatusRow();
}

void EditorPreviewView::setPill(std::optional<QString> text)
{
    const QString shown = padded(text).value_or(QString());
    if (shown == pill_->text && pill_->isHidden() == !text)
        return;
    pill_->text = shown;
    pill_->setAccessibilityLabel(text.value_or(QString()));
    pill_->setHidden(!text);
    layoutStatusRow();
}

void EditorPreviewView::showWork(std::optional<QString> title, bool reduceMotion)
{
    if (title == shownWork_)
        return;
    const bool wasShown = shownWork_.has_value();
    shownWork_ = title;
    const double duration = reduceMotion ? 0.15 : 0.22;
    if (!title) {
        // Fades out, then hides unless a title came back meanwhile; the top pill moves up.
        animateWorkPill(0, 0, duration);
        animateStatusRow(duration);
        return;
    }
    const auto setTitle = [&] {
        workPill_->label()->setText(*title, theme_.uiFont(13, QFont::DemiBold), theme_.colors().textPrimary);
        workPill_->setAccessibilityLabel(*title);
    };
    if (wasShown) {
        // A new title: the old text dissolves into it while the pill takes its new width.
        const double dissolve = reduceMotion ? 0.15 : 0.2;
        workPill_->beginTitleDissolve();
        setTitle();
        cancelDeadline(workDissolveEnd_);
        workDissolve_ = AlphaFade{now(), dissolve, 0, 1};
        workDissolveEnd_ = scheduleDeadline(dissolve, [this] {
            workDissolveEnd_ = -1;
            workDissolve_.reset();
            workPill_->setTitleDissolve(1);
        });
        animateStatusRow(dissolve);
        return;
    }
    setTitle();
    // A dissolve left from an earlier title has nothing to show now.
    cancelDeadline(workDissolveEnd_);
    workDissolveEnd_ = -1;
    workDissolve_.reset();
    workPill_->setTitleDissolve(1);
    const bool appears = workPill_->isHidden();
    if (appears) {
        // Comes in from transparent, rising 8 pt into its place unless motion is reduced.
        workPill_->setAlpha(0);
        workPill_->setHidden(false);
        if (!reduceMotion) {
            cancelDeadline(workRiseEnd_);
            workRise_ = AlphaFade{now(), duration, -8, 0};
            workRiseEnd_ = scheduleDeadline(duration, [this] {
                workRiseEnd_ = -1;
                workRise_.reset();
                placeStatusRow();
            });
        }
    }
    workPill_->raise();
    workPill_->startActivity(reduceMotion);
    // Stays faded while the hud covers it.
    animateWorkPill(hudCoversWork_ ? 0 : 1, 0, duration);
    animateStatusRow(duration);
    // A pill that was hidden starts at its own place (only the top pill travels); one
    // caught fading out moves from where it is.
    if (appears) {
        rowMove_->workFrom = workPlace_;
        placeStatusRow();
    }
    workPill_->layoutIfNeeded();
}

void EditorPreviewView::animateStatusRow(double duration)
{
    // The row is laid out at once; its top pill and work pill travel there from where
    // they are shown now.
    const QRectF pillFrom = pill_->frame();
    // The rise is added as the pill is placed, so it is taken out of where it starts.
    const QRectF workFrom = ui::frame(workPill_).translated(0, -workPillRise());
    cancelDeadline(rowMoveEnd_);
    rowMove_.reset();
    layoutStatusRow();
    rowMove_ = RowMove{AlphaFade{now(), duration, 0, 1}, pillFrom, workFrom};
    placeStatusRow();
    rowMoveEnd_ = scheduleDeadline(duration, [this] {
        rowMoveEnd_ = -1;
        rowMove_.reset();
        placeStatusRow();
    });
    if (link_)
        link_->start();
}

void EditorPreviewView::placeStatusRow()
{
    const double progress = rowMove_ ? rowMove_->progress.at(now()) : 1;
    pill_->setFrame(rowMove_ ? ui::lerp(rowMove_->pillFrom, pillPlace_, progress) : pillPlace_);
    if (!shownWork_ && !workRise_)
        return; // a pill fading out stays where it was
    QRectF work = rowMove_ && !rowMove_->workFrom.isEmpty() ? ui::lerp(rowMove_->workFrom, workPlace_, progress)
                                                            : workPlace_;
    work.translate(0, workPillRise());
    ui::setFrame(workPill_, work);
}

void EditorPreviewView::animateWorkPill(double target, double delay, double duration)
{
    cancelDeadline(workFadeEnd_);
    workFade_ = AlphaFade{now() + delay, duration, workPillAlpha(), target};
    workFadeEnd_ = scheduleDeadline(delay + duration, [this, target] {
        workFadeEnd_ = -1;
        workFade_.reset();
        workPill_->setAlpha(target);
        if (target == 0 && !shownWork_) {
            workPill_->setHidden(true);
            workPill_->stopActivity();
        }
    });
    if (link_)
        link_->start();
}

double EditorPreviewView::workPillAlpha() const
{
    if (workPill_->isHidden())
        return 0;
    return workFade_ ? workFade_->at(now()) : workPill_->alpha();
}

double EditorPreviewView::workPillRise() const
{
    return workRise_ && !workPill_->isHidden() ? workRise_->at(now()) : 0;
}

double EditorPreviewView::workTitleDissolve() const { return workDissolve_ ? workDissolve_->at(now()) : 1; }

void EditorPreviewView::layoutStatusRow()
{
    const QRectF c = canvas_->bounds();
    if (!(c.width() > 0))
        return;
    auto place = [&](TextNode* node, double cx, double cy) {
        const double w = std::min(c.width() - 16, node->intrinsicSize().width());
        node->setFrame(QRectF(cx - w / 2, cy - 12, w, 24));
        return w;
    };
    const double badgeWidth = std::min(c.width() - 16, badge_->intrinsicSize().width());
    place(badge_, badgeWidth / 2 + 8, c.height() - 8 - 12);
    place(status_, c.width() / 2, badge_->isHidden() ? c.height() - 20 : c.height() - 50);
    double y = topRowBottom() + 8;
    if (shownWork_) {
        const QRectF cf = canvas_->frame();
        const double titleWidth =
            std::ceil(QFontMetricsF(theme_.uiFont(13, QFont::DemiBold)).horizontalAdvance(*shownWork_));
        const double w = std::max(0.0, std::min(width() - 16.0, titleWidth + 29 + 12));
        const double cx = clampTo(cf.center().x(), w / 2 + 8, width() - 8 - w / 2);
        workPlace_ = QRectF(cx - w / 2, cf.top() + y, w, 30);
        y += 36;
    }
    const double pillWidth = std::min(c.width() - 16, pill_->intrinsicSize().width());
    pillPlace_ = QRectF(c.width() / 2 - pillWidth / 2, y, pillWidth, 24);
    placeStatusRow();
    const double kw = std::min(c.width() - 16, keyframePill_->intrinsicSize().width() + 24);
    const double bottom = status_->isHidden() ? c.height() - 14 : status_->frame().top() - 6;
    keyframePill_->setFrame(QRectF(c.width() / 2 - kw / 2, bottom - 30, kw, 30));
}

void EditorPreviewView::layoutHud()
{
    const QRectF cf = canvas_->frame();
    const double w = hud_->intrinsicSize().width() + 28;
    hud_->setFrame(QRectF(cf.center().x() - w / 2, cf.top() + topRowBottom() + 12, w, 30));
}

void EditorPreviewView::showHud(const QString& text)
{
    cancelDeadline(hudHide_);
    cancelDeadline(hudFadeEnd_);
    hudHide_ = hudFadeEnd_ = -1;
    hudFade_.reset();
    hudText_ = text;
    hud_->text = text;
    layoutHud();
    hud_->setAlpha(1);
    if (!hudCoversWork_) {
        hudCoversWork_ = true;
        if (shownWork_)
            animateWorkPill(0, 0, 0.15);
    }
}

void EditorPreviewView::scheduleHudHide()
{
    // A hud already gone has nothing to fade: its fade would draw it whole once more.
    if (hudAlpha() <= 0)
        return;
    cancelDeadline(hudHide_);
    const double due = now() + kHudQuiet;
    hudHide_ = scheduleDeadline(kHudQuiet, [this, due] {
        hudHide_ = -1;
        startHudFade(due);
    });
}

void EditorPreviewView::startHudFade(double start)
{
    const double duration = reducesMotion() ? 0.15 : 0.25;
    // The fade runs from when the hide was due, however late the deadline fired.
    hudFade_ = std::make_pair(start, duration);
    hudFadeEnd_ = scheduleDeadline(std::max(0.0, start + duration - now()), [this] {
        hudFadeEnd_ = -1;
        hudFade_.reset();
        hud_->setAlpha(0);
    });
    // The work pill comes back as the hud has faded.
    if (hudCoversWork_) {
        hudCoversWork_ = false;
        if (shownWork_)
            animateWorkPill(1, 0.25, 0.15);
    }
    if (link_)
        link_->start();
}

double EditorPreviewView::hudAlpha() const
{
    if (hudFade_) {
        const double progress = (now() - hudFade_->first) / hudFade_->second;
        return clampTo(1 - progress, 0, 1);
    }
    return hud_->alpha();
}

void EditorPreviewView::hideHudNow()
{
    cancelDeadline(hudHide_);
    cancelDeadline(hudFadeEnd_);
    hudHide_ = hudFadeEnd_ = -1;
    hudFade_.reset();
    hud_->setAlpha(0);
    if (hudCoversWork_) {
        hudCoversWork_ = false;
        if (shownWork_)
            animateWorkPill(1, 0, 0.15);
    }
}

void EditorPreviewView::restoreWorkPillAlpha()
{
    cancelDeadline(workFadeEnd_);
    workFadeEnd_ = -1;
    workFade_.reset();
    workPill_->setAlpha(hudCoversWork_ ? 0 : 1);
}

} // namespace YDVideoEditor

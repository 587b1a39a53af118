#pragma once
// The editor's one-line notice with an icon: show() slides it in, it stays 2.6 s on the
// continuous clock and fades out. A new notice replaces the current one at once and
// restarts the wait, so the fade always begins 2.6 s after the latest show(). The
// toast stays in place, transparent, between notices. show(text, image) hides the
// widget's own show(): the owner makes it visible with setVisible(true). Main thread;
// the clock is injectable for tests.
//
//     auto* toast = new EditorToastView(theme, screen);
//     toast->setUp();
//     toast->show(QStringLiteral("Look saved"), theme.image(EditorIcon::done, 14, ui::SymbolWeight::semibold));

#include "YDVideoEditor/host/EditorImageView.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/containers/ToastService.h"

#include <memory>
#include <optional>

namespace YDVideoEditor {

class EditorToastView : public ui::View {
public:
    static constexpr double visibleSeconds = 2.6;
    // How long the editor's notices stay, given to the one toast service (they have no
    // action).
    static constexpr ui::ToastDurations durations{
        .visible = visibleSeconds, .visibleWithAction = visibleSeconds, .actionStaysForScreenReader = false};

    EditorToastView(EditorTheme theme, QWidget* parent = nullptr,
                    std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());
    ~EditorToastView() override;

    void setUp();
    // Shows `text` beside `image` (a template image; null leaves the icon empty).
    void show(const QString& text, const QImage& image);
    // Where the toast's bottom centre sits in its parent (set by the screen's layout); the
    // toast takes the size of its text around it, on every show too.
    void setAnchor(QPointF bottomCentre);

    EditorImageView* icon() const { return icon_; }
    EditorTextView* label() const { return label_; }
    // Whether a hide is pending.
    bool hidePending() const { return toasts_.isPending(); }
    // The vertical translation of the slide-in (0 at rest).
    double translation() const { return translation_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    void fadeOut();
    void place();

    EditorTheme theme_;
    ui::ToastService toasts_;
    EditorImageView* icon_;
    EditorTextView* label_;
    double translation_ = 0;
    std::optional<QPointF> anchor_;
};

} // namespace YDVideoEditor

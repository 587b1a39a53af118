#pragma once
// Status views of the editor screen: the loading view over the editor (footage being
// prepared, with a percentage, a progress bar and a way out, or failed to load), the
// work pill on the preview (work the host runs for the edit) and the cloud-copy note.
// Each is built in code from the theme; its owner calls setUp() once and then shows,
// feeds and hides it. Main thread.
//
//     auto* loading = new EditorLoadingView(theme, screen);
//     loading->setUp();                    // invisible
//     loading->showProgress(QStringLiteral("Preparing footage"), 0.125);   // "13%"

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorImageView.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "platform/ui/ValueOut.h"


namespace YDVideoEditor {

// A bar of the done fraction over a track. An animated change fills from the fraction
// drawn now to the new one.
class EditorProgressBar : public ui::View {
public:
    explicit EditorProgressBar(QWidget* parent = nullptr);
    // The fraction last set; the bar draws it once its animation ends.
    double progress() const { return progress_; }
    void setProgress(double progress, bool animated);
    // The fraction the bar draws now, and each new one as it fills (a label that reads
    // the bar's figure follows it).
    double shownProgress() const { return shown_; }
    ui::ValueOut<double> onShownChange;
    ui::Color progressTint = Qt::white;
    ui::Color trackTint = Qt::gray;
    QSizeF sizeThatFits(const QSizeF& size) const override { return {size.width(), 4}; }

protected:
    void draw(QPainter& painter) override;

private:
    void setShown(double shown);

    double progress_ = 0;
    double shown_ = 0;
};

class EditorLoadingView : public ui::View {
public:
    EditorLoadingView(EditorTheme theme, QWidget* parent = nullptr);

    // Presses of "Try again" and of the close button; each is assigned a handler or bound.
    ui::ValueOut<void> onRetry;
    ui::ValueOut<void> onClose;

    void setUp();
    void showProgress(const QString& title, double fraction);
    void showFailure(const QString& message);
    // A failure that trying again cannot mend (the footage itself is short of the edit):
    // the same, without "Try again".
    void showLastingFailure(const QString& message);
    // The percentage showProgress shows for a fraction: clamped to 0...1, halves up.
    static int percent(double fraction);

    ui::View* card() const { return card_; }
    EditorImageView* icon() const { return icon_; }
    EditorTextView* titleLabel() const { return titleLabel_; }
    EditorTextView* detailLabel() const { return detailLabel_; }
    EditorProgressBar* progressView() const { return progressView_; }
    EditorButton* retryButton() const { return retryButton_; }
    EditorButton* closeButton() const { return closeButton_; }
    EditorSpinner* spinner() const { return spinner_; }

protected:
    void layoutSubviews() override;

private:
    void setCloseTitle(const QString& title);
    void showFailure(const QString& message, bool offersRetry);
    void showPercent(double fraction);

    EditorTheme theme_;
    ui::View* card_;
    EditorImageView* icon_;
    EditorTextView* titleLabel_;
    EditorTextView* detailLabel_;
    EditorProgressBar* progressView_;
    EditorButton* retryButton_;
    EditorButton* closeButton_;
    EditorSpinner* spinner_;
};

// The host's current background work, as the work pill shows it.
struct EditorHostWork {
    QString title;
    bool operator==(const EditorHostWork&) const = default;
};

class EditorWorkPill : public ui::View {
public:
    EditorWorkPill(EditorTheme theme, QWidget* parent = nullptr);

    void setUp();
    // Starts the ring's endless animation: a spin, or an opacity pulse when `pulse`.
    // The same kind again keeps the running one; the other kind replaces it.
    void startActivity(bool pulse);
    // Stops the ring's animation (the pill is going away).
    void stopActivity();
    // "editor.workPill.spin" or "editor.workPill.pulse" while one runs; empty otherwise.
    const QByteArray& runningActivity() const { return activity_; }

    EditorTextView* label() const { return label_; }
    // A new title cross-dissolves in: the label's current text is kept in a copy drawn
    // over it, and the two trade places as `progress` runs from 0 to 1 (the old text at
    // 1 − progress, the new at progress). 1 ends it and drops the copy.
    void beginTitleDissolve();
    void setTitleDissolve(double progress);
    // 1 while no dissolve runs.
    double titleDissolve() const { return dissolve_; }
    EditorTextView* outgoingLabel() const { return outgoing_; }
    QRectF ringFrame() const;
    QRectF labelFrame() const;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
    EditorTextView* label_;
    EditorTextView* outgoing_;
    double dissolve_ = 1;
    QByteArray activity_;
    double phase_ = 0;
};

class CloudCopyNoteView : public ui::View {
public:
    CloudCopyNoteView(EditorTheme theme, QWidget* parent = nullptr);

    void setUp();
    EditorImageView* mark() const { return mark_; }
    EditorTextView* label() const { return label_; }
    // Sets the label's text in the note's footnote style.
    void setText(const QString& text);
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    EditorImageView* mark_;
    EditorTextView* label_;
};

} // namespace YDVideoEditor

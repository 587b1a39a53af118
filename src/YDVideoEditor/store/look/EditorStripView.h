#pragma once
// The progress strip the toolbar shows while a long job runs on the selection: a
// 30-point ring (filled to the progress, or empty over a dashed track while the job
// waits), a title over a detail line, and the job's action buttons. A failed job hides
// ring and title and puts a warning-coloured title before the detail. Buttons are made
// again only when the list of action ids changes; a tap runs the action last given for
// its id. show(strip) hides the widget's own show(): use setVisible(true). Main thread.
//
//     auto* strip = new EditorStripView(theme, toolbar);
//     strip->setUp();
//     strip->show(EditorStrip{EditorStrip::Icon::progress(0.4), "Removing background", "40%", {}});

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/EditorStrip.h"
#include "YDVideoEditor/store/look/EditorTextView.h"

#include <vector>

namespace YDVideoEditor {

// The strip's ring: a track circle and a progress arc from the top, clockwise.
class EditorStripRing : public ui::View {
public:
    EditorStripRing(EditorTheme theme, QWidget* parent = nullptr);
    // The arc's end, 0 to 1.
    double strokeEnd() const { return strokeEnd_; }
    bool isDashed() const { return dashed_; }
    void setRing(double strokeEnd, bool dashed, bool animated);

protected:
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
    double strokeEnd_ = 0;
    double shownEnd_ = 0;
    bool dashed_ = false;
};

class EditorStripView : public ui::View {
public:
    EditorStripView(EditorTheme theme, QWidget* parent = nullptr);

    void setUp();
    void show(const EditorStrip& strip);

    EditorStripRing* iconView() const { return iconView_; }
    EditorTextView* titleLabel() const { return titleLabel_; }
    EditorTextView* detailLabel() const { return detailLabel_; }
    const std::vector<EditorButton*>& buttons() const { return buttons_; }
    const std::vector<QString>& actionIDs() const { return actionIDs_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void showRing(double fraction, bool dashed);
    void showFailure(const QString& title, const QString& detail);
    EditorButton* makeButton(const EditorStrip::Action& action);

    EditorTheme theme_;
    EditorStripRing* iconView_;
    EditorTextView* titleLabel_;
    EditorTextView* detailLabel_;
    std::vector<EditorButton*> buttons_;
    std::vector<QString> actionIDs_;
};

} // namespace YDVideoEditor

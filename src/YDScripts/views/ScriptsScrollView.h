#pragma once
// The scroll view of `embedInScroll` (ScriptsLayout.h): one content view, `margin` inside
// its visible frame, as wide as the frame less the margins and as tall as it measures at
// that width. It measures the content again when its width changes and when the content
// (or a view inside it that tells its parent) asks for a new layout; scrolling moves the
// content without measuring it.
//
// Main thread only.

#include "platform/ui/ScrollView.h"

namespace YDScripts {

class ScriptsScrollView : public ui::ScrollView {
public:
    ScriptsScrollView(QWidget* content, double margin);

    QWidget* content() const { return content_; }
    double margin() const { return margin_; }
    // Measures the content again on the next layout pass.
    void setNeedsMeasure();

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* content_;
    double margin_;
    double measuredWidth_ = -1;
    bool measuring_ = false;
};

} // namespace YDScripts

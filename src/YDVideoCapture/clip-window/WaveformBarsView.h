#pragma once
// The bars under the clip window's strip: one bar per 3 pt, each the loudest peak of its
// stretch of the take it falls in (at least 2 pt tall, centred), in white.
//
//   bars->show(waveforms, {0, 15}, 30);
//
// Main thread.

#include "YDVideoEditorCore/cutout/Waveform.h"
#include "platform/ui/View.h"

#include <QPainterPath>

#include <vector>

namespace YDVideoCapture {

class WaveformBarsView : public ui::View {
public:
    explicit WaveformBarsView(QWidget* parent = nullptr);

    void show(std::vector<YDVideoEditorCore::Waveform> waveforms, std::vector<double> starts, double total);
    const QPainterPath& path() const { return path_; }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    std::vector<YDVideoEditorCore::Waveform> waveforms_;
    std::vector<double> starts_;
    double total_ = 0;
    QPainterPath path_;
};

} // namespace YDVideoCapture

#pragma once
// A label of styled runs (each with its own font and colour), wrapped to at most a
// number of lines and truncated at the tail. The editor's labels that mix two styles in
// one text use it. Takes no touches. Main thread.

#include "platform/ui/View.h"

#include <QFont>
#include <vector>

namespace YDVideoEditor {

class EditorTextView : public ui::View {
public:
    struct Run {
        QString text;
        QFont font;
        ui::Color color;
    };

    explicit EditorTextView(QWidget* parent = nullptr);

    const std::vector<Run>& runs() const { return runs_; }
    void setRuns(std::vector<Run> runs);
    // One run.
    void setText(const QString& text, const QFont& font, const ui::Color& color);
    // The runs' texts joined.
    QString text() const;
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    // Shrinks a one-run, one-line text down to this scale of its font to fit.
    void setMinimumScaleFactor(double scale);
    // Leading (the default) or centred lines.
    void setCentered(bool centered);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    QString accessibilityLabel() const override;

protected:
    void draw(QPainter& painter) override;

private:
    std::vector<Run> runs_;
    int lines_ = 1;
    double minimumScale_ = 1;
    bool centered_ = false;
};

} // namespace YDVideoEditor

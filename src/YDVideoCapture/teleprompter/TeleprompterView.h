#pragma once
// The script panel over the camera preview: the script in large white text on a dark
// panel (radius 16), marked passages in the accent, rolling up while recording through
// its scroller; following the voice, the words already spoken dim to half (punctuation
// glued to a word with it) over 0.28 s and the line above the spoken word stays at the
// top. The user may drag the text at any time; the roll resumes from where it was left.
// The text fades out over 12 pt at the top and bottom edges.
//
//   teleprompter->setUp(theme.appearance.accent);
//   teleprompter->show(script, marks, settings.speed, settings.textSize);
//   teleprompter->follow(follower.script.words(), follower.cursor);
//   teleprompter->scroller().start();
//
// Main thread. Lines are laid out with QTextLayout at a fixed line height (1.25 × the
// size, capped at 60 pt by the text size setting); line tops are measured once per word.

#include "YDVideoCapture/teleprompter/ScriptWords.h"
#include "YDVideoCapture/teleprompter/TeleprompterScroller.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/FrameClock.h"

#include <QFont>
#include <QTextLayout>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoCapture {

class TeleprompterView : public ui::View {
public:
    explicit TeleprompterView(QWidget* parent = nullptr);
    ~TeleprompterView() override;

    TeleprompterScroller& scroller() { return scroller_; }

    void setUp(const QColor& markColor);
    void show(const QString& text, const std::vector<ui::TextRange>& marks, double speed, double textSize);
    void follow(const std::vector<ScriptWords::Word>& words, int heard);
    void stopFollowing();

    const QString& text() const { return text_; }
    int wordCount() const { return wordCount_; }
    double lineHeight() const { return lineHeight_; }
    int heardEnd() const { return heardEnd_; }
    bool isFollowing() const { return following_.has_value(); }
    bool isTurning() const { return turning_.has_value(); }
    // The alpha a character is drawn at now (heard text 0.5), and whether it is marked.
    double alphaAt(int position) const;
    bool isMarked(int position) const;
    // The top of the line holding word `index` of the followed words (0 without one).
    double lineTop(int index);
    // The laid-out height of the whole script with its insets.
    double contentHeight() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QString accessibilityValue() const override { return text_; }

    static int countWords(const QString& text);

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Following {
        std::vector<ScriptWords::Word> words;
        int heard = -1;
    };
    struct Turning {
        int from = 0;
        int to = 0;
        double since = 0;
        double alpha = 1;
    };

    void rebuildText();
    void layOut();
    int heardEndFor(int index) const;
    void setHeard(int index, bool animated);
    void turnFrame(double timestamp);
    void finishTurning();
    double followTarget();
    bool markFits(const ui::TextRange& mark) const;

    TeleprompterScroller scroller_;
    QColor markColor_ = Qt::white;
    QString text_;
    std::vector<ui::TextRange> marks_;
    double textSize_ = 0;
    double lineHeight_ = 0;
    int wordCount_ = 0;
    std::optional<Following> following_;
    int heardEnd_ = 0;
    std::optional<Turning> turning_;
    ui::DisplayLink* turnLink_ = nullptr;
    std::map<int, double> lineTops_;
    double measuredWidth_ = 0;
    QFont font_;
    std::unique_ptr<QTextLayout> layout_;
    double laidOutWidth_ = -1;
    double drawnOffset_ = 0;
    std::optional<double> dragFrom_;
    double dragOffset_ = 0;
};

} // namespace YDVideoCapture

#pragma once
// The two views that retype a caption line in place. InlineCaptionTextView is a text box
// laid over the preview where the line was, in the caption's font, colour and outline at
// its size on the preview (never below 12 pt); return ends the edit instead of adding a
// line. CaptionWordStrip is the bar under it: a prompt, a sideways row of the line's
// words supplied by the owner, and Done. Neither knows the edit: they show, measure and
// report through their callbacks.
//
//     auto* box = new InlineCaptionTextView(theme, look, renderFontSize);
//     box->setUp(QStringLiteral("Hello world"));
//     box->onChange = [](const QString& text) { ... };
//
// Main thread only.

#include "YDVideoEditor/host/EditorTheme.h"
#include "edit-model/YDVideoEditModel/CaptionLook.h"

#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QPen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QSizeF>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QWidget>

#include <any>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace YDVideoEditor {

class InlineCaptionTextView : public QPlainTextEdit {
public:
    static constexpr double minimumPointSize = 12;
    static constexpr double insetX = 6;
    static constexpr double insetY = 4;

    InlineCaptionTextView(EditorTheme theme, YDVideoEditModel::CaptionLook look, double renderFontSize,
                          QWidget* parent = nullptr);

    std::function<void(const QString&)> onChange;
    std::function<void()> onEnd;
    // Preview points per rendered pixel; 0 until the preview sets it.
    double pointsPerPixel = 0;

    void setUp(const QString& text);
    // Puts back a text the edit kept, the caret at `caret`, without telling `onChange`:
    // a key the edit refused is not taken.
    void restoreText(const QString& text, int caret);
    // The look's font, colour and outline at the preview's size; an open input-method
    // composition keeps its text, only what is typed next takes the new attributes.
    void applyLook();
    QSizeF fittingSize(double maximumWidth) const;
    // The point size the text shows at.
    double pointSize() const;
    // The outline width as a fraction of the point size, negative (filled and outlined);
    // none without a drawable stroke.
    std::optional<double> strokeWidth() const;
    bool isComposing() const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The style sheet's scrim and rounded border, which Qt would paint under every
    // repaint of the viewport (the scrim is translucent, so each caret blink and key
    // repaints the field behind it), stroking the whole border for a clip that rarely
    // reaches it: the field paints them itself, the border only where the area due
    // reaches it.
    void paintBackground(QPainter& painter, const QRegion& region);
    // The pixels of a field of `size` that its border and rounded corners never reach.
    static QRegion insideBorder(QSize size, double radius);
    bool styledBackground_ = false;
    std::optional<std::pair<QSize, QRegion>> inside_;
    QColor scrim_;
    QTextCharFormat lookFormat() const;
    bool showsLook(const QTextCharFormat& format) const;
    // A key changes one wrapped line (or those after it); the outlined text is costly to
    // paint, so a changed paragraph repaints only the glyphs that differ from what shows.
    void repaintChangedLines(const QTextBlock& block);
    void notePaintedLines();

    // A glyph of a line as painted: which, where in the viewport, and the area its fill
    // and outline can reach.
    struct PaintedGlyph {
        QRawFont font;
        quint32 index = 0;
        QPointF position;
        QRectF ink;
        bool operator==(const PaintedGlyph& other) const
        {
            return index == other.index && position == other.position && font == other.font;
        }
    };
    // The glyphs of `line` (of a paragraph of `text`) at `origin` (the paragraph's place in
    // the viewport), their ink `margin` beyond their outlines; none where the line holds
    // more than one run of text (a change of script or direction), painted as a whole.
    std::optional<std::vector<PaintedGlyph>> glyphsOf(const QTextLine& line, QStringView text, QPointF origin,
                                                      double margin) const;
    // The outline of a glyph of `font` at the origin, kept: every key paints most glyphs
    // again, and loading an outline costs more than drawing it.
    const QPainterPath& glyphPath(const QRawFont& font, quint32 index) const;
    // That outline stroked with `pen`, kept likewise (for one pen at a time).
    const QPainterPath& glyphOutline(const QRawFont& font, quint32 index, const QPen& pen) const;
    // Whether the text is drawn as the text control draws it, glyph by glyph: text in one
    // outlined format with no selection, composition, decoration or background. Then only
    // the glyphs within the area due are outlined (stroking a line's glyphs is most of a
    // key's paint), the rest are left as they show.
    bool paintsOutlinedText() const;
    void paintOutlinedText(QPaintEvent* event);

    // What the field showed of each paragraph at its last paint: the one format of its
    // text (none for several), and each line's place in the viewport, baseline, text and
    // glyphs (none when painted as a whole).
    struct PaintedLine {
        QRectF rect;
        double ascent = 0;
        QString text;
        std::optional<std::vector<PaintedGlyph>> glyphs;
        bool operator==(const PaintedLine& other) const
        {
            return rect == other.rect && ascent == other.ascent && text == other.text;
        }
    };
    struct PaintedBlock {
        std::optional<QTextCharFormat> format;
        std::vector<PaintedLine> lines;
    };
    std::vector<PaintedBlock> painted_;
    // The caret's area now, and at the last paint.
    QRect caretArea() const;
    QRect paintedCaret_;

    EditorTheme theme_;
    YDVideoEditModel::CaptionLook look_;
    double renderFontSize_ = 0;
    // The look's format at the point size it was made for.
    mutable std::optional<std::pair<double, QTextCharFormat>> format_;
    // The last sizes fitted and what from: a key lays the field out three times (the
    // field, the preview's caption parts, the selection) at two widths (its own hint's
    // and the canvas's), each time for the same text.
    struct Fitted {
        QString text;
        QFont font;
        double maximumWidth = 0;
        QSizeF size;
    };
    mutable std::array<std::optional<Fitted>, 2> fitted_;
    mutable std::size_t nextFitted_ = 0;
    // The glyph outlines drawn, by font (a look's font and the fonts that stand in for it).
    mutable std::vector<std::pair<QRawFont, QHash<quint32, QPainterPath>>> glyphPaths_;
    // Their strokes with the look's outline pen.
    mutable std::optional<QPen> outlinePen_;
    mutable std::vector<std::pair<QRawFont, QHash<quint32, QPainterPath>>> glyphOutlines_;
};

// A caption word's chip (word strip, Words tab): its text on a rounded fill, drawn
// directly since hundreds show at once; a hidden word's text is dimmed.
class CaptionWordChip : public QPushButton {
public:
    CaptionWordChip(const QString& title, QColor text, QColor fill);
    // Shows another title or colours, as a chip made with them would.
    void restyle(const QString& title, QColor text, QColor fill);
    const QColor& textColor() const { return text_; }
    const QColor& fillColor() const { return fill_; }
    QSize sizeHint() const override;
    // What its owner last made it for, kept for the owner to read back (what a press acts
    // on): a chip given another word keeps its connections.
    std::any madeFor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor text_, fill_;
    // The size last measured, and the title and font it was measured for: the row asks
    // every chip for its size each time it is laid out (a key that adds a word).
    struct Measured {
        QString title;
        QFont font;
        QSize size;
    };
    mutable std::optional<Measured> measured_;
};

class CaptionWordStrip : public QWidget {
public:
    static constexpr int height = 104;

    explicit CaptionWordStrip(EditorTheme theme, QWidget* parent = nullptr);

    std::function<void()> onDone;

    void setUp();
    // Replaces the word row with `views` in order (the strip takes them); the views it
    // held that `views` names again stay.
    void setWords(const std::vector<QWidget*>& views);
    std::vector<QWidget*> words() const;
    QPushButton* doneButton() const { return done_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    EditorTheme theme_;
    QLabel* prompt_ = nullptr;
    QPushButton* done_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* row_ = nullptr;
    QHBoxLayout* words_ = nullptr;
};

} // namespace YDVideoEditor

#pragma once
// WindowGrowth: lends a window of fixed size (its minimum and maximum sizes equal) the
// height that content shown over it needs, as a Mac window grows for a sheet taller than
// itself, and gives the window back its own size and size constraints when the last hold
// ends. Sheets live inside their window, so without it a fixed window cuts them off.
//
// - Holders are objects (a sheet's presentation controller); each asks for a height and
//   the window takes the tallest, at most its screen's available height. A holder that
//   is destroyed releases its hold.
// - While grown the window stays fixed, at its own width and the held height, keeping its
//   top edge (moved up only as far as it must to stay on the screen, and back down after).
// - The owner fixes the window's own size with fixSize(): at once while nothing holds it
//   grown, else kept as the size to give back while the window stays as tall as its holds
//   need. A plain QWidget::setFixedSize while grown is seen when the window is resized
//   and treated the same, after a moment at the new size (a new size equal to the grown
//   one cannot be told from it and is not seen).
// - A window whose size is not fixed, or a hold no taller than the window's own height,
//   changes nothing: such a window is the user's to resize.
//
//   ui::WindowGrowth::fixSize(window, QSize(680, 393));   // the owner's
//   ui::WindowGrowth::of(window)->hold(sheet, 620);        // a sheet's
//   ...
//   ui::WindowGrowth::of(window)->release(sheet);
//
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <map>
#include <optional>

namespace ui {

class WindowGrowth : public QObject {
public:
    // The growth of `widget`'s top-level window, made on first use and owned by it.
    static WindowGrowth* of(QWidget* widget);
    // The one made already, else null.
    static WindowGrowth* existing(QWidget* widget);

    // Asks for the window to be at least `height` tall while `holder` holds (a new height
    // for the same holder replaces its last).
    void hold(const QObject* holder, int height);
    void release(const QObject* holder);

    // Fixes `window`'s own size (see above).
    static void fixSize(QWidget* window, QSize size);

    // The window is taller than its own size for some hold.
    bool isGrown() const { return own_.has_value(); }
    // The size the window goes back to: its own, while grown; else its current size.
    QSize ownSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowGrowth(QWidget* window);
    void apply();
    void giveBack();
    void adoptOwnersChange();
    int availableHeight() const;

    struct Hold {
        int height = 0;
        QMetaObject::Connection gone;
    };
    struct Own {
        QSize minimum;
        QSize maximum;
        QSize size;
    };
    QPointer<QWidget> window_;
    std::map<const QObject*, Hold> holds_;
    std::optional<Own> own_;
    // The fixed size last given to the window while grown, and how far it was moved up.
    QSize grown_;
    int raised_ = 0;
    bool applying_ = false;
};

} // namespace ui

#pragma once
// The export dialog's progress and result views, the button form its buttons share,
// and the status, percentage and file-size texts. Main thread.

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/parts/Label.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace YDVideoEditor {

// "Exporting…", or "Exporting · m:ss left".
QString exportStatusText(std::optional<int> secondsLeft);
// The fraction × 100 to the nearest whole number (halves away from zero), then "%".
QString percentText(double fraction);
// A file size in decimal units (1 KB = 1,000 bytes): "65 MB", "1.2 GB", "800 bytes".
QString fileSizeText(std::int64_t bytes);

EditorButton* makeExportButton(const QString& title, const QImage& image, const ui::Color& background,
                               const ui::Color& titleColor, const EditorTheme& theme, std::function<void()> action);

class ExportingView : public ui::View {
public:
    explicit ExportingView(EditorTheme theme);
    void setUpViews();
    std::function<void()> onCancel;
    // Returns whether the view's height changed (the file card came or went).
    bool update(std::optional<int> secondsLeft, const QString& fileName, const QString& detail, double fraction);

    ui::Label* statusLabel() const { return statusLabel_; }
    ui::Label* percentLabel() const { return percentLabel_; }
    ui::Label* fileLabel() const { return fileLabel_; }
    ui::Label* detailLabel() const { return detailLabel_; }
    ui::View* track() const { return track_; }
    ui::View* fill() const { return fill_; }
    ui::View* fileCard() const { return card_; }
    EditorButton* cancelButton() const { return cancel_; }
    // The fill's share of the track's width.
    double fillFraction() const { return fraction_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    ui::Label* statusLabel_;
    ui::Label* percentLabel_;
    ui::Label* fileLabel_;
    ui::Label* detailLabel_;
    ui::Label* hint_ = nullptr;
    ui::View* track_;
    ui::View* fill_;
    ui::View* card_ = nullptr;
    EditorButton* cancel_ = nullptr;
    double fraction_ = 0;
};

class ExportedView : public ui::View {
public:
    explicit ExportedView(EditorTheme theme);
    void setUpViews();
    std::function<void()> onShow;
    std::function<void()> onDone;
    ui::Label* fileLabel() const { return fileLabel_; }
    EditorButton* showButton() const { return show_; }
    EditorButton* doneButton() const { return done_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    ui::Label* fileLabel_;
    ui::View* badge_ = nullptr;
    ui::Label* title_ = nullptr;
    EditorButton* show_ = nullptr;
    EditorButton* done_ = nullptr;
};

} // namespace YDVideoEditor

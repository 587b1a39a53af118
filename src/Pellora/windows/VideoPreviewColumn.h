#pragma once
// The left column of the video page: a portrait (9:16) poster of one finished version,
// its title and status under it and "Open in Editor"; when the video has no finished
// version, the picture of the take a version was cut from (a failed or running one) in a
// panel of the same size, or the empty panel with the muted versions mark. A column
// shorter than all that (a large text size in a low window) keeps its words and its
// button whole and narrows the picture, centred, in its shape. The page decides what it
// shows and what opening means; the column draws, loads the picture (memory first, then
// the poster store, only the latest load ever landing) and reports opens.
//
//   auto* column = new VideoPreviewColumn(theme, posters, [this] { openShownVersion(); });
//   column->show(VersionPreview{.id = id, .title = name, .status = status, .posterClipId = clip});
//   column->show(std::nullopt, takeClipId);   // no finished version
//
// Main thread only.

#include "Pellora/services/PosterStore.h"
#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "platform/runtime/Task.h"
#include "platform/ui/parts/StackView.h"

namespace Pellora {

// What the column shows: copied from one version row of the list.
struct VersionPreview {
    QString id;
    QString title;
    QString status;
    std::optional<QString> posterClipId;

    bool operator==(const VersionPreview&) const = default;
};

class VideoPreviewColumn final : public ui::View {
public:
    VideoPreviewColumn(const PelloraUI::ComponentTheme& theme, std::shared_ptr<PosterStoreProtocol> posters,
                       std::function<void()> open);
    ~VideoPreviewColumn() override;

    // A version, or none and the clip whose picture stands in for it (none: the empty panel).
    void show(const std::optional<VersionPreview>& preview, const std::optional<QString>& cover = std::nullopt);
    const std::optional<VersionPreview>& shown() const { return shown_; }
    const std::optional<QString>& shownCover() const { return shownCover_; }
    // The poster's click.
    void tappedPoster();

    PelloraUI::PelloraPosterView* poster() const { return poster_; }
    PelloraUI::PelloraPosterView* cover() const { return cover_; }
    ui::View* emptyPanel() const { return emptyPanel_; }
    PelloraUI::PelloraLabel* nameLabel() const { return name_; }
    PelloraUI::PelloraLabel* status() const { return status_; }
    PelloraUI::PelloraButton* openButton() const { return openButton_; }
    // The frame holding the poster and the empty panel.
    QWidget* frameView() const;

    using ui::View::show;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    class Frame;
    // Loads the clip's picture into `into`, landing only while `wanted` still says yes.
    void loadPicture(PelloraUI::PelloraPosterView* into, const std::optional<QString>& clipId,
                     std::function<bool(const QString&)> wanted);
    // The column's height with the picture at the whole width.
    double wholeHeight(double width) const;

    std::function<void()> open_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    ui::StackView* stack_ = nullptr;
    Frame* frame_ = nullptr;
    PelloraUI::PelloraPosterView* poster_ = nullptr;
    PelloraUI::PelloraPosterView* cover_ = nullptr;
    ui::View* emptyPanel_ = nullptr;
    PelloraUI::PelloraSymbolView* emptyMark_ = nullptr;
    PelloraUI::PelloraLabel* name_ = nullptr;
    PelloraUI::PelloraLabel* status_ = nullptr;
    PelloraUI::PelloraButton* openButton_ = nullptr;
    ui::StackView* words_ = nullptr;
    std::optional<runtime::TaskHandle<void>> posterLoad_;
    std::optional<VersionPreview> shown_;
    std::optional<QString> shownCover_;
    ui::SubscriptionBag themeBinding_;
};

} // namespace Pellora

#pragma once
// The quality rows of the export sheets: "Resolution" and "Frame rate", each opening a
// row of chips under it (one open at a time), the cap note under the resolution, and the
// total "Length" and estimated "Size" of the videos to export. Picks go to the
// ExportQualityModel; the rows draw every state it publishes (equal states skipped).
//
//   auto* rows = new ExportQualityRows(theme);
//   rows->bind(qualityModel, scroll);   // once, after the screen made its scroll view
//
// Main thread only. While the cap is on the resolution row does not open and no
// resolution chip is chosen; 720p is never offered as a chip.

#include "Pellora/versions/ExportQualityModel.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/forms/PelloraChoiceRow.h"
#include "PelloraUI/lists/PelloraSettingRow.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"

#include <QPointer>

namespace Pellora {

class ExportQualityRows final : public ui::View {
public:
    explicit ExportQualityRows(const PelloraUI::ComponentTheme& theme);

    void bind(std::shared_ptr<ExportQualityModel> model, ui::ScrollView* scroll);

    // "24 fps".
    static QString frameRateText(int frameRate);
    // "—", or "~" and the file size of the summed estimates (saturating past 64 bits).
    static QString sizeText(const std::vector<ExportedVideo>& videos, YDVideoEditModel::ExportSettings settings);

    PelloraUI::PelloraSettingRow* resolutionRow() const { return resolution_; }
    PelloraUI::PelloraChoiceRow* resolutionChips() const { return resolutions_; }
    PelloraUI::PelloraLabel* resolutionNote() const { return resolutionNote_; }
    PelloraUI::PelloraSettingRow* frameRateRow() const { return frameRate_; }
    PelloraUI::PelloraChoiceRow* frameRateChips() const { return frameRates_; }
    PelloraUI::PelloraSettingRow* lengthRow() const { return length_; }
    PelloraUI::PelloraSettingRow* sizeRow() const { return size_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    enum class Setting { resolution, frameRate };

    void build();
    void show(const ExportQualityState& state);
    void showVideos(const ExportVideos& videos, YDVideoEditModel::ExportSettings settings);
    void toggle(Setting setting);
    void pickResolution(int index);
    void pickFrameRate(int index);
    static void groupUp(ui::StackView* group, const std::vector<QWidget*>& views);
    void relayout();

    PelloraUI::ComponentTheme theme_;
    PelloraUI::PelloraSettingRow* resolution_;
    PelloraUI::PelloraChoiceRow* resolutions_;
    PelloraUI::PelloraLabel* resolutionNote_;
    ui::StackView* resolutionGroup_;
    PelloraUI::PelloraSettingRow* frameRate_;
    PelloraUI::PelloraChoiceRow* frameRates_;
    ui::StackView* frameRateGroup_;
    PelloraUI::PelloraSettingRow* length_;
    PelloraUI::PelloraSettingRow* size_;
    ui::View* frameRateLine_;
    ui::View* lengthLine_;
    ui::View* sizeLine_;
    ui::StackView* column_ = nullptr;
    std::shared_ptr<ExportQualityModel> model_;
    QPointer<ui::ScrollView> scroll_;
    std::optional<Setting> open_;
    std::optional<ExportQualityState> shown_;
};

} // namespace Pellora

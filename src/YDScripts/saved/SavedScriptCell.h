#pragma once
// One row of the saved scripts list: the framework's name ("Remix" for a remix) with the
// length, the script's opening line under it (two lines at most), and "Used" at the
// trailing side on the script used last; on the surface colour.
//
//   cell->show(script, script.id == state.usedScriptId());
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/model/ScriptSet.h"
#include "platform/ui/collections/CollectionViewCell.h"
#include "platform/ui/parts/Label.h"

namespace YDScripts {

class PaddedLabel;

class SavedScriptCell : public ui::CollectionViewCell {
public:
    static constexpr double verticalInset = 11;
    static constexpr double horizontalInset = 16;
    static constexpr double textGap = 4;
    static constexpr double accessoryGap = 8;

    explicit SavedScriptCell(const ScriptsStyle& style);

    void show(const ScriptSummary& script, bool used);

    ui::Label* text() const { return text_; }
    ui::Label* secondaryText() const { return secondary_; }
    PaddedLabel* usedMark() const { return used_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QString accessibilityLabel() const override;
    bool isAccessibilityElement() const override { return true; }

protected:
    void layoutSubviews() override;
    void updateConfiguration() override;

private:
    double textWidth(double width) const;

    ScriptsStyle style_;
    ui::Label* text_;
    ui::Label* secondary_;
    PaddedLabel* used_;
};

} // namespace YDScripts

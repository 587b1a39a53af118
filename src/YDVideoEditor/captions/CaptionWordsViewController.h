#pragma once
// The words sheet: every caption line with its start time and its text in an editable
// field; ending a row's editing with a changed text hands the line and the new text to
// the owner, which changes the edit and is read back. The sheet changes nothing itself.
// Main thread.

#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <vector>

namespace YDVideoEditor {

// One row: the start time and the line's editable text.
class CaptionLineCell : public ui::View {
public:
    static inline const QString reuseIdentifier = QStringLiteral("CaptionLineCell");
    explicit CaptionLineCell(QWidget* parent = nullptr);
    void configure(const QString& time, const QString& text, const EditorTheme& theme);
    ui::TextField* field() const { return field_; }
    ui::Label* timeLabel() const { return timeLabel_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    ui::TextField* field_ = nullptr;
    ui::Label* timeLabel_ = nullptr;
    bool built_ = false;
};

class CaptionWordsViewController : public ui::ViewController {
public:
    explicit CaptionWordsViewController(EditorTheme theme);
    ~CaptionWordsViewController() override;

    std::function<void(const YDVideoEditModel::CaptionLine&, const QString&)> onCommit;
    std::function<void()> onDismiss;
    std::function<std::vector<YDVideoEditModel::CaptionLine>()> lines = [] {
        return std::vector<YDVideoEditModel::CaptionLine>();
    };

    const std::vector<YDVideoEditModel::CaptionLine>& snapshot() const { return snapshot_; }
    const std::vector<CaptionLineCell*>& cells() const { return cells_; }
    void reload();
    // Ends editing in the sheet (committing the row being edited), then dismisses it.
    void done();
    // A row's field ended editing.
    void commitRow(int row);

    void viewDidDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    EditorTheme theme_;
    std::vector<YDVideoEditModel::CaptionLine> snapshot_;
    ui::ScrollView* scroll_ = nullptr;
    ui::StackView* stack_ = nullptr;
    std::vector<CaptionLineCell*> cells_;
};

} // namespace YDVideoEditor

#pragma once
// What the takes panel shows: one row per take of a script line (its words, its length,
// the auto edit's pick label and a check mark on the take in use) with a round play
// button whose ring fills while the take plays alone. TakesPanelContent turns one take
// choice into rows and passes taps on through its callbacks. Main thread.
//
//     auto content = std::make_shared<TakesPanelContent>(choice.id, theme);
//     content->onSwap = [](const QUuid& take) { ... };
//     content->panel = panel;
//     content->update(choice);          // rows rebuilt only when what they show changed

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "edit-model/YDVideoEditModel/edits/Takes.h"
#include "platform/ui/Control.h"
#include "platform/ui/parts/Label.h"

#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

namespace YDVideoEditor {

struct TakeRowContent {
    QUuid id;
    QString words;
    QString length;       // for the eye: 3.2 s, 4 s
    QString spokenLength; // for the ear, the same number: 3.2 seconds
    std::optional<QString> pick;
    bool inUse = false;

    bool operator==(const TakeRowContent&) const = default;

    static std::vector<TakeRowContent> rows(const YDVideoEditModel::TakeChoice& choice);
    // Tenths rounded with halves away from zero, negative lengths as 0.
    static QString lengthText(double seconds);
    // The number the row shows, read out: "3.3 seconds" where the row shows 3.3 s.
    static QString spokenLengthText(double seconds);
};

// The round play or stop button, with a faint track and a progress ring that fills
// clockwise from the top.
class TakePlayButton : public ui::ButtonControl {
public:
    explicit TakePlayButton(QWidget* parent = nullptr);
    void applyTheme(const EditorTheme& theme);
    void setProgress(double fraction, bool hidden);
    void setPlaying(bool playing);
    bool ringHidden() const { return ringHidden_; }
    double ringEnd() const { return ringEnd_; }
    bool pointInside(const QPointF& point) const override;

protected:
    void draw(QPainter& painter) override;

private:
    std::optional<EditorTheme> theme_;
    bool playing_ = false;
    bool ringHidden_ = true;
    double ringEnd_ = 0;
};

class TakeRow : public ui::Control {
public:
    TakeRow(TakeRowContent content, EditorTheme theme, QWidget* parent = nullptr);

    std::function<void()> onTap;
    std::function<void()> onPlay;

    const TakeRowContent& content() const { return content_; }
    TakePlayButton* playButton() const { return playButton_; }
    ui::Label* wordsLabel() const { return wordsLabel_; }
    ui::Label* metaLabel() const { return metaLabel_; }
    bool checkVisible() const { return content_.inUse; }
    bool hasDivider() const { return divider_; }
    bool isPlaying() const { return isPlaying_; }

    void build(bool divider);
    void setPlaying(bool playing);
    QString metaText() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QWidget* hitTest(const QPointF& point) override;
    bool accessibilityActivate() override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    double textWidth(double width) const;

    TakeRowContent content_;
    EditorTheme theme_;
    TakePlayButton* playButton_;
    ui::Label* wordsLabel_;
    ui::Label* metaLabel_;
    bool divider_ = false;
    bool isPlaying_ = false;
};

class TakesPanelContent : public std::enable_shared_from_this<TakesPanelContent> {
public:
    TakesPanelContent(QUuid choiceID, EditorTheme theme);

    std::function<void(const QUuid&)> onSwap;
    std::function<void(const QUuid&)> onPlay;
    QPointer<EditorPanelController> panel;
    const QUuid choiceID;

    const std::vector<TakeRowContent>& contents() const { return contents_; }
    const std::vector<QPointer<TakeRow>>& rows() const { return rows_; }

    bool update(const YDVideoEditModel::TakeChoice& choice);
    void setPlaying(const std::optional<QUuid>& take);
    void setProgress(double fraction);

private:
    EditorTheme theme_;
    std::vector<TakeRowContent> contents_;
    std::vector<QPointer<TakeRow>> rows_;
};

} // namespace YDVideoEditor

#pragma once
// The card that explains one cut piece in Show cuts mode: how the line was cut and how
// long the cut footage is, why, the words that were said, a button that plays the cut
// alone, and the two answers (keep it cut, restore it). It only shows a Content and
// reports presses as Actions; the mode decides what they do. Main thread.
//
//   auto* panel = new CutPiecePanelView(theme, root);
//   panel->setUp();
//   panel->onAction = [](const CutPiecePanelView::Action& action) { ... };
//   panel->setContent(CutPiecePanelView::makeContent(footage, words, order));

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "edit-model/YDVideoEditModel/edits/CutFootage.h"
#include "platform/ui/parts/Label.h"

#include <QHash>
#include <QUuid>
#include <functional>
#include <optional>

namespace YDVideoEditor {

class CutPiecePanelView : public ui::View {
public:
    struct Content {
        QUuid lineID;
        QString title;
        QString length;
        QString why;
        QString words;
        bool restorable = true;
        bool operator==(const Content&) const = default;
    };
    struct Action {
        enum class Kind { restore, play, keep };
        Kind kind = Kind::keep;
        QUuid lineID;
        static Action restore(const QUuid& id) { return {Kind::restore, id}; }
        static Action play(const QUuid& id) { return {Kind::play, id}; }
        static Action keep() { return {Kind::keep, {}}; }
        bool operator==(const Action&) const = default;
    };

    explicit CutPiecePanelView(EditorTheme theme, QWidget* parent = nullptr);

    std::function<void(const Action&)> onAction;

    void setUp();
    const std::optional<Content>& content() const { return content_; }
    void setContent(std::optional<Content> content);
    bool isPlaying() const { return isPlaying_; }
    void setPlaying(bool playing);

    static Content makeContent(const YDVideoEditModel::CutFootage& footage, const QStringList& words,
                               const QHash<QUuid, int>& order);
    static QString retakeSentence(const YDVideoEditModel::ProjectLine& line,
                                  const std::optional<YDVideoEditModel::ProjectLine>& keptTake,
                                  const QHash<QUuid, int>& order);

    ui::Label* titleLabel() const { return titleLabel_; }
    ui::Label* lengthLabel() const { return lengthLabel_; }
    ui::Label* whyLabel() const { return whyLabel_; }
    ui::Label* wordsLabel() const { return wordsLabel_; }
    EditorButton* playButton() const { return playButton_; }
    EditorButton* keepButton() const { return keepButton_; }
    EditorButton* restoreButton() const { return restoreButton_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    double layoutRows(double width, bool place);

    EditorTheme theme_;
    std::optional<Content> content_;
    bool isPlaying_ = false;
    ui::Label* titleLabel_;
    ui::Label* lengthLabel_;
    ui::Label* whyLabel_;
    ui::Label* wordsLabel_;
    EditorButton* playButton_;
    EditorButton* keepButton_;
    EditorButton* restoreButton_;
    QRectF wordsBox_;
    double shift_ = 0;
};

} // namespace YDVideoEditor

#pragma once
// Show cuts mode: the timeline lays the footage the auto edit cut between the kept clips
// (playback still skips it); tapping a piece opens a card that says why it was cut, plays
// it alone and keeps or restores it; a header over the timeline turns the mode on and off
// and sums it up. An optional plug-in of the editor; it reaches the editor only through
// ShowCutsEditing. Main thread; callbacks hold the mode weakly.
//
//   auto host = std::make_shared<ShowCutsHost>(context, parts);
//   auto cuts = std::make_shared<ShowCutsFeature>(context, parts.alonePlayer(), host);
//   cuts->install(root, toast, [screen] { return screen->bottomPanelGuide(); });
//   features.add(cuts);

#include "YDVideoEditor/script-panels/CutPiecePanelView.h"
#include "YDVideoEditor/script-panels/CutsHeaderView.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/features/EditorFeature.h"
#include "YDVideoEditor/host/EditorIcon.h"
#include "edit-model/YDVideoEditModel/edits/CutFootage.h"
#include "platform/ui/AnimatedValue.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class AlonePlayer;
class TimelineView;

class ShowCutsEditing {
public:
    virtual ~ShowCutsEditing() = default;
    virtual const YDVideoEditModel::EditProject& project() const = 0;
    virtual bool hasScript() const = 0;
    virtual EditorSelection selection() const = 0;
    virtual void clearSelection() = 0;
    virtual void pausePlayback() = 0;
    virtual void restoreLine(const QUuid& lineID) = 0;
    virtual void showToast(const QString& text, EditorIcon icon) = 0;
};

// The editing services over the editor's context and lazily made parts.
class ShowCutsHost : public ShowCutsEditing {
public:
    ShowCutsHost(EditorContext context, EditorFeatureParts parts);
    const YDVideoEditModel::EditProject& project() const override;
    bool hasScript() const override;
    EditorSelection selection() const override;
    void clearSelection() override;
    void pausePlayback() override;
    void restoreLine(const QUuid& lineID) override;
    void showToast(const QString& text, EditorIcon icon) override;

private:
    EditorContext context_;
    EditorFeatureParts parts_;
};

class ShowCutsFeature : public EditorFeature, public std::enable_shared_from_this<ShowCutsFeature> {
public:
    ShowCutsFeature(EditorContext context, std::shared_ptr<AlonePlayer> alonePlayer,
                    std::shared_ptr<ShowCutsEditing> host);
    ~ShowCutsFeature() override;

    // Wires the header and puts the card into `root` below `toast`, along the bottom
    // guide the screen gives (its leading, trailing and bottom edges).
    void install(QWidget* root, QWidget* toast, std::function<QRectF()> bottomPanelGuide);

    void toggle();
    void selectPiece(const QUuid& lineID);
    void closePanel();
    void handle(const CutPiecePanelView::Action& action);
    void stopCutPlayback();
    void leaveMode();
    void playAlone(const QUuid& lineID);
    YDVideoEditModel::EditProject aloneProject(const YDVideoEditModel::CutFootage& footage) const;

    void refresh() override;
    void projectChanged(bool interactive) override;
    void selectionChanged() override;
    void playingChanged(bool playing) override;
    void panelsChanged(bool covered) override;

    CutsHeaderView* header() const { return header_; }
    CutPiecePanelView* panel() const { return panel_; }
    bool isShowing() const { return isShowing_; }
    const std::vector<YDVideoEditModel::CutFootage>& footage() const { return footage_; }
    const std::optional<QUuid>& playing() const { return playing_; }
    // The header's height: 40 with a script and nothing covering the bottom, else 0.
    double headerHeight() const { return headerHeight_; }
    // The height the header has on screen now: it springs to headerHeight over 0.3 s
    // when the header is shown in a window (at once under Reduce Motion).
    double laidHeaderHeight() const { return laidHeight_.value(); }
    // Told on every change of laidHeaderHeight, so the screen lays the timeline out again.
    std::function<void()> onHeaderHeightChange;
    // Places the card along the bottom guide (also on every resize of the root).
    void placePanel();

private:
    void foldHeader(bool hasScript);
    void showPanel(const YDVideoEditModel::CutFootage& footage);
    const YDVideoEditModel::CutFootage* footageFor(const QUuid& lineID) const;
    void showCuts(bool shows);

    EditorContext context_;
    QPointer<CutsHeaderView> header_;
    QPointer<CutPiecePanelView> panel_;
    bool isShowing_ = false;
    std::vector<YDVideoEditModel::CutFootage> footage_;
    std::shared_ptr<ShowCutsEditing> host_;
    std::shared_ptr<AlonePlayer> alonePlayer_;
    double headerHeight_ = 0;
    ui::AnimatedValue<double> laidHeight_{0.0};
    bool sheetShowing_ = false;
    std::optional<QUuid> playing_;
    std::function<QRectF()> guide_;
};

} // namespace YDVideoEditor

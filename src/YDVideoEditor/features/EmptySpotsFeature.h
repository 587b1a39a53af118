#pragma once
// Empty overlay spots: where the speaker said "overlay" and no picture fills the place
// yet. A card over the preview counts them when the editor opens, the timeline marks
// them, and a bottom panel fills one at a time (draw one from the words, or pick one)
// and then offers the next. An optional plug-in of the editor; it reaches the editor
// only through EmptySpotsEditing. Main thread; callbacks hold the plug-in weakly.
//
//   auto spots = std::make_shared<EmptySpotsFeature>(context, std::make_shared<EmptySpotsHost>(context, parts));
//   spots->install(root, toast, guide);
//   spots->offerCard(project.emptySpots(), project);   // once, when the editor has loaded

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/features/EditorFeature.h"
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"
#include "YDVideoEditor/features/EmptySpotPanelView.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace YDVideoEditor {

class EmptySpotsEditing {
public:
    virtual ~EmptySpotsEditing() = default;
    virtual const YDVideoEditModel::EditProject& project() const = 0;
    virtual EditorSelection selection() const = 0;
    virtual std::optional<bool> overlayLibraryIsEmpty() const = 0;
    virtual void clearSelection() = 0;
    virtual void seek(double time) = 0;
    virtual void drawOverlay(const YDVideoEditModel::EmptySpot& spot) = 0;
    virtual void pickOverlay(const YDVideoEditModel::EmptySpot& spot) = 0;
};

class EmptySpotsHost : public EmptySpotsEditing {
public:
    EmptySpotsHost(EditorContext context, EditorFeatureParts parts);
    const YDVideoEditModel::EditProject& project() const override;
    EditorSelection selection() const override;
    std::optional<bool> overlayLibraryIsEmpty() const override;
    void clearSelection() override;
    void seek(double time) override;
    void drawOverlay(const YDVideoEditModel::EmptySpot& spot) override;
    void pickOverlay(const YDVideoEditModel::EmptySpot& spot) override;
    // Refreshes the transport's time after a seek (set by the screen).
    std::function<void()> refreshTransport;

private:
    EditorContext context_;
    EditorFeatureParts parts_;
};

class EmptySpotsFeature : public EditorFeature, public std::enable_shared_from_this<EmptySpotsFeature> {
public:
    EmptySpotsFeature(EditorContext context, std::shared_ptr<EmptySpotsEditing> host);
    ~EmptySpotsFeature() override;

    // Puts the card over the preview's top and the panel along the bottom guide, both in
    // `root` below `toast`.
    void install(QWidget* root, QWidget* toast, std::function<QRectF()> bottomPanelGuide);
    void offerCard(const std::vector<YDVideoEditModel::EmptySpot>& spots, const YDVideoEditModel::EditProject& project);
    void acceptCard();
    void open(const QUuid& lineID);
    void closePanel();
    void perform(const EmptySpotPanelView::Action& action);
    void showLeft(const std::vector<YDVideoEditModel::EmptySpot>& spots);
    static QRectF placeholderRect(const YDVideoEditModel::EmptySpot& spot, const YDVideoEditModel::EditProject& project);
    // The card's texts for `count` spots out of `said` spoken-overlay lines.
    struct CardTexts {
        QString title, detail, accept;
    };
    static CardTexts cardTexts(int count, int said, std::optional<bool> libraryIsEmpty);

    void refresh() override;
    void projectChanged(bool interactive) override;
    void selectionChanged() override;
    void playingChanged(bool playing) override;

    EditorSuggestionCard* card() const { return card_; }
    EmptySpotPanelView* panel() const { return panel_; }
    void placeViews();

private:
    void setPlaceholder(std::optional<QRectF> rect);

    EditorContext context_;
    QPointer<EditorSuggestionCard> card_;
    QPointer<EmptySpotPanelView> panel_;
    std::shared_ptr<EmptySpotsEditing> host_;
    std::function<QRectF()> guide_;
    QPointer<QWidget> root_;
};

} // namespace YDVideoEditor

#pragma once
// Image overlays for which nothing in the user's overlays fitted, as the host application
// lists them when it opens the editor: marked on the timeline, and while one is selected
// (and nothing covers the bottom of the editor) marked on the preview with a panel that
// replaces its picture or makes one for its line. An optional plug-in of the editor; it
// reaches the editor only through UnmatchedImagesEditing. Main thread.
//
//   if (auto noMatch = UnmatchedImagesFeature::make(context, parts)) {
//       noMatch->install(root, toast);
//       features.add(noMatch);
//   }

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/features/EditorFeature.h"
#include "YDVideoEditor/features/NoMatchPanelView.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class UnmatchedImagesEditing {
public:
    virtual ~UnmatchedImagesEditing() = default;
    virtual const YDVideoEditModel::EditProject& project() const = 0;
    virtual EditorSelection selection() const = 0;
    virtual bool bottomIsCovered() const = 0;
    virtual void reveal(const QUuid& imageID) = 0;
    virtual void perform(const NoMatchPanelView::Action& action) = 0;
};

class UnmatchedImagesHost : public UnmatchedImagesEditing {
public:
    UnmatchedImagesHost(EditorContext context, EditorFeatureParts parts);
    const YDVideoEditModel::EditProject& project() const override;
    EditorSelection selection() const override;
    bool bottomIsCovered() const override;
    void reveal(const QUuid& imageID) override;
    void perform(const NoMatchPanelView::Action& action) override;
    // Whether inline caption typing is open; the transport's refresh after a seek (both
    // set by the screen).
    std::function<bool()> inlineCaptionEditing;
    std::function<void()> refreshTransport;

private:
    EditorContext context_;
    EditorFeatureParts parts_;
};

class UnmatchedImagesFeature : public EditorFeature, public std::enable_shared_from_this<UnmatchedImagesFeature> {
public:
    UnmatchedImagesFeature(EditorContext context, std::vector<UnmatchedImage> images,
                           std::shared_ptr<UnmatchedImagesEditing> host);
    ~UnmatchedImagesFeature() override;

    // None without unmatched images or without the images feature.
    static std::shared_ptr<UnmatchedImagesFeature> make(const EditorContext& context, const EditorFeatureParts& parts);

    // Puts the panel over the bottom of the preview, in `root` below `toast`.
    void install(QWidget* root, QWidget* toast);
    void addOverlay(const QUuid& imageID);
    std::optional<UnmatchedImage> unmatchedImage(const QUuid& imageID) const;
    std::optional<UnmatchedImage> shownImage() const;
    void sync();

    void refresh() override { sync(); }
    void projectChanged(bool) override { sync(); }
    void selectionChanged() override { sync(); }
    void panelsChanged(bool) override { sync(); }

    NoMatchPanelView* panel() const { return panel_; }
    const std::shared_ptr<UnmatchedImagesEditing>& host() const { return host_; }
    void placePanel();

private:
    EditorContext context_;
    QPointer<NoMatchPanelView> panel_;
    std::vector<UnmatchedImage> images_;
    std::shared_ptr<UnmatchedImagesEditing> host_;
    QPointer<QWidget> root_;
    bool previewShowsNoMatch_ = false;
};

} // namespace YDVideoEditor

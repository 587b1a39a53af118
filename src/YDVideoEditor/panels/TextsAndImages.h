#pragma once
// Text cards and image overlays: adding them at the playhead (or at a script line's or
// an empty spot's time), duplicating a card, putting another picture into an image
// overlay, and the panels whose rows edit one card or image. Keeps no document state;
// every change is a step on the edit through the host, the store, or one interactive
// change of the store (typing, a slider drag) that becomes one undo step.
//
//   auto overlays = std::make_shared<TextsAndImages>(context, sheets);
//   overlays->host = screen;
//   overlays->addText();                                   // the toolbar's "Text"
//   std::optional<EditImage> added = co_await overlays->addPickedImage(time, line.text);
//
// Main thread. The asynchronous operations hold the object weakly across their waits.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "edit-model/YDVideoEditModel/EmptySpot.h"
#include "edit-model/YDVideoEditModel/Overlays.h"
#include "platform/runtime/Task.h"

#include <memory>
#include <optional>

namespace YDVideoEditor {

class EditorPanelController;

class TextsAndImagesHost {
public:
    virtual ~TextsAndImagesHost() = default;
    // One undoable change of the shown project; a refusal is shown to the user. Whether
    // the project changed.
    virtual bool applyChange(const EditorStore::Step& step) = 0;
};

class TextsAndImages : public std::enable_shared_from_this<TextsAndImages> {
public:
    TextsAndImages(EditorContext context, EditorSheetHost* sheets);

    std::weak_ptr<TextsAndImagesHost> host;

    static inline const QString placeholderText = QStringLiteral("Your text");
    static inline const QString panelSubtitle = QStringLiteral("Drag it on the video to move it; pinch to resize");

    void addText();
    void addImage();
    runtime::Task<std::optional<YDVideoEditModel::EditImage>> addPickedImage(double time,
                                                                              std::optional<QString> suggestion);
    void drawOverlay(const YDVideoEditModel::EmptySpot& spot);
    runtime::Task<bool> replaceImageOverlay(QUuid imageID, QUuid pictureID);
    void duplicateText(const QUuid& id);
    void openPanel(const QUuid& textID, bool focus);
    void openImagePanel(const QUuid& imageID);

    EditorPanelController* makeTextPanel(const QUuid& id, bool focus);
    EditorPanelController* makeImagePanel(const QUuid& id);
    runtime::Task<bool> loadPicture(QUuid pictureID);
    void refreshOpenPanel();

    // Where an item wanted at `time` starts: never less than half a second before the end.
    static double startTime(const YDVideoEditModel::EditProject& project, double time);
    // The add steps: appended (refused at the limits), then put on the top layer when
    // overlay layers are offered.
    static YDVideoEditModel::EditProject addingText(const YDVideoEditModel::EditProject& project,
                                                    const YDVideoEditModel::EditText& text, bool layers);
    static YDVideoEditModel::EditProject addingImage(const YDVideoEditModel::EditProject& project,
                                                     const YDVideoEditModel::EditImage& image, bool layers);

private:
    // Adds the picture as an image overlay at `time` and selects it; none without a host,
    // once the editor closed, or when the host refuses.
    std::optional<YDVideoEditModel::EditImage> placePicture(QUuid picture, double time);
    // loadPicture without holding this object while the picture loads; false once gone.
    static runtime::Task<bool> loadPictureLettingGo(std::weak_ptr<TextsAndImages> weak, QUuid picture);
    bool isClosed() const;
    void pause() const;
    bool layersOffered() const;
    void installRefresh(EditorPanelController* panel, std::function<EditorPanelController*()> builder);

    EditorContext context_;
    EditorSheetHost* sheets_;
};

} // namespace YDVideoEditor

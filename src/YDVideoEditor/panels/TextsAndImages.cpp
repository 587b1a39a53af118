/*
 * Builds the edits, the asynchronous picture flows and the panels behind text cards and image
 * overlays. Adding and replacing go through the host's applyChange and, once it accepts, select
 * the item by its new id; the text panel's choices write to the store directly. The picture flows
 * ask the host for a picture, load it and then place it, looking this object up again after the
 * waits. Panels are built from a snapshot of one item found by id, so showing a later state means
 * building the panel again.
 */
#include "YDVideoEditor/panels/TextsAndImages.h"

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/host/ExportProgressViews.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/runtime/Executor.h"

#include <QPlainTextEdit>
#include <algorithm>

namespace YDVideoEditor {

using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::EditTextFont;
using YDVideoEditModel::EditTextStyle;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

namespace {

// The position in this list is the chip's index: makeTextPanel fills the row in this order and
// turns a selected index back into a font through the same list.
const std::vector<std::pair<EditTextFont, QString>>& fonts()
{
    static const std::vector<std::pair<EditTextFont, QString>> all{{EditTextFont::system, QStringLiteral("Classic")},
                                                                   {EditTextFont::rounded, QStringLiteral("Rounded")},
                                                                   {EditTextFont::serif, QStringLiteral("Serif")},
                                                                   {EditTextFont::mono, QStringLiteral("Mono")},
                                                                   {EditTextFont::condensed, QStringLiteral("Condensed")}};
    return all;
}

const std::vector<std::pair<EditTextStyle, QString>>& styles()
{
    static const std::vector<std::pair<EditTextStyle, QString>> all{{EditTextStyle::plain, QStringLiteral("Plain")},
                                                                    {EditTextStyle::outline, QStringLiteral("Outline")},
                                                                    {EditTextStyle::box, QStringLiteral("Box")}};
    return all;
}

// The top of the used tracks in front of the video, one above it.
EditProject onTopLayer(const EditProject& project, const QUuid& id)
{
    if (!project.usesLayerTracks())
        return project;
    const auto tracks = project.usedLayerTracks();
    // Starting from 0 keeps the result in front of the video even when the used tracks all lie
    // behind it: tracks {-2, -1} put the item on track 1, tracks {-1, 0, 2} put it on track 3.
    const int highest = tracks.empty() ? 0 : std::max(0, *std::max_element(tracks.begin(), tracks.end()));
    const auto item = project.layerItem(id);
    // An item already on the highest front track stays, so no further track is opened for it.
    // Track 0 does not count as in front, hence the check for more than 0.
    if (item && item->track == highest && highest > 0)
        return project;
    return project.moveLayerToNewTrack(id, highest + 1);
}

// Returns a copy of the first match, so callers may alter it or keep it after the project has
// changed.
template <class Item>
std::optional<Item> findItem(const YDVideoEditModel::SharedList<Item>& items, const QUuid& id)
{
    for (const auto& item : items)
        if (item.id == id)
            return item;
    return std::nullopt;
}

} // namespace

// The sheet host is not owned and may be null; panels are then not shown. The object must live in
// a shared_ptr, because the picture flows and panel callbacks reach it through weak_from_this(),
// which is empty otherwise. The host is set afterwards, and adding does nothing without it.
TextsAndImages::TextsAndImages(EditorContext context, EditorSheetHost* sheets)
    : context_(std::move(context)), sheets_(sheets)
{
}

void TextsAndImages::pause() const { PanelTransport::pause(context_); }

bool TextsAndImages::layersOffered() const
{
    return context_.configuration.features.contains(VideoEditorFeatures::layers);
}

double TextsAndImages::startTime(const EditProject& project, double time)
{
    const double duration = YDVideoEditModel::timeline(project).duration;
    // With a 10 s timeline a time of 9.8 becomes 9.5, and 4 stays 4. A timeline shorter than half
    // a second gives at most 0 instead of a negative limit, and an empty one gives 0.
    return duration > 0 ? std::min(time, std::max(duration - 0.5, 0.0)) : 0;
}

EditProject TextsAndImages::addingText(const EditProject& project, const EditText& text, bool layers)
{
    const EditProject added = YDVideoEditModel::addingText(project, text);
    // The layer move looks the item up by id, so it has to work on the project that already
    // contains the item. Both happen in one step and so undo together.
    return layers ? onTopLayer(added, text.id) : added;
}

EditProject TextsAndImages::addingImage(const EditProject& project, const EditImage& image, bool layers)
{
    const EditProject added = YDVideoEditModel::addingImage(project, image);
    return layers ? onTopLayer(added, image.id) : added;
}

// MARK: - Adding

void TextsAndImages::addText()
{
    auto screen = host.lock();
    if (!screen)
        return;
    pause();
    const EditProject& project = context_.store->project();
    const double playhead = context_.timeline ? context_.timeline->playheadTime() : 0;
    // The card is wanted at the playhead but starts early enough to be seen. Its end is simply 2.5
    // s later: with a 10 s timeline and the playhead at the end, it asks for 9.5 to 12.
    const double start = startTime(project, playhead);
    const double end = start + 2.5;
    const QUuid id = QUuid::createUuid();
    // The slot is asked for with the same start and end as the card, so the times must be settled
    // first.
    const double y = YDVideoEditModel::overlaySlot(project, 0.5, 0.32, start, end);
    EditText text(id, placeholderText, start, end, 0.5, y, 1.0, EditTextFont::system, EditTextStyle::box,
                  QStringLiteral("#FFFFFF"));
    text.keepsLinesWhenResized = true;
    const bool layers = layersOffered();
    // The step captures the finished card by value and adds it to whichever project it is handed.
    // On a refusal nothing is selected and no panel opens.
    if (!screen->applyChange([text, layers](const EditProject& p) { return addingText(p, text, layers); }))
        return;
    playFeel(context_, VideoFeel::snap);
    context_.store->select(EditorSelection::text(id));
    // This has to follow the accepted change: makeTextPanel looks the id up in the store's project
    // and gives no panel for an id it can't find.
    openPanel(id, true);
}

void TextsAndImages::addImage()
{
    pause();
    const double playhead = context_.timeline ? context_.timeline->playheadTime() : 0;
    // The weak pointer and the time are parameters, not captures: a coroutine copies its
    // parameters into its frame, while captures would stay in the lambda object, which is gone at
    // the end of this statement.
    runtime::spawn(runtime::mainExecutor(), [](std::weak_ptr<TextsAndImages> weak, double time) -> runtime::Task<void> {
        // Started while held, awaited once let go: a closed editor frees this object
        // while the host is still picking.
        runtime::Task<std::optional<EditImage>> adding;
        if (auto self = weak.lock())
            adding = self->addPickedImage(time, std::nullopt);
        // The task is still empty when the object was already gone, and an empty task must not be
        // awaited.
        if (adding.valid())
            co_await std::move(adding);
    }(weak_from_this(), playhead));
}

bool TextsAndImages::isClosed() const
{
    return !context_.store || context_.store->didClose() || context_.store->isDead();
}

// Tells whether the library could deliver the picture; the image itself is not used here. A
// missing library counts as a failure. The feedback is given only while the editor is open, so a
// late failure after closing stays silent.
runtime::Task<bool> TextsAndImages::loadPicture(QUuid pictureID)
{
    std::weak_ptr<TextsAndImages> weak = weak_from_this();
    auto library = context_.library;
    std::optional<QImage> image;
    if (library)
        image = co_await library->overlayImage(pictureID);
    // Success is reported without asking whether the editor is still open; placePicture and
    // replaceImageOverlay check that themselves before they change anything.
    if (image)
        co_return true;
    // From the wait above onwards this object may be gone, so members are reached only through the
    // pointer locked here.
    auto self = weak.lock();
    if (!self || self->isClosed())
        co_return false;
    playFeel(self->context_, VideoFeel::failure);
    showToast(self->context_, QStringLiteral("Couldn't load that image"), EditorIcon::image, QStringLiteral("photo"));
    co_return false;
}

// The strong pointer lives only inside the if statement, long enough to start the load. It is
// released before the wait, so a slow load does not keep a closed editor's object alive.
runtime::Task<bool> TextsAndImages::loadPictureLettingGo(std::weak_ptr<TextsAndImages> weak, QUuid picture)
{
    runtime::Task<bool> loading;
    if (auto self = weak.lock(); self && !self->isClosed())
        loading = self->loadPicture(picture);
    if (!loading.valid())
        co_return false;
    co_return co_await std::move(loading);
}

std::optional<EditImage> TextsAndImages::placePicture(QUuid picture, double time)
{
    // Host and store are checked here because waits for picking and loading lie behind the caller,
    // and the editor may have closed meanwhile.
    auto screen = host.lock();
    if (!screen || isClosed())
        return std::nullopt;
    // The project is read now, not when picking began, so the start is fitted to the timeline as
    // it is after the wait: a picture asked for at 9 s on a timeline since cut to 5 s starts at
    // 4.5.
    const EditProject& project = context_.store->project();
    const double start = startTime(project, time);
    const double end = start + 3;
    const double y = YDVideoEditModel::overlaySlot(project, 0.5, 0.3, start, end);
    EditImage image(QUuid::createUuid(), picture, start, end, 0.5, y, 0.4);
    const bool layers = layersOffered();
    if (!screen->applyChange([image, layers](const EditProject& p) { return addingImage(p, image, layers); }))
        return std::nullopt;
    playFeel(context_, VideoFeel::snap);
    context_.store->select(EditorSelection::image(image.id));
    // The returned image is the one handed to the step, so its track may differ from the project's
    // copy when layers are offered.
    return image;
}

runtime::Task<std::optional<EditImage>> TextsAndImages::addPickedImage(double time, std::optional<QString> suggestion)
{
    // Neither this object nor its host is held across the waits: each is looked up
    // again after the answer, and a closed editor takes nothing.
    std::weak_ptr<TextsAndImages> weak = weak_from_this();
    if (host.expired())
        co_return std::nullopt;
    // Copied into the coroutine's frame, because the call must not depend on a member of an object
    // that may go away while the user picks.
    const EditorHostAsks asks = context_.asks;
    const std::optional<QUuid> picked = co_await asks.pickImage(std::move(suggestion));
    // Nothing picked ends the flow quietly; a picture that fails to load has already been reported
    // by loadPicture. The order matters: the picture is loaded before it is placed, so a broken
    // one never enters the project.
    if (!picked || !co_await loadPictureLettingGo(weak, *picked))
        co_return std::nullopt;
    auto self = weak.lock();
    if (!self)
        co_return std::nullopt;
    co_return self->placePicture(*picked, time);
}

void TextsAndImages::drawOverlay(const YDVideoEditModel::EmptySpot& spot)
{
    pause();
    runtime::spawn(runtime::mainExecutor(),
                   [](std::weak_ptr<TextsAndImages> weak, YDVideoEditModel::EmptySpot spot) -> runtime::Task<void> {
                       // The asks are copied out inside their own scope, so that the strong
                       // pointer is released before the wait for the drawing begins. Without a
                       // host the user isn't asked at all.
                       EditorHostAsks asks;
                       {
                           auto self = weak.lock();
                           if (!self || self->host.expired())
                               co_return;
                           asks = self->context_.asks;
                       }
                       const std::optional<QUuid> drawn = co_await asks.createImage(spot.asked);
                       if (!drawn || !co_await loadPictureLettingGo(weak, *drawn))
                           co_return;
                       // The success is announced only if placePicture really added the image; a
                       // closed editor or a refusal leaves it unsaid.
                       auto self = weak.lock();
                       if (self && self->placePicture(*drawn, spot.time))
                           announceForAccessibility(QStringLiteral("Overlay added"));
                   }(weak_from_this(), spot));
}

runtime::Task<bool> TextsAndImages::replaceImageOverlay(QUuid imageID, QUuid pictureID)
{
    std::weak_ptr<TextsAndImages> weak = weak_from_this();
    if (host.expired())
        co_return false;
    if (!co_await loadPictureLettingGo(weak, pictureID))
        co_return false;
    auto self = weak.lock();
    auto screen = self ? self->host.lock() : nullptr;
    if (!screen || self->isClosed())
        co_return false;
    // The overlay gets a new id along with the new picture while its other fields stay. The
    // selection below must therefore use the new id, and a panel builder still holding the old one
    // finds no image.
    const QUuid newID = QUuid::createUuid();
    if (!screen->applyChange([=](const EditProject& p) {
            return YDVideoEditModel::updateImage(p, imageID, [&](EditImage& image) {
                image.id = newID;
                image.overlay = pictureID;
            });
        }))
        co_return false;
    playFeel(self->context_, VideoFeel::snap);
    self->context_.store->select(EditorSelection::image(newID));
    co_return true;
}

void TextsAndImages::duplicateText(const QUuid& id)
{
    auto screen = host.lock();
    if (!screen)
        return;
    auto original = findItem(context_.store->project().texts, id);
    if (!original)
        return;
    EditText copy = *original;
    copy.id = QUuid::createUuid();
    // The copy sits slightly lower so that it doesn't cover the original exactly: 0.5 becomes
    // 0.58, while 0.95 stops at 1.0. Its start and end stay the same.
    copy.y = std::min(copy.y + 0.08, 1.0);
    const bool layers = layersOffered();
    if (screen->applyChange([copy, layers](const EditProject& p) { return addingText(p, copy, layers); }))
        context_.store->select(EditorSelection::text(copy.id));
}

// MARK: - Panels

void TextsAndImages::installRefresh(EditorPanelController* panel, std::function<EditorPanelController*()> builder)
{
    panel->rebuildOrDismiss(std::move(builder));
}

void TextsAndImages::openPanel(const QUuid& textID, bool focus)
{
    EditorPanelController* panel = makeTextPanel(textID, focus);
    if (!panel)
        return;
    std::weak_ptr<TextsAndImages> weak = weak_from_this();
    // The rebuild passes false for focus, so refreshing the panel doesn't pull the keyboard focus
    // back into the text field. A null result tells the panel that the card or this object is
    // gone.
    installRefresh(panel, [weak, textID]() -> EditorPanelController* {
        auto self = weak.lock();
        return self ? self->makeTextPanel(textID, false) : nullptr;
    });
    if (sheets_)
        sheets_->show(panel);
}

void TextsAndImages::openImagePanel(const QUuid& imageID)
{
    EditorPanelController* panel = makeImagePanel(imageID);
    if (!panel)
        return;
    std::weak_ptr<TextsAndImages> weak = weak_from_this();
    installRefresh(panel, [weak, imageID]() -> EditorPanelController* {
        auto self = weak.lock();
        return self ? self->makeImagePanel(imageID) : nullptr;
    });
    if (sheets_)
        sheets_->show(panel);
}

void TextsAndImages::refreshOpenPanel()
{
    if (!sheets_)
        return;
    // This refreshes whichever panel is active, not one remembered here; a panel without a refresh
    // function is left alone.
    if (auto* panel = sheets_->activePanel(); panel && panel->refresh)
        panel->refresh();
}

EditorPanelController* TextsAndImages::makeTextPanel(const QUuid& id, bool focus)
{
    const auto text = findItem(context_.store->project().texts, id);
    if (!text)
        return nullptr;
    const EditorTheme& theme = context_.theme;
    std::weak_ptr<EditorStore> weakStore = context_.store;
    // Each choice finds the card again by id in the current project, so the row callbacks never
    // write back the snapshot that the panel was built from. The weak store lets a panel outlive
    // the editor without keeping its store alive.
    auto change = [weakStore, id](std::function<void(EditText&)> edit) {
        auto store = weakStore.lock();
        if (!store)
            return;
        try {
            store->apply([&](const EditProject& p) { return YDVideoEditModel::updateText(p, id, edit); });
        } catch (const std::exception&) {
            // A refused panel step changes nothing and shows nothing.
        }
    };

    // A card still holding the placeholder shows an empty field, so the user needn't delete it
    // first. Typing does the reverse and writes the placeholder for an empty value, so the card is
    // never left blank.
    auto* field = new PanelTextRow(text->text == placeholderText ? QString() : text->text, QStringLiteral("Text"),
                                   placeholderText, true, theme);
    // Shared by onChange and onEnd: the first letter opens an interactive change, later letters
    // resume it, and the whole typing becomes one undo step.
    auto typing = std::make_shared<std::optional<InteractiveChange>>();
    field->onChange = [weakStore, id, typing](const QString& value) {
        auto store = weakStore.lock();
        if (!store)
            return;
        *typing = store->resumeInteractiveChange(*typing);
        const QString written = value.isEmpty() ? placeholderText : value;
        try {
            store->updateInteractiveChange(**typing, [&](const EditProject& p) {
                return YDVideoEditModel::updateText(p, id, [&](EditText& t) { t.text = written; });
            });
        } catch (const std::exception&) {
        }
    };
    field->onEnd = [weakStore, typing] {
        auto store = weakStore.lock();
        // Committing takes no argument, so the check makes sure that the open change is the one
        // this field started. The reset below makes the next typing begin a new step.
        if (store && *typing && store->isOpen(**typing))
            store->commitInteractiveChange();
        typing->reset();
    };

    std::vector<QString> fontTitles;
    std::vector<QFont> fontFaces;
    // Stays empty when the card's font is not in the list, so no chip is marked. The style row
    // below needs a definite index and falls back to the first style instead.
    std::optional<int> fontIndex;
    for (std::size_t i = 0; i < fonts().size(); ++i) {
        fontTitles.push_back(fonts()[i].second);
        fontFaces.push_back(YDVideoEditorCore::OverlayLayerBuilder::textFont(fonts()[i].first, 15));
        if (fonts()[i].first == text->font)
            fontIndex = int(i);
    }
    auto* fontRow = new PanelChipsRow(fontTitles, std::nullopt, theme, fontIndex, fontFaces);
    fontRow->onSelect = [change](int index) {
        if (index >= 0 && index < int(fonts().size()))
            change([index](EditText& t) { t.font = fonts()[std::size_t(index)].first; });
    };

    std::vector<QString> styleTitles;
    int styleIndex = 0;
    for (std::size_t i = 0; i < styles().size(); ++i) {
        styleTitles.push_back(styles()[i].second);
        if (styles()[i].first == text->style)
            styleIndex = int(i);
    }
    auto* styleRow = new PanelSegmentRow(std::nullopt, styleTitles, theme, styleIndex);
    styleRow->onSelect = [change](int index) {
        if (index >= 0 && index < int(styles().size()))
            change([index](EditText& t) { t.style = styles()[std::size_t(index)].first; });
    };

    auto* colorRow = new PanelSwatchesRow(text->color, theme);
    colorRow->onSelect = [change](const QString& hex) { change([hex](EditText& t) { t.color = hex; }); };

    auto* sizeRow = new PanelSliderRow(QStringLiteral("Size"), SliderScale::linear(0.25, 4.0, percentText, {1.0}),
                                       text->size, theme);
    // A drag runs through the context's slider binding instead of change, which would apply a
    // separate step for each value.
    const auto sizeBinding = context_.bindSlider(
        [id](const EditProject& p, double value) {
            return YDVideoEditModel::updateText(p, id, [value](EditText& t) { t.size = value; });
        },
        nullptr, nullptr);
    sizeRow->onBegin = sizeBinding.onBegin;
    sizeRow->onChange = sizeBinding.onChange;
    sizeRow->onEnd = sizeBinding.onEnd;

    auto* keepRow = new PanelToggleRow(QStringLiteral("Keep lines when resizing"), theme, text->keepsLinesWhenResized);
    keepRow->onChange = [change](bool on) { change([on](EditText& t) { t.keepsLinesWhenResized = on; }); };

    auto* panel = new EditorPanelController(QStringLiteral("Text"), panelSubtitle, theme,
                                            {field, fontRow, styleRow, colorRow, sizeRow, keepRow});
    if (focus) {
        // The field may be destroyed before the panel appears, so it is held by a QPointer, which
        // turns null with it.
        QPointer<PanelTextRow> weakField = field;
        panel->onAppear = [weakField] {
            if (weakField)
                weakField->textView()->setFocus(Qt::OtherFocusReason);
        };
    }
    return panel;
}

EditorPanelController* TextsAndImages::makeImagePanel(const QUuid& id)
{
    const auto image = findItem(context_.store->project().images, id);
    if (!image)
        return nullptr;
    const EditorTheme& theme = context_.theme;
    std::weak_ptr<TextsAndImages> weak = weak_from_this();

    auto* widthRow = new PanelSliderRow(QStringLiteral("Width"), SliderScale::linear(0.05, 1.0, percentText, {0.5}),
                                        image->width, theme);
    const auto widthBinding = context_.bindSlider(
        [id](const EditProject& p, double value) {
            return YDVideoEditModel::updateImage(p, id, [value](EditImage& i) {
                i.width = value;
                // A chosen width and filling the frame exclude each other, so setting one clears
                // the other. The toggle row still shows the value it was built with, which is why
                // the callback below refreshes the panel.
                i.fillsFrame = false;
            });
        },
        nullptr,
        [weak](bool) {
            if (auto self = weak.lock())
                self->refreshOpenPanel();
        });
    widthRow->onBegin = widthBinding.onBegin;
    widthRow->onChange = widthBinding.onChange;
    widthRow->onEnd = widthBinding.onEnd;

    auto* fillRow = new PanelToggleRow(QStringLiteral("Fill the frame"), theme, image->fillsFrame);
    fillRow->onChange = [weak, id](bool on) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto screen = self->host.lock())
            screen->applyChange([id, on](const EditProject& p) {
                return YDVideoEditModel::updateImage(p, id, [on](EditImage& i) {
                    i.fillsFrame = on;
                    // Filling also sets full width and the centre. Turning it off only clears the
                    // flag: the image keeps width 1.0 and its centred place.
                    if (on) {
                        i.width = 1.0;
                        i.x = 0.5;
                        i.y = 0.5;
                    }
                });
            });
        // Runs whether or not the change was accepted, so that after a refusal the toggle shows
        // the project's value again, and after a success the width slider shows 1.0.
        self->refreshOpenPanel();
    };
    auto* note =
        new PanelNoteRow(QStringLiteral("Covers the whole video. The image is cropped where it doesn't fit."), theme);
    return new EditorPanelController(QStringLiteral("Image"), panelSubtitle, theme, {widthRow, fillRow, note});
}

} // namespace YDVideoEditor

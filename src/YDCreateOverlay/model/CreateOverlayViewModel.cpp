/*
 * Carries out the sheet's operations by changing one state value and publishing it whole. Edits to
 * the describe and batch parts go into the owning engine's copy, which hands the new value back;
 * photo, text and saving are changed here directly. Slow work runs as static coroutines that take
 * a weak model, copy out the ports they need, and lock the model again after each wait before
 * touching its state. A made picture can live in three places, so the operations on it first find
 * its home. Finishing saves one picture, cancels the remaining work and then tells the router.
 */
#include "YDCreateOverlay/model/CreateOverlayViewModel.h"

#include "YDCreateOverlay/batch/BatchDescribe.h"
#include "YDCreateOverlay/drafting/DescriptionWords.h"
#include "YDCreateOverlay/model/OneImageDescribe.h"
#include "YDCreateOverlay/textcards/TextCardRenderer.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutout.h"
#include "edit-model/YDVideoEditModel/Text.h"

#include "platform/runtime/ThreadSafety.h"

#include <algorithm>
#include <cmath>

namespace YDCreateOverlay {

using Model = CreateOverlayViewModel;
using YDVideoEditModel::leadingGraphemes;

namespace {

// Runs `end` when the scope is left, however it is left (coroutine frames included).
template <typename F>
struct AtEnd {
    // As a local in a coroutine it is destroyed on each `co_return` and on an exception, so no
    // exit path needs its own clean-up.
    F end;
    ~AtEnd() { end(); }
};
// Lets `AtEnd name{lambda}` work without naming the lambda's type.
template <typename F>
AtEnd(F) -> AtEnd<F>;

} // namespace

// The constructor is private, so `std::make_shared` can't reach it. The model must be owned by a
// shared pointer, because its tasks and engines take `weak_from_this()`.
std::shared_ptr<Model> Model::create(Inputs inputs)
{
    runtime::assertMainThread("CreateOverlayViewModel::create");
    return std::shared_ptr<Model>(new Model(std::move(inputs)));
}

// No engine is made here: `weak_from_this()` is still empty during construction, so an engine's
// callbacks would find no model. The subject starts with a default state and gets the filled one
// at the end of the body.
Model::CreateOverlayViewModel(Inputs inputs)
    : drafting_(inputs.describing.drafting())
    , batchDrafting_(inputs.describing.batchDrafting())
    , images_(std::move(inputs.images))
    , adding_(std::move(inputs.adding))
    , cutout_(std::move(inputs.cutout))
    , look_(std::move(inputs.look))
    , describeFailure_(std::move(inputs.describeFailure))
    , router_(std::move(inputs.router))
    , now_(std::move(inputs.now))
    , wait_(std::move(inputs.wait))
    , subject_(State{})
{
    state_.destination = inputs.toVideo ? Destination::video : Destination::library;
    state_.describe.words = leadingGraphemes(inputs.words.value_or(QString()), wordsLimit);
    // The presence of this value is what marks batch describing later on; `batch()` refuses to
    // make an engine without it.
    if (inputs.describing.kind() == OverlayDescribing::Kind::batches)
        state_.batches = BatchDescribeState();
    state_.canCrop = inputs.canCrop;
    subject_.send(state_);
}

Model::~CreateOverlayViewModel() = default;

void Model::send() { subject_.send(state_); }

// MARK: Engines

std::shared_ptr<OneImageDescribe> Model::oneImage()
{
    // The engine starts from a copy of the current describe part, so words set by the constructor
    // carry over. The callback is weak because the model owns the engine; a strong pointer would
    // form a cycle and keep both alive.
    if (!oneImage_) {
        std::weak_ptr<Model> weak = weak_from_this();
        oneImage_ = OneImageDescribe::create({
            .state = state_.describe,
            .drafting = drafting_,
            .images = images_,
            .cutout = cutout_,
            .describeFailure = describeFailure_,
            .onChange =
                [weak](const Describe& describe) {
                    if (auto self = weak.lock()) {
                        // Replaces the whole describe part. An edit made straight to
                        // `state_.describe` would be lost at the next hand-back, so setters write
                        // to `engine->state` instead.
                        self->state_.describe = describe;
                        self->send();
                    }
                },
            .now = now_,
            .wait = wait_,
        });
    }
    return oneImage_;
}

std::shared_ptr<BatchDescribe> Model::batch()
{
    // The flag records the first attempt, so a model without a batch port doesn't try again and
    // each later call returns null at once.
    if (!batch_ && !batchTried_) {
        batchTried_ = true;
        if (!batchDrafting_ || !state_.batches)
            return nullptr; // stays absent for the model's life
        std::weak_ptr<Model> weak = weak_from_this();
        batch_ = BatchDescribe::create({
            .state = *state_.batches,
            .drafting = batchDrafting_,
            .images = images_,
            .cutout = cutout_,
            .adding = adding_,
            .describeFailure = describeFailure_,
            .readMenu = [weak] { return readMenuOf(weak); },
            .onChange =
                [weak](const BatchDescribeState& batches) {
                    if (auto self = weak.lock()) {
                        // The same rule as for one image: the engine's copy is the source, and
                        // this one is overwritten on each change.
                        self->state_.batches = batches;
                        self->send();
                    }
                },
            .now = now_,
            .wait = wait_,
        });
    }
    return batch_;
}

// The strong model pointer ends with the `if`, before the wait. Only the engine is held while the
// menu is read, so a slow read doesn't keep a closed sheet's model alive.
runtime::Task<void> Model::readMenuOf(std::weak_ptr<Model> weak)
{
    std::shared_ptr<OneImageDescribe> engine;
    if (auto self = weak.lock())
        engine = self->oneImage();
    if (engine)
        co_await engine->readMenu();
}

runtime::Task<void> Model::readRecentOf(std::weak_ptr<Model> weak)
{
    std::shared_ptr<OneImageDescribe> engine;
    if (auto self = weak.lock())
        engine = self->oneImage();
    if (engine)
        co_await engine->readRecent();
}

// MARK: Start and mode

void Model::start()
{
    // Drawn first so the default card has its preview before the reads finish. This also publishes
    // the state.
    renderText();
    std::weak_ptr<Model> weak = weak_from_this();
    runtime::spawnOnMain([weak] { return readMenuOf(weak); });
    runtime::spawnOnMain([weak] { return readRecentOf(weak); });
}

// Drops the save notice, which belongs to the attempt made in the mode being left. Work running
// for that mode goes on.
void Model::setMode(Mode mode)
{
    state_.mode = mode;
    state_.saveNotice.reset();
    send();
}

// MARK: Describe, one image

void Model::setWords(const QString& words)
{
    auto engine = oneImage();
    engine->state.words = leadingGraphemes(words, wordsLimit);
    engine->handBack();
}

void Model::chooseModel(const QString& key)
{
    // The key is checked against the ready menu, so while the menu is loading or failed any choice
    // is ignored.
    const auto& models = state_.describe.models();
    if (std::none_of(models.begin(), models.end(), [&](const OverlayModelChoice& model) { return model.key == key; }))
        return;
    auto engine = oneImage();
    engine->state.chosen = key;
    engine->handBack();
}

void Model::retryMenu() { oneImage()->retryMenu(); }

void Model::openRecent(const QUuid& draftId) { oneImage()->openRecent(draftId); }

runtime::Task<std::optional<QImage>> Model::thumbnail(OverlayDraft draft)
{
    std::weak_ptr<Model> weak = weak_from_this();
    if (const auto found = thumbnails_.constFind(draft.id); found != thumbnails_.constEnd()) {
        // The handle is copied out of the hash before waiting, since other calls may insert or
        // remove entries meanwhile.
        const auto shared = *found;
        co_return co_await shared.value();
    }
    // Nothing is stored for a draft without a link, so a later call with a link can still load.
    if (!draft.url)
        co_return std::nullopt;
    // The load holds the loader, not the model, and runs to its end.
    auto load = runtime::spawnOnMain([images = images_, url = *draft.url]() -> runtime::Task<std::optional<QImage>> {
        try {
            co_return co_await images->image(url, thumbnailSide);
        } catch (...) {
            co_return std::nullopt;
        }
    });
    // Stored before the wait, so a second caller for the same draft joins this load instead of
    // starting another.
    thumbnails_.insert(draft.id, load);
    auto picture = co_await load.value();
    if (!picture) {
        auto self = weak.lock();
        // Removes the entry only if it is still this load; a newer load stored under the same id
        // stays. The model is reached through the weak pointer because it may have gone during the
        // wait.
        if (self && self->thumbnails_.value(draft.id) == load)
            self->thumbnails_.remove(draft.id); // the next call loads again
    }
    co_return picture;
}

void Model::create()
{
    // Checks the same values the button is drawn from, so a call that arrives while work is under
    // way, or without words or a model, does nothing.
    if (state_.primary().kind() != Primary::Kind::create || !state_.isPrimaryEnabled())
        return;
    // The batch engine gets the words and models handed in because both live in the describe part,
    // also when describing in batches.
    if (auto engine = batch())
        engine->start(state_.describe.words, state_.describe.models());
    else
        oneImage()->create();
}

// Goes back to the form before calling `create()`. With the phase still at `result` the primary
// would be `save`, and `create()` would return without making a draft.
void Model::tryAgain()
{
    if (state_.describe.phase.kind() != DescribePhase::Kind::result)
        return;
    auto engine = oneImage();
    if (engine->state.phase.kind() == DescribePhase::Kind::result) {
        engine->state.phase = DescribePhase::form();
        engine->handBack();
    }
    create();
}

// Drops the result and shows the form with the words as they were; unlike `tryAgain()` it requests
// no new draft.
void Model::changeWords()
{
    auto engine = oneImage();
    if (engine->state.phase.kind() != DescribePhase::Kind::result)
        return;
    engine->state.phase = DescribePhase::form();
    engine->handBack();
}

// MARK: Describe, batches

void Model::toggleBatchModel(const QString& key)
{
    if (auto engine = batch())
        engine->toggleModel(key, state_.describe.models());
}

void Model::setVariations(int count)
{
    auto engine = batch();
    // Counts outside 1 to 4 are ignored rather than clamped: 5 leaves the earlier number in place.
    if (!engine || count < 1 || count > 4)
        return;
    engine->state.variations = count;
    engine->publish();
}

void Model::selectAll(const QUuid& runId)
{
    auto engine = batch();
    if (!engine)
        return;
    const auto at = engine->indices(runId);
    // An unknown run changes nothing, and the picks stay fixed while a batch save is running.
    if (!at || engine->state.isSaving)
        return;
    engine->state.selectAll(at->first, at->second);
    engine->publish();
}

void Model::retryRun(const QUuid& runId)
{
    if (auto engine = batch())
        engine->retry(runId, state_.describe.models());
}

void Model::openTile(const QUuid& tileId)
{
    if (auto engine = batch())
        engine->open(tileId);
}

void Model::togglePicked(const QUuid& tileId)
{
    if (auto engine = batch())
        engine->togglePick(tileId);
}

void Model::closeDetail()
{
    if (auto engine = batch())
        engine->closeDetail();
}

void Model::saveAll()
{
    if (auto engine = batch())
        engine->saveAll();
}

void Model::savePicked()
{
    if (auto engine = batch())
        engine->savePicked();
}

// MARK: Photo

void Model::choosePhoto()
{
    // The flag stays set until the whole task ends, cut-out included, so a second photo can't be
    // chosen while the first is still being cut.
    if (isPickingPhoto_)
        return;
    isPickingPhoto_ = true;
    std::weak_ptr<Model> weak = weak_from_this();
    cutting_ = runtime::spawnOnMain([weak] { return pickAndCut(weak); });
}

runtime::Task<void> Model::pickAndCut(std::weak_ptr<Model> weak)
{
    AtEnd picked{[weak] {
        if (auto self = weak.lock())
            self->isPickingPhoto_ = false;
    }};
    std::shared_ptr<CreateOverlayRouting> router;
    std::shared_ptr<YDVideoEditorCore::StillCutting> cutout;
    if (auto self = weak.lock()) {
        router = self->router_;
        cutout = self->cutout_;
    }
    if (!router)
        co_return;
    PickedPhoto photo = PickedPhoto::cancelled();
    try {
        photo = co_await router->pickPhoto();
    } catch (...) {
        // A picker that throws is treated like a cancelled one: the photo phase, and with it an
        // earlier result, stays as it was.
        co_return;
    }
    // Cancellation is tested after the wait as well, so a photo picked after `cancelWork()` isn't
    // taken up.
    auto self = weak.lock();
    if (!self || runtime::isCancelled())
        co_return;
    switch (photo.kind()) {
    case PickedPhoto::Kind::cancelled:
        co_return;
    case PickedPhoto::Kind::unreadable:
        self->state_.photo = PhotoPhase::unreadable();
        self->send();
        co_return;
    case PickedPhoto::Kind::picked:
        break;
    }
    self->state_.photo = PhotoPhase::cutting();
    self->send();
    // Lets go of the model before the cut, which may take long; otherwise this frame would keep it
    // alive until the cut ended.
    self.reset();
    const QImage image = photo.image();
    const auto cutOut = co_await cutout->cutout(image);
    const bool seeThrough = YDVideoEditorCore::StillCutout::hasTransparency(image);
    self = weak.lock();
    if (!self || runtime::isCancelled())
        co_return;
    Made made;
    made.original = image;
    made.crop = VideoCrop::none();
    made.cropShape = OverlayCropShape::free;
    made.picture = image;
    // No cut-out still leads to a result: the whole photo is then the made and `removeBackground`
    // is off.
    made.cutOut = cutOut;
    made.isCuttingOut = false;
    // A picture that is see-through already keeps its own background choice off.
    made.removeBackground = cutOut.has_value() && !seeThrough;
    self->state_.photo = PhotoPhase::result(std::move(made));
    self->send();
}

// MARK: The current made

Model::MadeHome Model::madeHome(Mode mode) const
{
    // Follows the same choice as `State::made()`. An open tile without a made gives `none`, so an
    // edit can't land on the one-image result behind it. `batchDetail` also requires `batch_`,
    // which lets callers use that pointer unchecked.
    switch (mode) {
    case Mode::describe:
        if (batch_ && state_.batches && state_.batches->detail)
            return state_.batches->detail->made ? MadeHome::batchDetail : MadeHome::none;
        return state_.describe.phase.kind() == DescribePhase::Kind::result ? MadeHome::oneImage : MadeHome::none;
    case Mode::photo:
        return state_.photo.kind() == PhotoPhase::Kind::result ? MadeHome::photo : MadeHome::none;
    case Mode::text:
        return MadeHome::none;
    }
    return MadeHome::none;
}

// The pointer leads into `state_`, and a hand-back or publish may replace that value. Copy what is
// needed before calling `changeMade`.
const Model::Made* Model::madeIn(MadeHome home) const
{
    switch (home) {
    case MadeHome::none:
        return nullptr;
    case MadeHome::oneImage:
        return state_.describe.phase.made() ? &*state_.describe.phase.made() : nullptr;
    case MadeHome::batchDetail:
        return state_.batches && state_.batches->detail && state_.batches->detail->made ? &*state_.batches->detail->made
                                                                                      : nullptr;
    case MadeHome::photo:
        return state_.photo.made() ? &*state_.photo.made() : nullptr;
    }
    return nullptr;
}

// For the engine homes the change goes into the engine's own state, not into the copy `madeIn`
// reads. A made that has gone in the meantime is skipped and nothing is published.
void Model::changeMade(MadeHome home, const std::function<void(Made&)>& change)
{
    switch (home) {
    case MadeHome::none:
        return;
    case MadeHome::oneImage: {
        auto engine = oneImage();
        if (auto& made = engine->state.phase.made()) {
            change(*made);
            engine->handBack();
        }
        return;
    }
    case MadeHome::batchDetail:
        if (batch_ && batch_->state.detail && batch_->state.detail->made) {
            change(*batch_->state.detail->made);
            batch_->publish();
        }
        return;
    case MadeHome::photo:
        if (auto& made = state_.photo.made()) {
            change(*made);
            send();
        }
        return;
    }
}

void Model::setRemoveBackground(bool on)
{
    // A tile's made is changed through the batch engine's own setter; the other two homes share
    // the closure below.
    const MadeHome home = madeHome(state_.mode);
    if (home == MadeHome::batchDetail) {
        batch_->setDetailRemoveBackground(on);
        return;
    }
    changeMade(home, [on](Made& made) {
        // Locked while a cut-out runs, since `recut` sets the value when it lands. Without a
        // cut-out there is nothing to show in place of the picture, so turning it on has no
        // effect.
        if (!made.isCuttingOut)
            made.removeBackground = on && made.cutOut.has_value();
    });
}

void Model::rename(const QString& name)
{
    const MadeHome home = madeHome(state_.mode);
    if (home == MadeHome::batchDetail) {
        batch_->setDetailName(name);
        return;
    }
    changeMade(home, [name = leadingGraphemes(name, nameLimit)](Made& made) { made.name = name; });
}

void Model::applyCrop(const VideoCrop& crop, OverlayCropShape shape)
{
    const MadeHome home = madeHome(state_.mode);
    const Made* current = madeIn(home);
    if (!state_.canCrop || state_.isSaving || !current)
        return;
    const QSize size = current->original.size();
    // Crops are compared by the rectangle they give on the original. When that is equal the pixels
    // don't change, so only the shape is recorded and no new cut-out is started.
    if (cropRect(crop, size) == cropRect(current->crop, size)) {
        if (home == MadeHome::batchDetail)
            batch_->setDetailCropShape(shape);
        else
            changeMade(home, [shape](Made& made) { made.cropShape = shape; });
        return;
    }
    const QImage original = current->original;
    // Cropped from the original rather than from the current picture, so repeated crops don't add
    // up and a crop can be widened again.
    const QImage picture = croppedPicture(original, crop);
    // Read before the made is changed. With a cut-out and removal switched off, the user's choice
    // stays off; with no cut-out, removal turns on if the new crop yields one.
    const bool turnOn = !current->cutOut || current->removeBackground;
    if (home == MadeHome::batchDetail) {
        batch_->beginDetailRecut(crop, shape, picture);
    } else {
        changeMade(home, [&](Made& made) {
            made.crop = crop;
            made.cropShape = shape;
            made.picture = picture;
            made.isCuttingOut = true;
        });
    }
    // A recut already running for the mode keeps running; only the one matching the
    // made's crop lands.
    std::weak_ptr<Model> weak = weak_from_this();
    // The mode is fixed now, because the user may switch to another one before the cut-out is
    // ready.
    const Mode mode = state_.mode;
    recutting_[mode] = runtime::spawnOnMain(
        [weak, mode, original, crop, picture, turnOn] { return recut(weak, mode, original, crop, picture, turnOn); });
}

runtime::Task<void> Model::recut(std::weak_ptr<Model> weak, Mode mode, QImage original, VideoCrop crop, QImage picture,
                                 bool turnOn)
{
    std::shared_ptr<YDVideoEditorCore::StillCutting> cutout;
    if (auto self = weak.lock())
        cutout = self->cutout_;
    if (!cutout)
        co_return;
    const auto cutOut = co_await cutout->cutout(picture);
    auto self = weak.lock();
    if (!self || runtime::isCancelled())
        co_return;
    // Looks up the home again for the mode the crop was made in, as the result may have been
    // closed or replaced during the wait.
    const MadeHome home = self->madeHome(mode);
    const Made* current = self->madeIn(home);
    // If crop A is followed by crop B, A's cut-out finds B in the made and is dropped; B's own
    // task finishes the job. Comparing the original as well stops a cut-out from landing on
    // another picture that has the same crop.
    if (!current || !samePicture(current->original, original) || !(current->crop == crop))
        co_return; // a newer crop is on its way
    self->changeMade(home, [&](Made& made) {
        made.cutOut = cutOut;
        made.isCuttingOut = false;
        made.removeBackground = turnOn && cutOut.has_value();
    });
}

// MARK: Text cards

void Model::setTextKind(TextCardKind kind)
{
    // Choosing the current kind again keeps the typed text. Another kind starts a fresh card,
    // while the colour stays.
    if (state_.text.card.kind == kind)
        return;
    state_.text.card = TextCard(kind);
    renderText();
}

void Model::setTextFirst(const QString& text)
{
    state_.text.card.first = leadingGraphemes(text, textLineLimit);
    renderText();
}

void Model::setTextSecond(const QString& text)
{
    state_.text.card.second = leadingGraphemes(text, textLineLimit);
    renderText();
}

// Rounds to half stars by rounding the doubled value, then keeps it within 1 to 5. So 3.2 becomes
// 6.4, 6 and 3.0; 3.25 becomes 6.5, 7 and 3.5; 0.2 becomes 0 and is lifted to 1.0.
void Model::setStars(double value)
{
    // std::round takes halves away from zero.
    state_.text.card.stars = std::min(std::max(std::round(2 * value) / 2, 1.0), 5.0);
    renderText();
}

void Model::setTextColor(int index)
{
    if (index < 0 || index >= int(look_.colors.size()))
        return;
    state_.text.color = index;
    renderText();
}

void Model::renderText()
{
    const int index = state_.text.color;
    // The index is tested here too, since the default 0 is out of range for a look without
    // colours. Clearing the preview for a blank card also disables `save`.
    if (index >= 0 && index < int(look_.colors.size()) && !state_.text.card.isBlank()) {
        const auto& color = look_.colors[std::size_t(index)];
        state_.text.preview = TextCardRenderer::render(state_.text.card, look_, color.fill, color.ink);
    } else {
        state_.text.preview.reset();
    }
    // Sent in both cases: the setters rely on it to publish the changed card even when there is no
    // preview.
    send();
}

// MARK: Finishing

void Model::save()
{
    if (state_.primary().kind() != Primary::Kind::save || !state_.isPrimaryEnabled())
        return;
    QImage picture;
    std::optional<QString> name;
    switch (state_.mode) {
    case Mode::describe:
    case Mode::photo: {
        // Both sides are references to stored optionals, so the picture isn't copied to make the
        // choice.
        const auto& made = state_.mode == Mode::describe ? state_.describe.phase.made() : state_.photo.made();
        if (made) {
            picture = made->shownPicture();
            name = trimmedOrNil(made->name);
        }
        break;
    }
    case Mode::text:
        if (state_.text.preview)
            picture = *state_.text.preview;
        name = state_.text.card.displayName();
        break;
    }
    // Leaves before `isSaving` is set; set earlier, it would stay on, as only `saveOne` clears it.
    if (picture.isNull())
        return;
    // Set before the task starts, so a second `save()` right after this one sees a busy primary
    // and returns.
    state_.isSaving = true;
    state_.saveNotice.reset();
    send();
    // One id serves both the add and the router's `added`, so the router is told of the very
    // overlay that was stored.
    const QUuid id = QUuid::createUuid();
    std::weak_ptr<Model> weak = weak_from_this();
    // The handle isn't kept, so `cancelWork()` can't reach a save that has begun.
    runtime::spawnOnMain([weak, picture, id, name] { return saveOne(weak, picture, id, name); });
}

runtime::Task<void> Model::saveOne(std::weak_ptr<Model> weak, QImage picture, QUuid id, std::optional<QString> name)
{
    std::shared_ptr<OverlayAdding> adding;
    if (auto self = weak.lock())
        adding = self->adding_;
    bool taken = false;
    // A missing port, a thrown error and an answer of false all end the same way, in the notice
    // below with the sheet still open.
    if (adding) {
        try {
            taken = co_await adding->add(picture, id, name);
        } catch (...) {
            taken = false;
        }
    }
    auto self = weak.lock();
    if (!self)
        co_return;
    // Cleared for both outcomes; after a failure this makes the button usable for another try.
    self->state_.isSaving = false;
    if (!taken) {
        self->state_.saveNotice = Notice::couldntSave(1);
        self->send();
        co_return;
    }
    self->send();
    // Other work is stopped before the router hears of the overlay. The local `self` keeps the
    // model alive through that call even if the router lets the sheet go.
    self->cancelWork();
    if (self->router_)
        self->router_->added(id);
}

void Model::close()
{
    // The sheet stays open while a single picture is being saved, so the outcome can still be
    // shown.
    if (state_.isSaving)
        return;
    cancelWork();
    if (router_)
        router_->close();
}

void Model::cancelWork()
{
    // Uses the members rather than `oneImage()` and `batch()`, which would make an engine just to
    // stop it.
    if (oneImage_ && oneImage_->describing) {
        oneImage_->describing->cancel();
        oneImage_->describing.reset();
    }
    if (batch_)
        batch_->stop();
    if (cutting_) {
        cutting_->cancel();
        cutting_.reset();
    }
    // `recut` tests for cancellation after its wait, so a cut-out that finishes later is dropped.
    for (auto& [mode, task] : recutting_)
        task.cancel();
    recutting_.clear();
}

} // namespace YDCreateOverlay

#pragma once
// The one model behind the create-overlay sheet. Three modes make an overlay picture:
// describe (typed words become an AI image, one at a time or in batches over several
// image models), photo (the subject of a picked photo is lifted out on this computer)
// and text (a text card is drawn). The model publishes one `State`; every view of the
// sheet redraws from it and calls the operations below. Two engines, made on first use,
// own parts of the state and hand each new value back: `OneImageDescribe` the
// `describe` part, `BatchDescribe` the `batches` part.
//
//   auto model = CreateOverlayViewModel::create({.describing = OverlayDescribing::batches(drafts), ...});
//   model->start();
//   auto token = model->statePublisher().sink([](const CreateOverlayViewModel::State& s) { ... });
//   model->cancelWork(); // the sheet goes away
//
// Main thread only. Tasks and engine closures hold the model weakly: work that ends
// after the model is gone changes nothing. Failures never reach the views as errors:
// each becomes a notice or a phase.

#include "YDCreateOverlay/batch/BatchDescribeState.h"
#include "YDCreateOverlay/drafting/CreateOverlayRouting.h"
#include "YDCreateOverlay/drafting/OverlayAdding.h"
#include "YDCreateOverlay/drafting/OverlayDescribing.h"
#include "YDCreateOverlay/drafting/CreateOverlayMade.h"
#include "YDCreateOverlay/drafting/CreateOverlayNotice.h"
#include "YDCreateOverlay/model/CreateOverlayPrimary.h"
#include "YDCreateOverlay/textcards/TextCard.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutting.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QUuid>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace YDCreateOverlay {

class BatchDescribe;
class OneImageDescribe;

class CreateOverlayViewModel : public std::enable_shared_from_this<CreateOverlayViewModel> {
public:
    using Notice = CreateOverlayNotice;
    using Primary = CreateOverlayPrimary;
    using Destination = CreateOverlayDestination;
    using Made = CreateOverlayMade;
    using Wait = std::function<runtime::Task<void>(std::chrono::nanoseconds)>;

    static constexpr int wordsLimit = 500;
    static constexpr int nameLimit = 100;
    static constexpr int textLineLimit = 40;
    static constexpr int thumbnailSide = 228;

    // In the order of the sheet's mode control.
    enum class Mode { describe, photo, text };
    static constexpr std::array<Mode, 3> allModes() { return {Mode::describe, Mode::photo, Mode::text}; }

    // The image models offered.
    class Menu {
    public:
        enum class Kind { ready, failed, loading };
        static Menu ready(OverlayModelMenu menu) { return Menu(Kind::ready, std::move(menu), std::nullopt); }
        static Menu failed(Notice notice) { return Menu(Kind::failed, {}, std::move(notice)); }
        static Menu loading() { return Menu(Kind::loading, {}, std::nullopt); }

        Kind kind() const { return kind_; }
        // The models of `ready`; empty otherwise.
        const OverlayModelMenu& menu() const { return menu_; }
        // Why `failed`.
        const std::optional<Notice>& notice() const { return notice_; }
        bool operator==(const Menu&) const = default;

    private:
        Menu(Kind kind, OverlayModelMenu menu, std::optional<Notice> notice)
            : kind_(kind), menu_(std::move(menu)), notice_(std::move(notice))
        {
        }
        Kind kind_;
        OverlayModelMenu menu_;
        std::optional<Notice> notice_;
    };

    // Where one-image describing stands.
    class DescribePhase {
    public:
        enum class Kind { creating, result, form, opening };
        // A draft is being made; the chosen model's expected seconds.
        static DescribePhase creating(int seconds) { return DescribePhase(Kind::creating, seconds, std::nullopt); }
        static DescribePhase result(Made made) { return DescribePhase(Kind::result, 0, std::move(made)); }
        static DescribePhase form() { return DescribePhase(Kind::form, 0, std::nullopt); }
        // A recent draft is being opened.
        static DescribePhase opening() { return DescribePhase(Kind::opening, 0, std::nullopt); }

        Kind kind() const { return kind_; }
        int seconds() const { return seconds_; }
        const std::optional<Made>& made() const { return made_; }
        std::optional<Made>& made() { return made_; }
        bool operator==(const DescribePhase&) const = default;

    private:
        DescribePhase(Kind kind, int seconds, std::optional<Made> made)
            : kind_(kind), seconds_(seconds), made_(std::move(made))
        {
        }
        Kind kind_;
        int seconds_ = 0;
        std::optional<Made> made_;
    };

    class PhotoPhase {
    public:
        enum class Kind { result, empty, cutting, unreadable };
        static PhotoPhase result(Made made) { return PhotoPhase(Kind::result, std::move(made)); }
        static PhotoPhase empty() { return PhotoPhase(Kind::empty, std::nullopt); }
        static PhotoPhase cutting() { return PhotoPhase(Kind::cutting, std::nullopt); }
        static PhotoPhase unreadable() { return PhotoPhase(Kind::unreadable, std::nullopt); }

        Kind kind() const { return kind_; }
        const std::optional<Made>& made() const { return made_; }
        std::optional<Made>& made() { return made_; }
        bool operator==(const PhotoPhase&) const = default;

    private:
        PhotoPhase(Kind kind, std::optional<Made> made) : kind_(kind), made_(std::move(made)) {}
        Kind kind_;
        std::optional<Made> made_;
    };

    // The one-image describe state, owned by `OneImageDescribe`.
    struct Describe {
        QString words;                   // at most 500 characters
        Menu menu = Menu::loading();
        std::optional<QString> chosen;   // key of the chosen model
        std::vector<OverlayDraft> recent; // ready drafts with a link, at most 32
        DescribePhase phase = DescribePhase::form();
        std::optional<Notice> notice;

        // The models of a ready menu.
        const std::vector<OverlayModelChoice>& models() const;
        // The ready menu's model whose key is `chosen`.
        std::optional<OverlayModelChoice> chosenModel() const;

        bool operator==(const Describe&) const = default;
    };

    struct Text {
        TextCard card{TextCardKind::priceTag, QStringLiteral("$24"), QString(), 5};
        int color = 0;                // index into the look's colours
        std::optional<QImage> preview; // the card drawn; none for a blank card

        bool operator==(const Text& other) const;
    };

    struct ShownNotice {
        QString text;
        bool isProblem = true;
        bool operator==(const ShownNotice&) const = default;
    };

    struct State {
        Mode mode = Mode::describe;
        Destination destination = Destination::library;
        Describe describe;
        std::optional<BatchDescribeState> batches; // present when describing in batches
        PhotoPhase photo = PhotoPhase::empty();
        Text text;
        bool isSaving = false; // a single picture is being saved
        std::optional<Notice> saveNotice;
        bool canCrop = false;

        // The picture being worked on: an open batch tile's, else the one-image result's
        // in describe; the photo result's in photo; none in text.
        std::optional<Made> made() const;
        Primary primary() const;
        bool isPrimaryEnabled() const;
        // The one notice line under the primary button; none hides it.
        std::optional<ShownNotice> shownNotice() const;

        bool operator==(const State&) const = default;
    };

    struct Inputs {
        bool toVideo = false; // the destination: the open video, else the library
        std::optional<QString> words;
        OverlayDescribing describing = OverlayDescribing::oneImage(nullptr);
        std::shared_ptr<OverlayImageLoading> images;
        std::shared_ptr<OverlayAdding> adding;
        std::shared_ptr<YDVideoEditorCore::StillCutting> cutout;
        bool canCrop = false;
        TextCardLook look;
        DescribeFailure describeFailure;
        std::shared_ptr<CreateOverlayRouting> router;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        Wait wait;
    };

    static std::shared_ptr<CreateOverlayViewModel> create(Inputs inputs);
    ~CreateOverlayViewModel();
    CreateOverlayViewModel(const CreateOverlayViewModel&) = delete;
    CreateOverlayViewModel& operator=(const CreateOverlayViewModel&) = delete;

    const State& state() const { return state_; }
    // The current state at once, then every change.
    runtime::Publisher<State> statePublisher() const { return subject_.publisher(); }
    // The batch engine, for the batch tiles and detail screen; null unless describing in batches.
    std::shared_ptr<BatchDescribe> batch();
    // The text cards' look, for the text-card panel's swatches.
    const TextCardLook& look() const { return look_; }

    // Draws the text card and starts reading the model menu and the recent drafts.
    void start();
    void setMode(Mode mode);

    // MARK: Describe, one image
    void setWords(const QString& words);
    void chooseModel(const QString& key);
    void retryMenu();
    void openRecent(const QUuid& draftId);
    // The draft's 228-pixel thumbnail, one load per draft shared by every caller; none
    // when it has no link or fails (the next call loads again).
    runtime::Task<std::optional<QImage>> thumbnail(OverlayDraft draft);
    void create();
    void tryAgain();
    void changeWords();

    // MARK: Describe, batches
    void toggleBatchModel(const QString& key);
    void setVariations(int count);
    void selectAll(const QUuid& runId);
    void retryRun(const QUuid& runId);
    void openTile(const QUuid& tileId);
    void togglePicked(const QUuid& tileId);
    void closeDetail();
    void saveAll();
    void savePicked();

    // MARK: Photo
    void choosePhoto();

    // MARK: The current made
    void setRemoveBackground(bool on);
    void rename(const QString& name);
    void applyCrop(const VideoCrop& crop, OverlayCropShape shape);

    // MARK: Text cards
    void setTextKind(TextCardKind kind);
    void setTextFirst(const QString& text);
    void setTextSecond(const QString& text);
    void setStars(double value);
    void setTextColor(int index);

    // MARK: Finishing
    void save();
    void close();
    // Ends describing, the batch engine's work, cutting and recuts; thumbnail loads and
    // a running save finish.
    void cancelWork();

private:
    explicit CreateOverlayViewModel(Inputs inputs);

    std::shared_ptr<OneImageDescribe> oneImage();
    void send();
    void renderText();
    // Where the current made lives, for the operations that change it.
    enum class MadeHome { none, oneImage, batchDetail, photo };
    MadeHome madeHome(Mode mode) const;
    const Made* madeIn(MadeHome home) const;
    // Changes the made in its home and hands the home's state back.
    void changeMade(MadeHome home, const std::function<void(Made&)>& change);
    static runtime::Task<void> readMenuOf(std::weak_ptr<CreateOverlayViewModel> weak);
    static runtime::Task<void> readRecentOf(std::weak_ptr<CreateOverlayViewModel> weak);
    static runtime::Task<void> pickAndCut(std::weak_ptr<CreateOverlayViewModel> weak);
    static runtime::Task<void> recut(std::weak_ptr<CreateOverlayViewModel> weak, Mode mode, QImage original,
                                     VideoCrop crop, QImage picture, bool turnOn);
    static runtime::Task<void> saveOne(std::weak_ptr<CreateOverlayViewModel> weak, QImage picture, QUuid id,
                                       std::optional<QString> name);

    const std::shared_ptr<OverlayDrafting> drafting_;
    const std::shared_ptr<OverlayBatchDrafting> batchDrafting_;
    const std::shared_ptr<OverlayImageLoading> images_;
    const std::shared_ptr<OverlayAdding> adding_;
    const std::shared_ptr<YDVideoEditorCore::StillCutting> cutout_;
    const TextCardLook look_;
    const DescribeFailure describeFailure_;
    const std::shared_ptr<CreateOverlayRouting> router_;
    const std::function<QDateTime()> now_;
    const Wait wait_;

    State state_;
    runtime::CurrentValueSubject<State> subject_;
    std::shared_ptr<OneImageDescribe> oneImage_;
    std::shared_ptr<BatchDescribe> batch_;
    bool batchTried_ = false;
    std::optional<runtime::TaskHandle<void>> cutting_;
    bool isPickingPhoto_ = false;
    std::map<Mode, runtime::TaskHandle<void>> recutting_;
    QHash<QUuid, runtime::TaskHandle<std::optional<QImage>>> thumbnails_;
};

} // namespace YDCreateOverlay

#pragma once
// The take search's model: a query matched by meaning or by the exact words said,
// narrowed to one video and one tag, sent when the user presses Return; the service's
// hits become one take per clip the library holds, with its moments, collapsed to two
// rows until expanded; takes can be picked for an auto edit and a moment opens the take
// preview on every moment of the results.
//
//   auto model = SearchViewModel::create({.search = search, .footage = footage, ...});
//   model->text = field->text();
//   model->runSearch();
//   for (const auto& card : model->state().cards()) draw(card);
//
// Main thread only. Only the latest search changes the state: starting one cancels the
// one in flight, and a cancelled one drops its answer after the request and after the
// library read. Library and clip changes rebuild the results without a new request.

#include "Pellora/common/PreviewItem.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/library/FootageAPIProtocol.h"
#include "PelloraCore/footage/SearchAPIProtocol.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/format/Calendar.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QDateTime>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class SearchRouting {
public:
    using Links = std::function<runtime::Task<std::optional<QUrl>>(QString)>;
    virtual ~SearchRouting() = default;
    virtual void pickVideo(std::optional<QString> selected, std::function<void(std::optional<QString>)> onPick) = 0;
    virtual void openPreview(std::vector<PreviewItem> items, int start, Links links,
                             std::function<std::optional<bool>(QString)> isPicked, std::function<void(QString)> pickTake) = 0;
    virtual void autoEdit(std::vector<QString> clipIds) = 0;
};

class SearchViewModel : public std::enable_shared_from_this<SearchViewModel> {
public:
    using Mode = PelloraCore::SearchQuery::Mode;
    using Hit = PelloraAPIContract::Components::Schemas::SearchHit;
    using Clip = PelloraAPIContract::Components::Schemas::Clip;
    using Project = PelloraAPIContract::Components::Schemas::Project;
    using Tag = PelloraAPIContract::Components::Schemas::Tag;

    struct Moment {
        enum class Kind { said, seen };
        Kind kind = Kind::said;
        std::optional<QUrl> frame; // seen: the matching frame's picture, when valid
        double start = 0;
        double end = 0;
        QString time; // the start as clock text
        QString text;
        bool operator==(const Moment&) const = default;
    };

    struct Take {
        Clip clip;
        std::optional<QString> video;  // the name of the clip's video
        QString detail;                // video name and day, joined
        std::optional<QString> length; // the clip's duration as text
        std::vector<Moment> moments;
        bool operator==(const Take&) const = default;
    };

    struct Card {
        Take take;
        bool isPicked = false;
        int lineCount = 0;           // moment rows shown
        std::optional<QString> more; // the "more" row
        bool operator==(const Card&) const = default;
    };

    struct Phase {
        enum class Kind { idle, searching, found, failed };
        Kind kind = Kind::idle;
        QString message; // failed
        bool canRetry = false;
        static Phase idle() { return {}; }
        static Phase searching() { return {Kind::searching, {}, false}; }
        static Phase found() { return {Kind::found, {}, false}; }
        static Phase failed(QString message, bool canRetry) { return {Kind::failed, std::move(message), canRetry}; }
        bool operator==(const Phase&) const = default;
    };

    struct State {
        Mode mode = Mode::meaning;
        std::optional<QString> projectId;
        std::optional<QString> tagId;
        std::vector<Project> projects;
        std::vector<Tag> tags;
        Phase phase;
        std::vector<Take> results;
        std::optional<QString> marked; // the words of the last exact-words search
        std::vector<QString> picked;   // in pick order
        QSet<QString> expanded;

        std::vector<Card> cards() const;
        QString videoTitle() const;
        QString tagTitle() const;
        std::optional<QString> countText() const;
        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        std::shared_ptr<PelloraCore::SearchAPIProtocol> search;
        std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;
        std::shared_ptr<LibraryClientProtocol> library;
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<SearchRouting> router;
        // The locale and zone day texts are written in.
        format::Calendar calendar;
        std::function<void(PelloraUI::PelloraHaptic)> play;
    };

    // The longest query sent, in user-perceived characters.
    static constexpr int queryLimit = 200;

    // Made and bound to the library and the clips.
    static std::shared_ptr<SearchViewModel> create(Dependencies dependencies);
    ~SearchViewModel();

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    // The screen's one write: a take shows all its moments.
    void expand(const QString& clipId);
    void play(PelloraUI::PelloraHaptic haptic) const;

    // The query as typed; writing it searches nothing.
    QString text;

    void runSearch();
    void setMode(Mode mode);
    void setVideo(std::optional<QString> videoId);
    void setTag(std::optional<QString> tagId);
    void pickVideo();
    void openMoment(const QString& clipId, int index);
    bool togglePick(const QString& clipId);
    void autoEditPicked();

    // The take of a hit, or none when the library does not hold its clip.
    static std::optional<Take> makeTake(const Hit& hit, const PelloraCore::ClipsStoreProtocol& clips,
                                        const std::vector<Project>& projects, const format::Calendar& calendar);
    static std::optional<QString> videoName(const QString& videoId, const std::vector<Project>& projects);
    static QString dayText(const QDateTime& date, const format::Calendar& calendar);
    static QString momentTime(double seconds);
    static QString moreText(int count);
    static QString matchCountText(int matches, int takes);
    static PreviewItem previewItem(const Take& take, int index, const std::optional<QString>& marked);

private:
    explicit SearchViewModel(Dependencies dependencies);
    void bind();
    void finishSearch(std::vector<Hit> hits, Mode mode, const QString& query);
    void failSearch(Phase phase);
    void rebuildResults();
    static void setResults(State& state, std::vector<Take> takes);
    void update(const std::function<void(State&)>& change);

    Dependencies dependencies_;
    runtime::CurrentValueSubject<State> state_;
    std::vector<Hit> hits_;
    std::optional<runtime::TaskHandle<void>> running_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora

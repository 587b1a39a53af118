// The stand-in's overlay library. A finished upload becomes a ready "overlay" row of the
// feed without a description; 15 s later on the stand-in's clock the service has looked
// at it, and the row is described "A picture named " and its name. The search reads the
// rows' names and descriptions: "words" finds whole words of the query, ignoring case;
// "meaning" also finds words that start alike (one a start of the other, three letters
// or more), the nearest this stand-in comes to a likeness of meaning. With
// `sampleOverlays` the library starts with three described pictures.
#include "Pellora/testing/AppStandIn.h"

#include "platform/json/Json.h"
#include "service-contract/PelloraAPIContract/OverlaySchemas.h"
#include "service-contract/testing/StandInAnswers.h"

#include <QBuffer>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <mutex>

namespace Pellora::testing {

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using json::Json;

// Stands in for the clock wherever `options.clock` is empty. It never moves, so an upload made at
// 03:04:05 falls due at 03:04:20 while "now" stays 03:04:05, and its row keeps no description. A
// test that waits for one has to supply a clock.
constexpr const char* kFixedTime = "2025-01-02T03:04:05Z";

// Tries the form with milliseconds first, then the plain one. Text that neither form reads comes
// back as an invalid time instead of throwing, which `describeDue` and `restoreOverlays` check
// for.
QDateTime timeOf(const std::string& text)
{
    QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
    return time;
}

// Splits at each run of characters that are not letters, digits or apostrophes, so "Don't drop
// Mug-2!" gives "don't", "drop", "mug" and "2". Lower-casing here is what makes the later
// comparisons ignore case.
QStringList wordsOf(const QString& text)
{
    return text.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}']+")), Qt::SkipEmptyParts);
}

// "mug" and "mugs" are alike in either order; "mu" and "mug" are not, since the shorter has two
// letters. Without that floor a one-letter word would match everything that begins with it.
bool startAlike(const QString& a, const QString& b)
{
    const QString& shorter = a.size() <= b.size() ? a : b;
    const QString& longer = a.size() <= b.size() ? b : a;
    return shorter.size() >= 3 && longer.startsWith(shorter);
}

// One shared word is enough, however long the query. A query without words matches nothing, in
// either mode.
bool matches(const QStringList& query, const QStringList& held, Schemas::SearchOverlays::ModePayload mode)
{
    for (const QString& asked : query)
        for (const QString& word : held)
            if (asked == word || (mode == Schemas::SearchOverlays::ModePayload::meaning && startAlike(asked, word)))
                return true;
    return false;
}

// Turns a feed row into the contract's overlay, or nothing when the row is deleted or has no
// fields object. Absent fields fall back to defaults: a type other than "image/jpeg" reads as PNG,
// and an upload state other than "ready" as uploading.
std::optional<Schemas::Overlay> overlayOfRow(const Json& row)
{
    if (!row.is_object() || row.value("deleted", false) || !row.contains("fields") || !row.at("fields").is_object())
        return std::nullopt;
    const Json& fields = row.at("fields");
    Schemas::Overlay overlay;
    overlay.id = QString::fromStdString(row.value("id", std::string()));
    overlay.name = QString::fromStdString(fields.value("name", std::string()));
    // Stays unset until the row has been described, so before then the search has just the name to
    // go on.
    if (fields.contains("description") && fields.at("description").is_string())
        overlay.description = QString::fromStdString(fields.at("description").get<std::string>());
    overlay.contentType = fields.value("contentType", std::string()) == "image/jpeg"
                              ? Schemas::Overlay::ContentTypePayload::imageJpeg
                              : Schemas::Overlay::ContentTypePayload::imagePng;
    overlay.width = fields.value("width", std::int64_t(0));
    overlay.height = fields.value("height", std::int64_t(0));
    overlay.state = fields.value("uploadState", std::string()) == "ready" ? Schemas::Overlay::StatePayload::ready
                                                                         : Schemas::Overlay::StatePayload::uploading;
    overlay.hasPreview = fields.value("hasPreview", false);
    overlay.createdAt = QString::fromStdString(fields.value("createdAt", std::string()));
    return overlay;
}

// Shared by the seeded rows and `describeDue`, so both kinds of row are worded alike and found by
// the same queries.
std::string describedAs(const std::string& name)
{
    return "A picture named " + name;
}

struct SampleOverlay {
    const char* id;
    const char* name;
    const char* createdAt;
    // The drawn picture's seed: one that draws what the name says.
    const char* picture;
};

// The creation times differ by a day and an hour each and run from newest to oldest, so a search
// that finds all three answers in the order of this table.
const SampleOverlay kSampleOverlays[] = {
    {"3b8f2c1e-6d4a-4f0b-9e7c-2a1d5c6b7e80", "Sunscreen bottle", "2025-01-03T10:00:00Z", "bottle-0"},
    {"7e1d9a4b-2c3f-4e5a-8b6d-0f9e8d7c6b5a", "Beach mug", "2025-01-02T09:00:00Z", "mug-2"},
    {"c4a2e6f8-1b3d-4c5e-9f7a-6b8d0e2f4a1c", "Logo tin", "2025-01-01T08:00:00Z", "tin-2"},
};

} // namespace

// Held by shared pointer because the handlers set up in `serveOverlays` keep their own copy of it,
// while saving, restoring and erasing reach it through the member.
struct AppStandIn::OverlayLibraryState {
    // Guards the list below. It is held just while the list is read or changed, not across calls
    // into the feed or the byte loader.
    std::mutex mutex;
    // Overlays the service has not looked at yet, with when it will have.
    std::vector<std::pair<std::string, QDateTime>> undescribed;
};

// Must run before the other overlay methods here, which dereference the state it creates. The
// handlers also keep a plain pointer to `library`, so they may not outlive this object.
void AppStandIn::serveOverlays()
{
    overlayLibrary_ = std::make_shared<OverlayLibraryState>();
    const auto state = overlayLibrary_;
    const auto clock = options.clock;
    // Reads the clock afresh at each call, so a test that moves its clock on sees the effect at
    // the next sync or search.
    const auto now = [clock] { return timeOf(clock ? clock() : kFixedTime); };
    auto* feed = &library;

    // Runs before the answers that show the library, so the clock alone moves it on.
    const auto describeDue = [state, now, feed] {
        // Due ids leave the list under the lock and their rows are changed after it is released.
        // Two answers running at once therefore cannot both take the same id, and the feed is not
        // called with the mutex held.
        std::vector<std::string> due;
        {
            std::lock_guard lock(state->mutex);
            const QDateTime at = now();
            for (auto it = state->undescribed.begin(); it != state->undescribed.end();) {
                // The limit is inclusive: an upload at 10:00:00 is described by an answer at
                // 10:00:15. When the clock's text cannot be read, nothing falls due and the
                // entries wait.
                if (at.isValid() && it->second <= at) {
                    due.push_back(it->first);
                    it = state->undescribed.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& id : due)
            feed->changeRow("overlay", id, [](Json& fields) {
                // Uses the name the row has now, not the one it was uploaded with, so a rename
                // within the 15 seconds ends up in the description.
                fields["description"] = describedAs(fields.value("name", std::string()));
            });
    };

    overlays.whenUploaded([state, clock, now, feed](const PelloraAPIContract::Testing::OverlayStandIn::Uploaded& uploaded) {
        const std::string createdAt = clock ? clock() : kFixedTime;
        const Json fields{{"name", uploaded.name},         {"contentType", uploaded.contentType},
                          {"width", uploaded.width},       {"height", uploaded.height},
                          {"uploadState", "ready"},        {"hasPreview", true},
                          {"createdAt", createdAt}};
        // An id the feed already holds gets the next version, so a held version 3 is replaced by
        // 4. A new id starts at 1.
        std::int64_t version = 1;
        if (const auto held = feed->rowJSON("overlay", uploaded.id))
            version = json::parse(*held).value("version", std::int64_t(0)) + 1;
        feed->putRow(json::dump(
            Json{{"domain", "overlay"}, {"id", uploaded.id}, {"version", version}, {"deleted", false}, {"fields", fields}}));
        std::lock_guard lock(state->mutex);
        // Queued after the row was put, so that the row is there to change once this id falls due.
        state->undescribed.emplace_back(uploaded.id, now().addSecs(overlayDescribingSeconds));
    });
    // Due descriptions are written before the sync is answered, so that same answer can carry
    // them. Other operations leave the list alone.
    library.beforeAnswering("overlays", [describeDue](std::string_view operationID) {
        if (operationID == "sync")
            describeDue();
    });

    using namespace PelloraAPIContract::Testing::answers;
    service.answerWith("searchOverlays", [describeDue, feed](const http::testing::RecordedRequest& request) {
        const auto asked = bodyOf<Schemas::SearchOverlays>(request);
        if (!asked)
            return failure(400, "invalid_body");
        // Comes before the rows are read, so a description due by now can already be matched by
        // this query.
        describeDue();
        const QStringList query = wordsOf(asked->query);
        std::vector<Schemas::Overlay> found;
        for (const Json& row : feed->rows("overlay")) {
            auto overlay = overlayOfRow(row);
            if (!overlay)
                continue;
            // The blank keeps the name's last word apart from the description's first. Since
            // descriptions count too, the query "picture" finds every described overlay, whatever
            // its name.
            if (matches(query, wordsOf(overlay->name + QLatin1Char(' ') + overlay->description.value_or(QString())),
                        asked->mode))
                found.push_back(std::move(*overlay));
        }
        // Newest first, as the library lists them.
        std::stable_sort(found.begin(), found.end(), [](const Schemas::Overlay& a, const Schemas::Overlay& b) {
            // Compares the times as text, which orders them correctly while they share one format
            // and zone. Rows with equal times, as under the fixed clock, keep the feed's order.
            return a.createdAt > b.createdAt;
        });
        Schemas::Overlays answer;
        answer.overlays = std::move(found);
        return ok(encoded(answer));
    });

    if (options.sampleOverlays)
        seedSampleOverlays();
}

// These rows are put with their description already in place, so they never enter the undescribed
// list and need no clock.
void AppStandIn::seedSampleOverlays()
{
    constexpr int side = 600;
    for (const SampleOverlay& sample : kSampleOverlays) {
        const QImage picture = PelloraAPIContract::Testing::OverlayStandIn::draftPicture(sample.picture, side);
        QByteArray png;
        QBuffer pngBuffer(&png);
        pngBuffer.open(QIODevice::WriteOnly);
        picture.save(&pngBuffer, "PNG");
        QByteArray jpeg;
        QBuffer jpegBuffer(&jpeg);
        jpegBuffer.open(QIODevice::WriteOnly);
        // The preview is the 600-pixel picture scaled to fit 300 by 300, and is a JPEG although
        // the file itself is a PNG.
        picture.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&jpegBuffer, "JPEG", 82);
        // The bytes go in before the row, so a row that is listed already has its picture to
        // serve.
        overlays.putOverlay(sample.id, "image/png", png.toStdString(), jpeg.toStdString());
        const Json fields{{"name", sample.name},      {"description", describedAs(sample.name)},
                          {"contentType", "image/png"}, {"width", side},
                          {"height", side},           {"uploadState", "ready"},
                          {"hasPreview", true},       {"createdAt", sample.createdAt}};
        library.putRow(json::dump(
            Json{{"domain", "overlay"}, {"id", sample.id}, {"version", 1}, {"deleted", false}, {"fields", fields}}));
    }
}

// Clears the pictures and the pending descriptions but not the feed's rows. Left in the list, an
// old id would still fall due after the account was gone.
void AppStandIn::eraseOverlays()
{
    overlays.erase();
    std::lock_guard lock(overlayLibrary_->mutex);
    overlayLibrary_->undescribed.clear();
}

// Keeps bytes for rows that are not deleted and have both a file and a preview; `keep` returns the
// name each is stored under.
json::Json AppStandIn::overlaysState(const PelloraAPIContract::Testing::FootageStandIn::KeepBytes& keep) const
{
    Json held = Json::array();
    for (const Json& row : library.rows("overlay")) {
        const std::string id = row.value("id", std::string());
        const auto file = overlays.heldFile(id);
        const auto preview = overlays.heldPreview(id);
        if (row.value("deleted", false) || !file || !preview)
            continue;
        held.push_back(Json{{"id", id},
                            {"contentType", overlays.fileContentType(id).value_or("image/png")},
                            {"file", keep(*file)},
                            {"preview", keep(*preview)}});
    }
    Json undescribed = Json::array();
    {
        std::lock_guard lock(overlayLibrary_->mutex);
        // The due time is saved as a point in time, not as seconds left. An overlay due at
        // 10:00:15 and restored at 10:05:00 is described at the next sync or search.
        for (const auto& [id, due] : overlayLibrary_->undescribed)
            undescribed.push_back(Json{{"id", id}, {"due", due.toString(Qt::ISODateWithMs).toStdString()}});
    }
    return Json{{"held", std::move(held)}, {"undescribed", std::move(undescribed)}};
}

void AppStandIn::restoreOverlays(const json::Json& kept, const LoadBytes& load)
{
    if (!kept.is_object())
        return;
    // Gives empty text for a key that is missing or not a string, so a damaged entry is skipped by
    // the checks below instead of throwing.
    const auto text = [](const Json& object, const char* key) {
        const auto found = object.find(key);
        return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (const auto held = kept.find("held"); held != kept.end() && held->is_array())
        for (const Json& entry : *held) {
            if (!entry.is_object())
                continue;
            const std::string id = text(entry, "id");
            const std::string type = text(entry, "contentType");
            if (id.empty() || (type != "image/png" && type != "image/jpeg"))
                continue;
            auto file = load(text(entry, "file"));
            auto preview = load(text(entry, "preview"));
            // Both must load: an overlay with one of its two pictures missing is left out, and the
            // entries after it are still read.
            if (file && preview)
                overlays.putOverlay(id, type, std::move(*file), std::move(*preview));
        }
    std::vector<std::pair<std::string, QDateTime>> undescribed;
    if (const auto pending = kept.find("undescribed"); pending != kept.end() && pending->is_array())
        for (const Json& entry : *pending) {
            if (!entry.is_object())
                continue;
            const std::string id = text(entry, "id");
            const QDateTime due = timeOf(text(entry, "due"));
            if (!id.empty() && due.isValid())
                undescribed.emplace_back(id, due);
        }
    std::lock_guard lock(overlayLibrary_->mutex);
    // Replaces the list instead of adding to it, so descriptions pending before the restore are
    // dropped. It is built first, so the lock covers just the exchange.
    overlayLibrary_->undescribed = std::move(undescribed);
}

} // namespace Pellora::testing

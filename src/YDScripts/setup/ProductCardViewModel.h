#pragma once
// The model behind the product card and its brief sheet: the card's fields and which of
// them must be filled, the value, origin and waiting suggestion of each
// (ProductCardState), the brief while its sheet is open, the phase and a notice. It asks
// the service to fill the card from a pasted brief and saves the card against the
// revision it was opened with; a save the service refuses as "product_changed" reads the
// current revision once and is sent once more with the card as it is then.
//
//   auto model = std::make_shared<ProductCardViewModel>(ProductCardViewModel::Dependencies{
//       .definition = card, .product = product, .required = needed, .api = api,
//       .describeFailure = describe, .onSaved = saved, .onClose = closed});
//   model->setValue(ScriptFieldValue(QStringLiteral("Balm")), QStringLiteral("name"));
//   model->save();   // phase saving, then onSaved with the stored product
//
// Main thread only; made with std::make_shared (its requests hold it weakly until they
// start, then strongly until they end; none is cancelled or timed out). Operations whose
// condition does not hold do nothing. Every failure leaves the card's values, origins,
// suggestions and excerpts as they were; the model never closes its own screen.

#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/ScriptsAPI.h"
#include "YDScripts/ScriptsNotice.h"
#include "YDScripts/model/ProductCardDefinition.h"
#include "YDScripts/model/ProductCardState.h"
#include "YDScripts/model/ProductContext.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace YDScripts {

class ProductCardViewModel final : public std::enable_shared_from_this<ProductCardViewModel> {
public:
    enum class Phase { editing, filling, saving };

    struct State {
        std::vector<ScriptField> fields; // the definition's, in its order
        // Keys required besides the fields flagged `required`.
        std::set<QString> required;
        ProductCardState card;
        // The fields flagged `more` show.
        bool showsMore = false;
        // None while the brief sheet is closed; the text typed so far while it is open.
        std::optional<QString> brief;
        Phase phase = Phase::editing;
        std::optional<ScriptsNotice> notice;

        // The fields not flagged `more`, in order.
        std::vector<ScriptField> mainFields() const;
        // The fields flagged `more`, in order.
        std::vector<ScriptField> moreFields() const;
        bool isRequired(const ScriptField& field) const;
        // The required fields, in order, without a cleaned value (blank texts and lists
        // of blank items count as missing).
        std::vector<ScriptField> missingRequired() const;
        bool canSave() const;
        // Editing, with a brief that is not blank.
        bool canFill() const;

        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        ProductCardDefinition definition;
        // The saved product the card opens with; none for a first card.
        std::optional<ProductContext> product;
        // Field keys to require besides the definition's (repeats collapse).
        QStringList required;
        std::shared_ptr<ScriptsAPI> api;
        std::function<QString(const RUZadedaDUR::APIFailure&)> describeFailure;
        // Once per successful save, with the stored product.
        std::function<void(ProductContext)> onSaved;
        std::function<void()> onClose;
    };

    // The most characters (user-perceived) a brief holds.
    static constexpr qsizetype briefLimit = 8000;

    explicit ProductCardViewModel(Dependencies dependencies);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // The field becomes typed (or empty for no value, an empty text or an empty list);
    // its suggestion stays and its excerpt goes. Any phase.
    void setValue(std::optional<ScriptFieldValue> value, const QString& key);
    // Takes the field's suggestion (filled from its source), remembering its excerpt.
    void useSuggestion(const QString& key);
    void showMore();
    // Editing: the brief opens empty and the notice clears.
    void openBrief();
    // While the brief is open: its first 8000 characters.
    void setBrief(const QString& text);
    // Not while filling; the notice stays.
    void closeBrief();
    // Sends the brief, trimmed, to be filled from (`canFill` and the brief open).
    void fill();
    // Editing with nothing required missing.
    void save();
    // Not while saving: onClose.
    void close();

private:
    void setState(State state) { state_.send(std::move(state)); }
    QString describe(const RUZadedaDUR::APIFailure& failure) const;
    void finishFill(const ScriptFill& fill);
    void failFill(const RUZadedaDUR::APIFailure& failure);
    // Sends the card as it is now over `revision`; one conflict reads the revision anew
    // and sends again.
    runtime::Task<void> sendProduct(std::int64_t revision, bool retried);

    runtime::CurrentValueSubject<State> state_{State{}};
    const std::optional<ProductContext> product_;
    const std::shared_ptr<ScriptsAPI> api_;
    const std::function<QString(const RUZadedaDUR::APIFailure&)> describeFailure_;
    const std::function<void(ProductContext)> onSaved_;
    const std::function<void()> onClose_;
    // The brief passage quoted for each field whose value came from the brief.
    std::map<QString, QString> excerpts_;
};

} // namespace YDScripts

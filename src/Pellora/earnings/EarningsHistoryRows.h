#pragma once
// EarningsHistoryRows: the history's rows kept from one render to the next. Every render
// rebuilds what the list shows from all the pages loaded so far; wording a row (reading
// its dates, the money and day texts) is most of that work, and an item that did not
// change words the same way. So a render takes the kept row of an unchanged item and
// words only new or changed ones. Rows are kept per tab, for one clock time zone and
// locale, one current locale and one bank label: a render with any of them different
// starts the tab over. Ids no longer loaded are forgotten after the render.
//
//   EarningsHistoryRows kept;                      // one per screen, kept with it
//   shown = {};                                    // let go of the last render's rows
//   shown = EarningsHistoryShown::make(tab, pages, summary, clock, retry, &kept);
//
// Main thread only (the screen's render).

#include "Pellora/earnings/EarningsHistoryViewModel.h"
#include "Pellora/earnings/EarningsRow.h"
#include "PelloraUI/rows/PelloraRow.h"

#include <QHash>

#include <map>
#include <optional>

namespace Pellora {

class EarningsHistoryRows {
public:
    using Tab = EarningsHistoryViewModel::Tab;
    using Item = EarningsHistoryViewModel::Item;
    using Rows = QHash<QString, PelloraUI::PelloraRow>;

    // Opens a render of `tab`: rows worded for another zone, locale or bank label go.
    void begin(Tab tab, const EarningsRow::Clock& clock, const std::optional<QString>& bankLabel);
    enum class Seen {
        again,   // the id came earlier in this render: the first one received stays
        kept,    // the item is as it was: its kept row stands
        toWord,  // new or changed: give its row with word()
    };
    Seen see(const QString& id, const Item& item);
    void word(const QString& id, PelloraUI::PelloraRow row);
    // Closes the render and gives its rows: ids it did not see are forgotten. The rows
    // are shared with what is kept (the next render changes them in place once the
    // caller has let go of these).
    Rows end();

    // How many rows `tab` keeps.
    qsizetype size(Tab tab) const;

private:
    struct Kept {
        Item item;
        unsigned render = 0;
    };
    struct Words {
        QByteArray zone;
        QLocale locale;
        QLocale current;
        std::optional<QString> bankLabel;
        bool operator==(const Words&) const = default;
    };
    struct TabRows {
        Words words;
        QHash<QString, Kept> items;
        Rows rows;
    };

    std::map<Tab, TabRows> tabs_;
    TabRows* open_ = nullptr;
    Rows working_;
    unsigned render_ = 0;
    qsizetype seen_ = 0;
};

} // namespace Pellora

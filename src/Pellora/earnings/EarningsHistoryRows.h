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
//   shown = EarningsHistoryShown::make(tab, pages, summary, clock, retry, &kept);
//
// Main thread only (the screen's render).

#include "Pellora/earnings/EarningsHistoryViewModel.h"
#include "Pellora/earnings/EarningsRow.h"
#include "PelloraUI/cells/PelloraRow.h"

#include <QHash>

#include <map>
#include <optional>

namespace Pellora {

class EarningsHistoryRows {
public:
    using Tab = EarningsHistoryViewModel::Tab;
    using Item = EarningsHistoryViewModel::Item;

    // Opens a render of `tab`: rows worded for another zone, locale or bank label go.
    void begin(Tab tab, const EarningsRow::Clock& clock, const std::optional<QString>& bankLabel);
    // The kept row of `id` when it was made from an equal item, else none.
    const PelloraUI::PelloraRow* find(const QString& id, const Item& item);
    void keep(const QString& id, const Item& item, const PelloraUI::PelloraRow& row);
    // Closes the render: rows of ids it did not ask for are forgotten.
    void end();

    // How many rows `tab` keeps.
    qsizetype size(Tab tab) const;

private:
    struct Kept {
        Item item;
        PelloraUI::PelloraRow row;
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
        QHash<QString, Kept> rows;
    };

    std::map<Tab, TabRows> tabs_;
    TabRows* open_ = nullptr;
    unsigned render_ = 0;
    qsizetype used_ = 0;
};

} // namespace Pellora

/*
 * Describes each settings tab through switches over the enum and turns stored strings back into
 * tabs by searching the same list. allCases holds the one order that the rest follows: shownTabs
 * filters it, and both reverse lookups walk it.
 */
#include "Pellora/desktop/windows/MacSettingsTab.h"

#include <QCoreApplication>

#include <algorithm>

namespace Pellora {

namespace MacSettingsTabInfo {

const std::array<MacSettingsTab, 4>& allCases()
{
    // A tab left out of this list would still have a title and a raw value, but it would not be
    // shown by shownTabs or found by fromRaw.
    static const std::array<MacSettingsTab, 4> cases{MacSettingsTab::account, MacSettingsTab::searchAndEditor,
                                                     MacSettingsTab::updates, MacSettingsTab::help};
    return cases;
}

QString toRaw(MacSettingsTab tab)
{
    switch (tab) {
    case MacSettingsTab::account: return QStringLiteral("account");
    case MacSettingsTab::searchAndEditor: return QStringLiteral("searchAndEditor");
    case MacSettingsTab::updates: return QStringLiteral("updates");
    case MacSettingsTab::help: return QStringLiteral("help");
    }
    // Reached just for a value outside the enum; with no default label, compilers can warn when a
    // new tab lacks a case.
    return {};
}

std::optional<MacSettingsTab> fromRaw(const QString& raw)
{
    // Comparing with toRaw keeps the two directions in step. The match is exact: "help" gives the
    // help tab, "Help" gives nullopt.
    for (MacSettingsTab tab : allCases())
        if (toRaw(tab) == raw)
            return tab;
    return std::nullopt;
}

QString title(MacSettingsTab tab)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("MacSettingsTab", text); };
    switch (tab) {
    case MacSettingsTab::account: return tr("Account");
    case MacSettingsTab::searchAndEditor: return tr("Search & Editor");
    case MacSettingsTab::updates: return tr("Updates");
    case MacSettingsTab::help: return tr("Help");
    }
    return {};
}

PelloraUI::PelloraSymbol symbol(MacSettingsTab tab)
{
    switch (tab) {
    case MacSettingsTab::account: return PelloraUI::PelloraSymbol::account;
    case MacSettingsTab::searchAndEditor: return PelloraUI::PelloraSymbol::search;
    case MacSettingsTab::updates: return PelloraUI::PelloraSymbol::retry;
    case MacSettingsTab::help: return PelloraUI::PelloraSymbol::tip;
    }
    return PelloraUI::PelloraSymbol::account;
}

double pageHeight(MacSettingsTab tab)
{
    switch (tab) {
    case MacSettingsTab::account: return 378;
    case MacSettingsTab::searchAndEditor: return 190;
    case MacSettingsTab::updates: return 190;
    case MacSettingsTab::help: return 340;
    }
    return 378;
}

// Built on the raw value, so renaming one in toRaw changes the toolbar identifier as well.
QString toolbarIdentifier(MacSettingsTab tab) { return QStringLiteral("com.yarrowdune.vovuzu.settings.") + toRaw(tab); }

std::optional<MacSettingsTab> fromToolbarIdentifier(const QString& identifier)
{
    for (MacSettingsTab tab : allCases())
        if (toolbarIdentifier(tab) == identifier)
            return tab;
    return std::nullopt;
}

} // namespace MacSettingsTabInfo

std::vector<MacSettingsTab> MacSettingsTabs::shownTabs(bool searchAndEditorHasRows)
{
    // Without rows the result is account, updates, help; with rows searchAndEditor comes second.
    std::vector<MacSettingsTab> tabs;
    for (MacSettingsTab tab : MacSettingsTabInfo::allCases())
        if (tab != MacSettingsTab::searchAndEditor || searchAndEditorHasRows)
            tabs.push_back(tab);
    return tabs;
}

bool MacSettingsTabs::shows(MacSettingsTab tab) const { return std::find(shown.begin(), shown.end(), tab) != shown.end(); }

} // namespace Pellora

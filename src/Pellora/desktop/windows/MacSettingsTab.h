#pragma once
// The Settings window's tabs: their order, titles, toolbar symbols, page heights and
// toolbar identifiers ("com.yarrowdune.vovuzu.settings." + raw value); the record of the
// tabs shown and the one selected; and MacSettingsShowing, through which the window
// manager brings an open Settings window to a tab.
//
//   const auto shown = MacSettingsTabs::shownTabs(hasSearchRows);   // account first, always
//   windows.settings()->show(MacSettingsTab::help);
//
// Main thread only.

#include "PelloraUI/tokens/PelloraSymbol.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace Pellora {

enum class MacSettingsTab { account, searchAndEditor, updates, help };

namespace MacSettingsTabInfo {
const std::array<MacSettingsTab, 4>& allCases();
QString toRaw(MacSettingsTab tab);
std::optional<MacSettingsTab> fromRaw(const QString& raw);
QString title(MacSettingsTab tab);
PelloraUI::PelloraSymbol symbol(MacSettingsTab tab);
double pageHeight(MacSettingsTab tab);
QString toolbarIdentifier(MacSettingsTab tab);
std::optional<MacSettingsTab> fromToolbarIdentifier(const QString& identifier);
} // namespace MacSettingsTabInfo

struct MacSettingsTabs {
    std::vector<MacSettingsTab> shown;
    MacSettingsTab selected = MacSettingsTab::account;

    // Every tab in order, Search & Editor only while the page has rows.
    static std::vector<MacSettingsTab> shownTabs(bool searchAndEditorHasRows);
    bool shows(MacSettingsTab tab) const;
    bool operator==(const MacSettingsTabs&) const = default;
};

class MacSettingsShowing {
public:
    virtual ~MacSettingsShowing() = default;
    virtual MacSettingsTab selectedTab() const = 0;
    virtual bool shows(MacSettingsTab tab) const = 0;
    // Selects a shown tab; a tab not shown leaves the window on its tab.
    virtual void show(MacSettingsTab tab) = 0;
};

} // namespace Pellora

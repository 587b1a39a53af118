#pragma once
// PelloraRow: the value of one row of a settings-style list that a screen hands to a
// row view or a list cell: the title (colour and type style), an optional subtitle with
// its look, a status pill, a progress bar, one leading element (symbol, poster, overlay
// picture or round mark) and one trailing element (value, chevron, switch, stepper,
// button, menu, ...), flags, the tree depth and what a tap does. A plain value: views
// re-apply it in full on every assignment; it has no equality of its own. Main thread
// (its callbacks are run by the views on the main thread).
//
//     PelloraRow row = PelloraRow::titleTrailing(tr("Captions"),
//         PelloraRow::Trailing::toggle(on, [this](bool now) { model.setCaptions(now); }));
//     row.subtitle = tr("On every export");
//     rowView->apply(row);

#include "PelloraUI/controls/PelloraMenuItem.h"
#include "PelloraUI/controls/PelloraStatusTone.h"
#include "PelloraUI/tokens/ColorKey.h"
#include "PelloraUI/tokens/PelloraAction.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/StepperDescribed.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace PelloraUI {

struct PelloraRow {
    enum class SubtitleLook { quiet, accent, warning, spoken };
    enum class PosterSize { large, small };

    struct Status {
        using Tone = PelloraStatusTone;
        QString text;
        Tone tone = Tone::quiet;
        bool operator==(const Status&) const = default;
    };

    struct Leading {
        enum class Kind { symbol, mutedSymbol, poster, overlay, mark, none };
        Kind kind = Kind::none;
        PelloraSymbol symbol = PelloraSymbol::add; // symbol, mutedSymbol, mark
        QImage image;                              // poster, overlay; null for none
        int tone = 0;                              // poster
        PosterSize size = PosterSize::large;       // poster
        // A poster's picture read off the main thread when `image` is null (none: the tone stays).
        std::function<QImage()> loadImage;

        static Leading makeSymbol(PelloraSymbol symbol)
        {
            return {Kind::symbol, symbol, QImage(), 0, PosterSize::large, {}};
        }
        static Leading makeMutedSymbol(PelloraSymbol symbol)
        {
            return {Kind::mutedSymbol, symbol, QImage(), 0, PosterSize::large, {}};
        }
        static Leading makePoster(QImage image, int tone, PosterSize size)
        {
            return {Kind::poster, PelloraSymbol::add, std::move(image), tone, size, {}};
        }
        static Leading makeOverlay(QImage image)
        {
            return {Kind::overlay, PelloraSymbol::add, std::move(image), 0, PosterSize::large, {}};
        }
        static Leading makeMark(PelloraSymbol symbol)
        {
            return {Kind::mark, symbol, QImage(), 0, PosterSize::large, {}};
        }
    };

    struct Trailing {
        enum class Kind {
            value, valueAndChevron, menu, amount, struckAmount, chip, selection, toggle, stepper, button,
            chipAction, buttonAndMore, symbolButton, valueAndSymbolButton, none, chevron, spinner, check, mixed,
        };
        Kind kind = Kind::none;
        // The payload text of value, valueAndChevron, menu, amount, struckAmount, chip and
        // valueAndSymbolButton.
        QString text;
        bool isOn = false;                       // selection, toggle
        std::function<void(bool)> changed;       // toggle
        std::optional<ui::StepperDescribed> stepper; // stepper (a PelloraStepper::Value)
        std::optional<PelloraAction> action;     // button, chipAction, buttonAndMore
        std::vector<PelloraMenuItem> menu;       // menu; buttonAndMore's "More"
        PelloraSymbol symbol = PelloraSymbol::more; // symbolButton, valueAndSymbolButton
        QString label;                           // symbolButton, valueAndSymbolButton
        std::function<void()> perform;           // symbolButton, valueAndSymbolButton

        static Trailing makeValue(QString text) { return withText(Kind::value, std::move(text)); }
        static Trailing makeValueAndChevron(QString text) { return withText(Kind::valueAndChevron, std::move(text)); }
        static Trailing makeMenu(QString value, std::vector<PelloraMenuItem> menu);
        static Trailing makeAmount(QString text) { return withText(Kind::amount, std::move(text)); }
        static Trailing makeStruckAmount(QString text) { return withText(Kind::struckAmount, std::move(text)); }
        static Trailing makeChip(QString text) { return withText(Kind::chip, std::move(text)); }
        static Trailing makeSelection(bool isOn);
        static Trailing makeToggle(bool isOn, std::function<void(bool)> changed);
        static Trailing makeStepper(ui::StepperDescribed value);
        static Trailing makeButton(PelloraAction action);
        static Trailing makeChipAction(PelloraAction action);
        static Trailing makeButtonAndMore(PelloraAction action, std::vector<PelloraMenuItem> more);
        static Trailing makeSymbolButton(PelloraSymbol symbol, QString label, std::function<void()> perform);
        static Trailing makeValueAndSymbolButton(QString value, PelloraSymbol symbol, QString label,
                                                 std::function<void()> perform);
        static Trailing of(Kind kind) { return withText(kind, {}); }

        // The text spoken for the element (none for the cases without one).
        std::optional<QString> spokenText() const;
        // Whether the element is a control of its own that VoiceOver must reach.
        bool isInteractiveControl() const;

    private:
        static Trailing withText(Kind kind, QString text)
        {
            Trailing trailing;
            trailing.kind = kind;
            trailing.text = std::move(text);
            return trailing;
        }
    };

    // Deepest indentation drawn; deeper levels draw as this one.
    static constexpr int maximumDepth = 4;

    QString title;
    ColorKey titleColor = &ColorTokens::textPrimary;
    PelloraType::Style titleStyle = PelloraType::Style::body;
    std::optional<QString> subtitle;
    SubtitleLook subtitleLook = SubtitleLook::quiet;
    std::optional<Status> status;
    std::optional<QString> accessibilityIdentifier;
    std::optional<QString> accessibilityHint;
    std::optional<double> progress;
    Leading leading;
    Trailing trailing;
    bool isDimmed = false;
    bool isToggleEnabled = true;
    bool isChosen = false;
    int depth = 0;
    std::function<void()> action;

    PelloraRow() = default;
    PelloraRow(QString title, ColorKey titleColor, PelloraType::Style titleStyle, std::optional<QString> subtitle,
               std::optional<double> progress, Leading leading, Trailing trailing, std::function<void()> action);
    // The title in `body` and `textPrimary`, nothing else but the trailing element.
    static PelloraRow titleTrailing(QString title, Trailing trailing, std::function<void()> action = {});

    // VoiceOver: the title.
    QString spokenLabel() const { return title; }
    // The subtitle, the status text and the trailing element's text, the present ones,
    // joined with ", " (empty texts included); empty when none is present.
    QString spokenValue() const;
    // One action named by the action's title for a `chipAction` row; none otherwise.
    std::optional<std::vector<ui::AccessibilityCustomAction>> customActions() const;
    // The same value as spokenValue(), under the name the list cell uses.
    QString accessibilityValue() const { return spokenValue(); }
};

} // namespace PelloraUI

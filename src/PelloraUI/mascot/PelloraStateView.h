#pragma once
// PelloraStateView: what a list or page shows in place of its content while it loads,
// when it is empty, when a search finds nothing or when loading failed. The screen
// hands it a State on every change of its own; the view rebuilds only when the texts it
// would show differ, while the actions always take effect at once. Every text comes
// from the state. Main thread.
//
//     state->setState(PelloraStateView::State::loading(tr("Reading the edit…")));
//     state->setState(PelloraStateView::State::failed(tr("Couldn’t read the edit"), message,
//                                                   PelloraAction{tr("Try Again"), retry}));

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/mascot/PelloraEmptyArt.h"
#include "PelloraUI/tokens/PelloraAction.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/parts/StackView.h"

#include <QPointer>
#include <optional>
#include <vector>

namespace PelloraUI {

class PelloraStateView : public ui::View {
public:
    struct State {
        enum class Kind { empty, emptyAsleep, emptyWithChoice, noResults, loading, failed };
        Kind kind = Kind::loading;
        std::optional<PelloraSymbol> symbol;
        QString title;
        QString message;
        // `empty`'s action, `emptyWithChoice`'s primary, `failed`'s retry.
        std::optional<PelloraAction> action;
        // `emptyWithChoice`'s secondary.
        std::optional<PelloraAction> secondary;

        static State empty(PelloraSymbol symbol, QString title, QString message,
                           std::optional<PelloraAction> action = std::nullopt);
        static State emptyAsleep(QString title, QString message);
        static State emptyWithChoice(PelloraSymbol symbol, QString title, QString message, PelloraAction primary,
                                     PelloraAction secondary);
        static State noResults(PelloraSymbol symbol, QString title, QString message);
        static State loading(QString message);
        static State failed(QString title, QString message, std::optional<PelloraAction> retry = std::nullopt);
    };

    // What a state shows, as compared strings (never shown), and its actions in button order.
    struct Signature {
        std::vector<QString> strings;
        std::vector<PelloraAction> actions;
    };
    static Signature signature(const State& state);

    struct Metrics {
        double spacing = 8;       // the spacing scale's half step
        double sideInset = 32;    // double
        double afterArt = 24;     // regularAndHalf
        double afterSymbol = 16;  // regular
        double afterMascot = 16;  // regular
        double afterMessage = 24; // regularAndHalf
        double symbolPoints = 32;
        double mascotSize = 72;
    };

    explicit PelloraStateView(const ComponentTheme& theme);
    PelloraStateView(const ComponentTheme& theme, Metrics metrics);

    void setState(const State& state);

    ui::StackView* stack() const { return stack_; }
    const std::vector<QString>& shown() const { return shown_; }
    std::optional<PelloraSymbol> symbol() const { return symbol_; }
    PelloraEmptyArt* art() const { return art_; }
    ui::View* symbolView() const { return symbolView_; }
    // How many times content was built (tests of what rebuilds).
    int buildCount() const { return builds_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void addArt(std::optional<PelloraSymbol> symbol);
    void addTexts(const QString& title, const QString& message);
    void addSymbol(PelloraSymbol symbol);
    void addMascot(PelloraMascotView::Mood mood, PelloraMascotView::Play play);
    void addButton(const QString& title, PelloraButton::Treatment treatment);
    void applyTextSize();
    QImage symbolImage() const;

    ComponentTheme theme_;
    Metrics metrics_;
    ui::StackView* stack_;
    QPointer<ui::View> symbolView_;
    QPointer<PelloraEmptyArt> art_;
    // The state's first button, where a focus its last state held goes.
    QPointer<QWidget> firstButton_;
    std::optional<PelloraSymbol> symbol_;
    std::vector<QString> shown_;
    std::vector<PelloraAction> actions_;
    ColorTokens colors_;
    int builds_ = 0;
    int buttonCount_ = 0;
};

} // namespace PelloraUI

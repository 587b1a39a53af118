#pragma once
// The vocabulary of every dialog: an alert described as a value (title, message, an
// optional one-line field, actions with roles and handlers), the dialog maker that
// turns it into a view controller (YDDialogs), and the style that gives the themed
// dialogs their look (YDDialogStyle). A dialog runs the chosen action's handler after
// it has closed.

#include "design-system/YDDesignSystem/ColorTokens.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/controls/TextField.h"

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace YDPresentationUI {

struct YDAlert {
    enum class Role { primary, secondary, destructive, cancel };

    struct Field {
        std::optional<QString> text;
        QString placeholder;
        ui::TextAutocapitalization autocapitalization = ui::TextAutocapitalization::sentences;
        // In the themed alert, the initial text is selected when the field first takes focus.
        bool selectsText = false;
    };

    struct Action {
        struct Run {
            std::function<void()> handler;
        };
        // Called only with the field's text trimmed of white space and newlines, and
        // only when that is not empty; the action's button is disabled until then.
        struct Submit {
            std::function<void(const QString&)> handler;
        };
        using Handler = std::variant<Run, Submit>;

        QString title;
        Role role = Role::primary;
        QString accessibilityIdentifier;
        Handler handler;

        bool isSubmit() const { return std::holds_alternative<Submit>(handler); }
        // Runs the handler: a run handler always, a submit handler with a text only.
        void perform(const std::optional<QString>& text) const;
    };

    QString title;
    std::optional<QString> message;
    std::optional<Field> field;
    std::vector<Action> actions;
    QString accessibilityIdentifier;

    // The first action whose role is cancel.
    std::optional<Action> cancelAction() const;
    // Trimmed of white space and newlines; none when nothing is left.
    static std::optional<QString> trimmed(const std::optional<QString>& text);
};

// Which text a style's label factory is making.
enum class YDDialogText { alertTitle, alertMessage, sheetTitle, sheetSubtitle, sheetAction, sheetDestructiveAction };

// A field with its decoration (view) and the line edit inside it (field).
struct YDDialogTextField {
    QWidget* view = nullptr;
    ui::TextField* field = nullptr;
};

// Turns alerts into view controllers; the caller presents the controller (modally,
// animated, from the controller on screen), which then belongs to the presenter.
class YDDialogs {
public:
    virtual ~YDDialogs() = default;
    virtual ui::ViewController* controller(const YDAlert& alert) const = 0;
    // The same, forced dark or light whatever the application's theme.
    ui::ViewController* darkController(const YDAlert& alert) const;
    ui::ViewController* lightController(const YDAlert& alert) const;
};

class YDDialogStyle : public YDDialogs {
public:
    virtual YDDesignSystem::ComponentTheme theme() const = 0;
    virtual double alertCornerRadius() const = 0;
    // The colour token that fills the themed alert card.
    virtual YDDesignSystem::ColorTokens::KeyPath alertBackground() const = 0;
    // How the card's colour is read from each set of tokens (it outlives the style):
    // the alertBackground() field by default; a style whose colour is a named kit colour
    // (in the tokens' domain) answers it here.
    virtual std::function<ui::Color(const YDDesignSystem::ColorTokens&)> alertBackgroundColor() const
    {
        return [field = alertBackground()](const YDDesignSystem::ColorTokens& tokens) { return tokens.*field; };
    }
    // A themed label for the kind of text; the dialog adds the header trait to titles.
    virtual QWidget* makeLabel(const QString& text, YDDialogText kind) const = 0;
    // A themed button for the role; the dialog adds its action for the primary action
    // event and may disable it.
    virtual ui::Control* makeButton(const QString& title, YDAlert::Role role,
                                    const QString& accessibilityIdentifier) const = 0;
    virtual YDDialogTextField makeTextField(const QString& placeholder) const = 0;

    // The themed alert card (YDAlertPresenter::makeController with this style).
    ui::ViewController* controller(const YDAlert& alert) const override;
};

} // namespace YDPresentationUI

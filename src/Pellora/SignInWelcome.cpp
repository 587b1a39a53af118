#include "Pellora/SignInWelcome.h"

#include "PelloraCore/FailureTexts.h"
#include "PelloraUI/controls/PelloraAppleButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/mascot/PelloraMascotView.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"
#include "platform/ui/View.h"

#include <cmath>

namespace Pellora {

namespace {

// Lays the welcome out as one centred column: the art at its own size, the rest as
// wide as the column.
class WelcomeView : public ui::View {
public:
    struct Item {
        QWidget* widget;
        bool stretches;
    };
    std::vector<Item> column;
    double widest = 320;
    double gap = 16;

protected:
    void layoutSubviews() override
    {
        const int columnWidth = int(std::min(widest, double(width()) - 48));
        auto sizeOf = [columnWidth](const Item& item) {
            if (!item.stretches)
                return item.widget->size();
            const auto* view = dynamic_cast<const ui::View*>(item.widget);
            const int height = view ? int(std::ceil(view->sizeThatFits(QSizeF(columnWidth, 10000)).height()))
                                    : item.widget->sizeHint().height();
            return QSize(columnWidth, std::max(0, height));
        };
        double total = 0;
        for (const Item& item : column)
            total += sizeOf(item).height() + gap;
        double y = std::max(0.0, (double(height()) - total) / 2);
        for (const Item& item : column) {
            const QSize size = sizeOf(item);
            item.widget->setGeometry((width() - size.width()) / 2, int(y), size.width(), size.height());
            y += size.height() + gap;
        }
    }
};

} // namespace

SignInWelcome::SignInWelcome(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

void SignInWelcome::viewDidLoad()
{
    auto* root = new WelcomeView;
    root->setObjectName(QStringLiteral("welcome"));
    setView(root);
    const auto& theme = dependencies_.theme;
    root->subscriptions().add(theme.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));

    auto* mascot = new PelloraUI::PelloraMascotView(PelloraUI::PelloraMascotView::Mood::idle,
                                                    PelloraUI::PelloraMascotView::Play::rest, 96, root);
    mascot->resize(96, 96);
    auto* title = PelloraUI::PelloraLabel::wordMark(theme);
    title->setParent(root);
    title->setTextAlignment(Qt::AlignHCenter);
    auto* line = new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::body,
                                             &YDDesignSystem::ColorTokens::textSecondary);
    line->setParent(root);
    line->setText(QObject::tr("Turn your footage into finished videos."));
    line->setTextAlignment(Qt::AlignHCenter);
    line->setNumberOfLines(0);
    button_ = new PelloraUI::PelloraAppleButton(theme, [this] { signIn(); });
    button_->setParent(root);
    button_->setObjectName(QStringLiteral("welcome.signIn"));
    failure_ = new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::footnote,
                                           &YDDesignSystem::ColorTokens::textSecondary);
    failure_->setParent(root);
    failure_->setTextAlignment(Qt::AlignHCenter);
    failure_->setNumberOfLines(0);
    failure_->setObjectName(QStringLiteral("welcome.failure"));
    root->column = {{mascot, false}, {title, true}, {line, true}, {button_, true}, {failure_, true}};
}

void SignInWelcome::signIn()
{
    if (running_)
        return;
    running_ = true;
    if (button_)
        button_->setLoading(true);
    if (failure_)
        failure_->setText(std::nullopt);
    QPointer<SignInWelcome> self(this);
    auto deps = dependencies_;
    runtime::spawnOnMain([self, deps]() -> runtime::Task<void> {
        std::optional<QString> failure;
        try {
            const auto credential = co_await deps.apple->authorize();
            if (credential) {
                const auto signedIn = co_await deps.account->signIn(*credential);
                deps.onboarding->learn(signedIn.account);
                deps.session->keep(signedIn);
            }
        } catch (const PelloraCore::AppleSignInFailure& refusal) {
            if (refusal.kind() == PelloraCore::AppleSignInFailure::Case::failed)
                failure = QObject::tr("Sign in with Apple didn’t finish. Try again.");
        } catch (...) {
            failure = PelloraCore::message(RUZadedaDUR::APIFailure::from(std::current_exception()));
        }
        if (self)
            self->finish(failure);
    });
}

void SignInWelcome::finish(const std::optional<QString>& failure)
{
    running_ = false;
    if (button_)
        button_->setLoading(false);
    if (failure_)
        failure_->setText(failure);
    if (auto* root = viewIfLoaded())
        static_cast<ui::View*>(root)->setNeedsLayout();
}

} // namespace Pellora

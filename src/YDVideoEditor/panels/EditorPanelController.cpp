/*
 * Shows a column of rows under an optional header and fits the panel's height to them, whether it
 * is hosted as an inspector, a sheet or a dialog. Rows wait on a hidden shelf widget until the
 * view loads, then move into a stack inside a scroll view. Measuring stores the content height,
 * from which a sheet derives its second, taller stop and a dialog its preferred size. Changes to
 * the rows or to text focus lead back to that fit. Closing takes a different path for an inspector
 * than for a presented panel, and the dismissal callback runs at most once.
 */
#include "YDVideoEditor/panels/EditorPanelController.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/Traits.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace YDVideoEditor {

void announceForAccessibility(const QString& text) { ui::postAccessibilityAnnouncement(text); }

namespace {

bool isTextInput(const QWidget* widget)
{
    // The scroll area test catches multi-line editors, since QTextEdit and QPlainTextEdit derive
    // from it; other focused scroll areas count as text input too.
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget);
}

} // namespace

EditorPanelController::EditorPanelController(std::optional<QString> title, std::optional<QString> subtitle,
                                             EditorTheme theme, std::vector<QWidget*> rows)
    : theme_(std::move(theme)), title_(std::move(title)), subtitle_(std::move(subtitle)), rows_(std::move(rows)),
      shelf_(std::make_unique<QWidget>())
{
    // The shelf becomes the rows' parent, so rows that are never shown are still deleted with the
    // panel.
    for (QWidget* row : rows_)
        if (row) {
            row->hide();
            row->setParent(shelf_.get());
        }
}

EditorPanelController::~EditorPanelController()
{
    QObject::disconnect(focusWatch_);
    // The delegate is cleared only while it is still this panel, so one set by somebody else stays
    // in place.
    if (auto* sheet = presentingViewController() ? sheetPresentationController() : nullptr)
        if (sheet->delegate() == this)
            sheet->setDelegate(nullptr);
}

void EditorPanelController::loadView()
{
    auto* root = new ui::LayoutCallbackView();
    root->setBackgroundColor(theme_.colors().surface);
    root->onLayout = [this] { layoutView(); };
    setView(root);
    setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    const ui::TraitCollection traits = root->traitCollection();

    header_ = new ui::View(root);
    titleLabel_ = new ui::Label(title_.value_or(QString()), header_);
    titleLabel_->setFont(theme_.scaledFont(
        ui::TextStyle::headline, [this](double p) { return theme_.uiFont(p, QFont::DemiBold); }, traits));
    titleLabel_->setTextColor(theme_.colors().textPrimary);
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    titleLabel_->setVisible(title_.has_value());
    subtitleLabel_ = new ui::Label(subtitle_.value_or(QString()), header_);
    subtitleLabel_->setFont(theme_.scaledFont(
        ui::TextStyle::footnote, [this](double p) { return theme_.uiFont(p, QFont::Normal); }, traits));
    subtitleLabel_->setTextColor(theme_.colors().textSecondary);
    subtitleLabel_->setNumberOfLines(0);
    subtitleLabel_->setVisible(subtitle_.has_value());
    // Done reaches 6 points above the header, so it sits on the view, not in the header.
    doneButton_ = new EditorButton(root);
    styleDoneButton(false);
    doneButton_->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this] {
        runDone();
    }));
    header_->setVisible(showsHeader);
    doneButton_->setVisible(showsHeader);

    scrollView_ = new ui::ScrollView(root);
    scrollView_->setBounces(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    stack_ = new ui::StackView(scrollView_->contentView());
    stack_->setAxis(ui::StackView::Axis::vertical);
    stack_->setSpacing(rowSpacing());
    // The stack spans the panel and keeps its rows inside the side insets, so a row that
    // scrolls out to the panel's edges can reach them.
    const auto& panel = theme_.appearance.panel;
    stack_->setLayoutMargins(ui::EdgeInsets{.top = 0, .left = panel.insets.left, .bottom = 0, .right = panel.insets.right});
    // A feature shows or hides a row of its own (the loudness choice with its toggle):
    // the stack's height, the scroll extent and a sheet's fit follow.
    stack_->onArrangedVisibilityChange = ui::guarded(this, [this] {
        rowsDidChange();
    });
    // Moves the rows from the shelf into the stack; they were hidden when shelved, so each has to
    // be shown again.
    for (QWidget* row : rows_) {
        stack_->addArrangedSubview(row);
        row->show();
    }

    // The signal covers the whole application, so it is narrowed to text inputs inside this panel.
    // Both ends of the move count: leaving a field changes the typing state as much as entering
    // one.
    focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, root, [this, alive = ui::watch(this)](QWidget* old, QWidget* now) {
        if (!alive || !isViewLoaded())
            return;
        auto inside = [&](QWidget* w) { return w && isTextInput(w) && view()->isAncestorOf(w); };
        if (inside(old) || inside(now))
            typingChanged();
    });
}

// Needs the loaded view, because the button is made there. Loading applies the plain look first,
// and presenting as a dialog replaces it with the cross and the Close label.
void EditorPanelController::styleDoneButton(bool dialog)
{
    EditorButton::Configuration look;
    const EditorIcon icon = dialog ? EditorIcon::close : EditorIcon::done;
    look.image = theme_.image(icon, 14, dialog ? QStringLiteral("xmark") : QStringLiteral("checkmark"),
                              ui::SymbolWeight::bold);
    look.imagePoints = 14;
    look.foreground = theme_.colors().textPrimary;
    look.background = theme_.colors().raisedHigh;
    if (theme_.appearance.radii.pill)
        look.cornerRadius = *theme_.appearance.radii.pill;
    else
        look.capsule = true;
    doneButton_->setConfiguration(look);
    doneButton_->setAccessibilityLabel(dialog ? QStringLiteral("Close") : QStringLiteral("Done"));
}

// Reads the header's current frame, so the header must be laid out for the present width before
// this is called. Without a header the rows start 16 points down.
double EditorPanelController::topPart() const
{
    if (!showsHeader)
        return 16;
    return ui::frame(header_).bottom() + theme_.appearance.panel.headerGap;
}

void EditorPanelController::layoutView()
{
    QWidget* root = view();
    const auto& panel = theme_.appearance.panel;
    const double width = root->width();
    header_->setVisible(showsHeader);
    // Header: labels on the leading side, Done 44 × 44 at the trailing side.
    const double headerLeft = panel.insets.left, headerRight = width - panel.doneInset;
    const double doneLeft = headerRight - 44;
    // Keeps 12 points between the labels and Done; a very narrow panel gives the labels no width
    // instead of a negative one.
    const double labelsWidth = std::max(0.0, doneLeft - 12 - headerLeft);
    double labelsHeight = 0;
    if (titleLabel_->isVisible())
        labelsHeight += titleLabel_->sizeThatFits(QSizeF(labelsWidth, 1e6)).height();
    const double subtitleHeight =
        subtitleLabel_->isVisible() ? subtitleLabel_->sizeThatFits(QSizeF(labelsWidth, 1e6)).height() : 0;
    if (subtitleLabel_->isVisible())
        labelsHeight += (titleLabel_->isVisible() ? 2 : 0) + subtitleHeight;
    // A 22 point title with an 18 point subtitle makes 22 + 2 + 18 = 42; a 22 point title alone is
    // raised to the minimum of 32.
    const double headerHeight = std::max(32.0, labelsHeight);
    ui::setFrame(header_, QRectF(headerLeft, panel.insets.top, std::max(0.0, headerRight - headerLeft), headerHeight));
    double y = 0;
    if (titleLabel_->isVisible()) {
        const double h = titleLabel_->sizeThatFits(QSizeF(labelsWidth, 1e6)).height();
        ui::setFrame(titleLabel_, QRectF(0, 0, labelsWidth, h));
        y = h + 2;
    }
    if (subtitleLabel_->isVisible())
        ui::setFrame(subtitleLabel_, QRectF(0, y, labelsWidth, subtitleHeight));
    // Done sits 6 points above the header's top edge.
    doneButton_->setVisible(showsHeader);
    ui::setFrame(doneButton_, QRectF(doneLeft, panel.insets.top - 6, 44, 44));
    // The button overlaps the header and reaches 38 points below the top inset, 6 past a header of
    // minimum height, so it has to lie above its siblings to stay visible and clickable.
    doneButton_->raise();

    const double top = topPart();
    ui::setFrame(scrollView_, QRectF(0, top, width, std::max(0.0, root->height() - top)));
    const double stackHeight = ui::fittingSize(stack_, width).height();
    ui::setFrame(stack_, QRectF(0, 0, width, stackHeight));
    // The bottom inset belongs to the scroll extent and not to the stack, so the last row can
    // scroll clear of the panel's edge.
    scrollView_->setContentSize(QSizeF(width, stackHeight + panel.insets.bottom));
    if (onLayout)
        onLayout();
}

// Before the view loads, the title is just stored and loading picks it up. No title hides the
// label, and the next layout gives its space back.
void EditorPanelController::setPanelTitle(std::optional<QString> title)
{
    title_ = std::move(title);
    if (titleLabel_) {
        titleLabel_->setText(title_.value_or(QString()));
        titleLabel_->setVisible(title_.has_value());
        static_cast<ui::View*>(view())->setNeedsLayout();
    }
}

void EditorPanelController::setSubtitle(std::optional<QString> subtitle)
{
    subtitle_ = std::move(subtitle);
    if (subtitleLabel_) {
        subtitleLabel_->setText(subtitle_.value_or(QString()));
        subtitleLabel_->setVisible(subtitle_.has_value());
        static_cast<ui::View*>(view())->setNeedsLayout();
    }
}

// Replaces the rows at any time: before loading they go to the shelf, afterwards into the stack,
// followed by a new fit if the panel is presented and was measured before.
void EditorPanelController::setRows(std::vector<QWidget*> rows)
{
    rows_ = std::move(rows);
    if (!isViewLoaded()) {
        for (QWidget* row : rows_)
            if (row) {
                row->hide();
                row->setParent(shelf_.get());
            }
        return;
    }
    // Rows taken out wait on the shelf: an owner may show them again.
    for (QWidget* row : std::vector<QWidget*>(stack_->arrangedSubviews())) {
        stack_->removeArrangedSubview(row);
        row->hide();
        row->setParent(shelf_.get());
    }
    for (QWidget* row : rows_) {
        stack_->addArrangedSubview(row);
        row->show();
    }
    static_cast<ui::View*>(view())->setNeedsLayout();
    if (!measuredWidth || hosting.kind == Hosting::Kind::inspector || !isPresented())
        return;
    if (hosting.kind == Hosting::Kind::dialog) {
        setPreferredContentSize(QSizeF(dialogWidth, fittedHeight(dialogWidth)));
        return;
    }
    // The returned height is not needed here; the call updates the stored content height that the
    // detents are compared against.
    fittedHeight(*measuredWidth);
    refreshDetents();
}

// Relayout is requested at once, but the fit is queued and the pending flag absorbs repeats: five
// rows toggled in one run cause one fit.
void EditorPanelController::rowsDidChange()
{
    static_cast<ui::View*>(view())->setNeedsLayout();
    if (!measuredWidth || hosting.kind == Hosting::Kind::inspector || !isPresented() || refitPending_)
        return;
    // Rows show and hide in runs (a whole rebuilt panel's): fit once after them.
    refitPending_ = true;
    QMetaObject::invokeMethod(
        view(),
        ui::guarded(this, [this] {
            // Cleared before fitting, so a visibility change made during the fit can queue
            // another. The conditions are tested again because the panel may have been dismissed
            // while the call waited.
            refitPending_ = false;
            if (!measuredWidth || !isPresented())
                return;
            if (hosting.kind == Hosting::Kind::dialog) {
                setPreferredContentSize(QSizeF(dialogWidth, fittedHeight(dialogWidth)));
                return;
            }
            if (hosting.kind == Hosting::Kind::sheet) {
                fittedHeight(*measuredWidth);
                refreshDetents();
            }
        }),
        Qt::QueuedConnection);
}

// Measures by really laying the panel out at the given width and a trial height of 1000, then puts
// the old geometry and scroll position back. It also records the measured width and content
// height, which later refits depend on.
double EditorPanelController::fittedHeight(double width)
{
    QWidget* root = view();
    const QRect remembered = root->geometry();
    const double offset = scrollView_->contentOffset().y();
    root->setGeometry(0, 0, int(width), 1000);
    static_cast<ui::View*>(root)->layoutIfNeeded();
    // Places the header for the trial width first, since the top part added below is read from its
    // frame.
    layoutView();
    const auto& panel = theme_.appearance.panel;
    const double stackHeight = ui::fittingSize(stack_, width).height();
    measuredWidth = width;
    contentHeight = stackHeight + topPart() + panel.insets.bottom;
    // A view that had no size yet has nothing to restore and keeps the trial geometry.
    if (remembered.width() > 0 && remembered.height() > 0) {
        root->setGeometry(remembered);
        layoutView();
        const double low = -scrollView_->adjustedContentInset().top;
        const double high = std::max(low, scrollView_->contentSize().height() + scrollView_->adjustedContentInset().bottom
                                              - scrollView_->height());
        // The rows may have become shorter, so the old offset is clamped: with no insets, content
        // of 900 in a view of 400 allows at most 500, and an offset of 700 becomes 500.
        scrollView_->setContentOffset(QPointF(0, std::clamp(offset, low, high)), false);
    }
    return contentHeight;
}

// Leaves the position alone while the user is scrolling, and also when the row is already fully in
// view.
void EditorPanelController::scrollToReveal(QWidget* row)
{
    if (!isViewLoaded() || !row || scrollView_->isTracking() || scrollView_->isDragging() || scrollView_->isDecelerating()
        || !scrollView_->isAncestorOf(row))
        return;
    layoutView();
    // This rectangle is relative to the scroll view, so the content offset is added below to get a
    // position within the content.
    const QRectF rowRect(row->mapTo(scrollView_, QPoint(0, 0)), QSizeF(row->size()));
    const QRectF visible = QRectF(0, 0, scrollView_->width(), scrollView_->height());
    if (rowRect.top() >= visible.top() && rowRect.bottom() <= visible.bottom())
        return;
    const double rowMid = rowRect.center().y() + scrollView_->contentOffset().y();
    const double low = -scrollView_->adjustedContentInset().top;
    const double high = std::max(low, scrollView_->contentSize().height() + scrollView_->adjustedContentInset().bottom
                                          - scrollView_->height());
    // Centres the row within the scroll limits. With a view of 400, content of 900 and no insets,
    // a row centred at 600 gives 400, while one centred at 100 gives -100 and is held at 0.
    const double target = std::clamp(rowMid - scrollView_->height() / 2, low, high);
    scrollView_->setContentOffset(QPointF(0, target), view()->window() && !ui::isReduceMotionEnabled());
}

bool EditorPanelController::isTyping() const
{
    QWidget* focus = QApplication::focusWidget();
    return isViewLoaded() && focus && isTextInput(focus) && viewIfLoaded()->isAncestorOf(focus) && focus->hasFocus();
}

// Offers a taller stop when the content does not fit: a sheet of 300 with content of 500 gives
// 500, and with content of 250 gives none. While a text input in the panel has focus there is none
// either.
std::optional<double> EditorPanelController::expectedDragUp() const
{
    if (sheetHeight < contentHeight && !isTyping())
        return contentHeight;
    return std::nullopt;
}

void EditorPanelController::applyDetents(ui::SheetPresentationController* sheet)
{
    // Remembers the heights being applied: the drag-up detent reads its value from here, and the
    // refresh compares against both to skip needless updates.
    resolvedSheetHeight = sheetHeight;
    resolvedDragUpHeight = expectedDragUp();
    sheet->setLargestUndimmedDetentIdentifier(resolvedDragUpHeight ? dragUpDetent : baseDetent);
    sheet->setPrefersScrollingExpandsWhenScrolledToEdge(resolvedDragUpHeight.has_value());
}

// The taller stop comes from the content height as last measured, so the panel should be measured
// before this call. The base detent reads the sheet height each time it is resolved.
void EditorPanelController::presentAsSheet(ui::ViewController* presenter, double height)
{
    sheetHeight = height;
    auto* sheet = ui::SheetPresentationController::configurePageSheet(
        this,
        {ui::SheetPresentationController::Detent::custom(
             baseDetent,
             [this, alive = ui::watch(this)](const ui::SheetPresentationController::DetentResolutionContext&) -> std::optional<double> {
                 if (!alive)
                     return std::nullopt;
                 return sheetHeight;
             }),
         ui::SheetPresentationController::Detent::custom(
             dragUpDetent,
             [this, alive = ui::watch(this)](const ui::SheetPresentationController::DetentResolutionContext& context) -> std::optional<double> {
                 if (!alive || !resolvedDragUpHeight)
                     return std::nullopt;
                 // Content of 900 with a maximum of 700 stops at 700, and the remainder is reached
                 // by scrolling.
                 return std::min(*resolvedDragUpHeight, context.maximumDetentValue);
             })});
    applyDetents(sheet);
    presenter->present(this, !ui::isReduceMotionEnabled());
}

void EditorPanelController::presentAsDialog(ui::ViewController* presenter)
{
    hosting = Hosting::dialog();
    ui::SheetPresentationController::configureFormSheet(this);
    // Forces the view to load, because both the button style and the measurement below use widgets
    // created there.
    view();
    styleDoneButton(true);
    setPreferredContentSize(QSizeF(dialogWidth, fittedHeight(dialogWidth)));
    presenter->present(this, !ui::isReduceMotionEnabled());
}

void EditorPanelController::refreshDetents()
{
    const std::optional<double> dragUp = expectedDragUp();
    if (resolvedSheetHeight == sheetHeight && resolvedDragUpHeight == dragUp)
        return;
    if (hosting.kind != Hosting::Kind::sheet || !isPresented())
        return;
    auto* sheet = sheetPresentationController();
    // The new heights are stored before the detents are invalidated, so that resolving them again
    // reads the new values.
    sheet->animateChanges(ui::guarded(this, [this, sheet] {
        applyDetents(sheet);
        sheet->invalidateDetents();
    }));
}

void EditorPanelController::typingChanged()
{
    if (hosting.kind == Hosting::Kind::sheet && isPresented())
        refreshDetents();
}

// An inspector is not presented, so it closes through its host's callback, unless it has presented
// something itself; then the ordinary dismissal runs.
void EditorPanelController::runDone()
{
    if (hosting.kind == Hosting::Kind::inspector && !presentedViewController()) {
        if (auto close = hosting.close)
            close();
        return;
    }
    ui::ViewController::dismiss(true);
}

void EditorPanelController::dismiss(bool animated, std::function<void()> completion)
{
    if (hosting.kind == Hosting::Kind::inspector && !presentedViewController()) {
        // The callback is copied before the call, so it stays valid even if closing replaces or
        // destroys the hosting that held it.
        if (auto close = hosting.close)
            close();
        if (completion)
            completion();
        return;
    }
    ui::ViewController::dismiss(animated, std::move(completion));
}

void EditorPanelController::runDismissOnce()
{
    // The callback is taken out before it runs. The sheet's delegate call and the view's
    // disappearance can both arrive for one dismissal, and the second finds nothing to run.
    if (auto action = std::exchange(onDismiss, nullptr))
        action();
}

void EditorPanelController::presentationControllerDidDismiss() { runDismissOnce(); }

void EditorPanelController::viewDidAppear(bool)
{
    if (hosting.isPresentedKind() && isPresented())
        sheetPresentationController()->setDelegate(this);
    // Taken out in the same way, so it runs for the first appearance and not again when the panel
    // reappears, unless it is set anew.
    if (auto action = std::exchange(onAppear, nullptr))
        action();
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, titleLabel_);
}

void EditorPanelController::viewDidDisappear(bool)
{
    // A view also disappears when something else covers it, so the callback waits for a sign that
    // the panel is really leaving.
    if (isBeingDismissed() || isMovingFromParent() || (hosting.isPresentedKind() && !isPresented()))
        runDismissOnce();
}

// Installs a refresh that builds a whole new panel and adopts its rows, which keeps this panel and
// its presentation in place. A builder returning null means there is nothing left to show, and the
// panel closes. The builder hands over ownership of the panel it returns.
void EditorPanelController::rebuildOrDismiss(std::function<EditorPanelController*()> builder)
{
    refresh = [this, alive = ui::watch(this), builder = std::move(builder)] {
        if (!alive)
            return;
        EditorPanelController* fresh = builder ? builder() : nullptr;
        if (!fresh) {
            runDone();
            return;
        }
        std::vector<QWidget*> rows = fresh->rows();
        // The fresh panel's rows move over; the panel itself is dropped.
        fresh->rows_.clear();
        if (fresh->isViewLoaded())
            for (QWidget* row : rows)
                fresh->stack_->removeArrangedSubview(row);
        // Deleting a QWidget deletes its children, so the rows must be detached from the fresh
        // panel's shelf or stack before it is dropped.
        for (QWidget* row : rows)
            row->setParent(nullptr);
        delete fresh;
        if (alive)
            setRows(std::move(rows));
    };
}

} // namespace YDVideoEditor

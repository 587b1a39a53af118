#include "YDScripts/saved/SavedScriptsViewController.h"

#include "YDScripts/ScriptsWords.h"
#include "YDScripts/saved/SavedScriptCell.h"
#include "YDScripts/saved/SavedScriptsLabelCell.h"
#include "YDScripts/views/ScreenBar.h"
#include "YDScripts/views/ScriptsLayout.h"
#include "YDScripts/views/ScriptsScreenView.h"
#include "YDScripts/views/SheetPresentation.h"
#include "platform/ui/collections/CollectionView.h"

namespace YDScripts {

namespace {

const QString noticeSection = QStringLiteral("notice");
const QString noticeItem = QStringLiteral("notice");
constexpr double rowSpacing = 8;
constexpr double headerEstimate = 32;

QString sectionId(int index) { return QStringLiteral("set.%1").arg(index); }

QString itemId(int section, const ScriptSummary& script)
{
    return QStringLiteral("%1/%2").arg(section).arg(script.id.toString(QUuid::WithoutBraces).toLower());
}

} // namespace

SavedScriptsViewController::SavedScriptsViewController(std::shared_ptr<SavedScriptsViewModel> viewModel,
                                                       ScriptsStyle style)
    : viewModel(std::move(viewModel)), style(std::move(style)), table_(new ui::CollectionView), tableGuard_(table_)
{
    navigationItem().title = ScriptsWords::savedScripts();
    // Closed as the deck is: "Done" at the leading edge, the way a swipe or Escape goes.
    navigationItem().leftBarButtonItem = makeBarItem(ScriptsWords::done(), ui::BarButtonItem::Style::plain,
                                                     QStringLiteral("scripts.saved.close"), [this] { dismissAsUser(this); });
}

SavedScriptsViewController::~SavedScriptsViewController()
{
    if (tableGuard_)
        tableGuard_->setDelegate(nullptr);
}

void SavedScriptsViewController::loadView() { setView(new ScriptsScreenView(style)); }

void SavedScriptsViewController::viewDidLoad()
{
    auto* root = static_cast<ScriptsScreenView*>(view());
    table_->setBackgroundColor(style.colors.background);
    table_->setAccessibilityIdentifier(QStringLiteral("scripts.saved"));
    table_->registerCell(QStringLiteral("script"),
                         {[style = style] { return new SavedScriptCell(style); },
                          [this](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString&) {
                              if (const std::optional<ScriptSummary> shown = script(path))
                                  static_cast<SavedScriptCell&>(cell).show(
                                      *shown, shown_ && shown->id == shown_->usedScriptId());
                          }});
    table_->registerCell(QStringLiteral("notice"),
                         {[style = style] { return new SavedScriptsLabelCell(style, SavedScriptsLabelCell::Kind::notice); },
                          [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                              static_cast<SavedScriptsLabelCell&>(cell).setText(
                                  shown_ && shown_->notice ? ScriptsWords::failure(*shown_->notice) : QString());
                          }});
    table_->setReuseIdentifierProvider([](const ui::IndexPath&, const QString& item) {
        return item == noticeItem ? QStringLiteral("notice") : QStringLiteral("script");
    });
    table_->registerHeader(
        {[style = style] { return new SavedScriptsLabelCell(style, SavedScriptsLabelCell::Kind::header); },
         [this](ui::CollectionViewCell& cell, const ui::IndexPath& path, const QString&) {
             auto& header = static_cast<SavedScriptsLabelCell&>(cell);
             // The date starts where its cards do: the section's side inset.
             header.setSideInset(ui::CollectionLayout::list(rowSpacing).contentInsets.left);
             if (shown_ && path.section >= 0 && path.section < int(shown_->sets.size()))
                 header.setText(ScriptsWords::setDate(shown_->sets[std::size_t(path.section)].createdAt));
         }});
    table_->setDelegate(this);
    table_->bind(table_->selections(), [this](const ui::IndexPath& path) {
        if (const std::optional<ScriptSummary> chosen = script(path))
            viewModel->open(*chosen);
    });
    pinEdges(table_, root);
    bind(viewModel->statePublisher().receiveOnMain().removeDuplicates(),
         [this](const SavedScriptsViewModel::State& state) { render(state); });
}

std::optional<ScriptSummary> SavedScriptsViewController::script(const ui::IndexPath& path) const
{
    if (!shown_ || path.section < 0 || path.section >= int(shown_->sets.size()) || path.item < 0)
        return std::nullopt;
    const std::vector<ScriptSummary> rows = SavedScriptsViewModel::readyScripts(shown_->sets[std::size_t(path.section)]);
    if (path.item >= int(rows.size()))
        return std::nullopt;
    return rows[std::size_t(path.item)];
}

void SavedScriptsViewController::render(const SavedScriptsViewModel::State& state)
{
    shown_ = state;
    // A failed page waits for the creator to scroll to the end again.
    waitsForScroll_ = state.notice.has_value();
    if (state.notice)
        scrolledOut_ = false;
    ui::CollectionSnapshot snapshot;
    std::vector<QString> reconfigured;
    ui::CollectionLayout layout = ui::CollectionLayout::list(rowSpacing);
    layout.headerEstimatedHeight = headerEstimate;
    for (std::size_t index = 0; index < state.sets.size(); ++index) {
        // Ids of sets may repeat within a page: sections and rows are named by position.
        snapshot.appendSection(sectionId(int(index)), layout);
        std::vector<QString> items;
        for (const ScriptSummary& row : SavedScriptsViewModel::readyScripts(state.sets[index]))
            items.push_back(itemId(int(index), row));
        snapshot.appendItems(items);
        reconfigured.insert(reconfigured.end(), items.begin(), items.end());
    }
    if (state.notice) {
        snapshot.appendSection(noticeSection, ui::CollectionLayout::list(0));
        snapshot.appendItems({noticeItem});
        reconfigured.push_back(noticeItem);
    }
    // Every row is drawn anew: the used mark may have moved to another.
    snapshot.reconfigureItems(reconfigured);
    // Offsets moved by the new snapshot are not the creator's scrolling.
    rendering_ = true;
    table_->apply(snapshot, false);
    table_->layoutCellsNow();
    rendering_ = false;
    checkLastSection(false);
}

void SavedScriptsViewController::scrollViewDidScroll(ui::ScrollView* scrollView)
{
    // The creator's dragging, the wheel or the glide after them; not a new layout.
    const bool byCreator = scrollView->isDragging() || scrollView->isDecelerating() || scrollView->isTracking();
    if (!rendering_)
        checkLastSection(byCreator);
}

void SavedScriptsViewController::checkLastSection(bool scrolled)
{
    if (!shown_ || shown_->sets.empty())
        return;
    const int last = int(shown_->sets.size()) - 1;
    // Judged on the layout, not on which cells happen to exist at this moment.
    const QRectF visible(table_->contentOffset(), QSizeF(table_->size()));
    const int rows = int(SavedScriptsViewModel::readyScripts(shown_->sets.back()).size());
    bool showing = false;
    for (int row = 0; row < rows && !showing; ++row)
        showing = table_->layoutFrame({last, row}).intersects(visible);
    if (!showing) {
        // Only the creator's scrolling takes the last set out of view.
        if (scrolled) {
            waitsForScroll_ = false;
            scrolledOut_ = true;
        }
        return;
    }
    // The drawn state may trail the model's: a page that has just failed waits too.
    if (viewModel->state().notice && !scrolledOut_)
        return;
    if (!waitsForScroll_)
        viewModel->loadMore();
}

} // namespace YDScripts

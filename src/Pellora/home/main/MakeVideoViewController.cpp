/*
 * Control runs in a loop: taps and picker answers go to the view model, and its states come back
 * to render, which sets every control, the grid and the status view from that one value. The
 * screen keeps no selection of its own. Notices travel on a separate stream and end as toasts. Two
 * things bypass the loop: a single tile can be drawn again through redraw, and the file dialog's
 * answer is turned into picked videos here before the model sees it.
 */
#include "Pellora/home/main/MakeVideoViewController.h"

#include "Pellora/common/AutoEditButtonWords.h"
#include "Pellora/common/FixedSizeView.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/tiles/PelloraClipCell.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/photos/VideoFolder.h"
#include "platform/photos/VideoPicker.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/parts/StackView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Pellora {

using PelloraUI::PelloraButton;
using PelloraUI::PelloraSymbol;
using Making = MakeVideoViewModel::Making;
using Source = MakeVideoViewModel::Source;

namespace {

QString makeWords(const char* text) { return QCoreApplication::translate("MakeVideoViewController", text); }

constexpr double sheetSideInset = 16;

} // namespace

// Members initialise in the order they are declared, so theme_ must stay declared before status_,
// toaster_ and sources_, which read it; the parameter has already been moved from by then.
MakeVideoViewController::MakeVideoViewController(std::shared_ptr<MakeVideoViewModel> viewModel,
                                                 YDDesignSystem::ComponentTheme theme,
                                                 std::shared_ptr<PosterStoreProtocol> posters)
    : photosFolder(photos::VideoFolder::standardRoot()), viewModel_(std::move(viewModel)), theme_(std::move(theme)),
      posters_(std::move(posters)), status_(new PelloraUI::PelloraStateView(theme_)),
      toaster_(std::make_unique<PelloraUI::PelloraToaster>(theme_)),
      sources_(new PelloraUI::PelloraSegmentedControl(theme_, {makeWords("Camera roll"), makeWords("Your footage")}, 0))
{
    navigationItem().title = makeWords("New Video");
    // This button exists before the view loads. It holds the model weakly, so a tap after the
    // model has gone does nothing.
    cancelButton_ = new PelloraButton(theme_, makeWords("Cancel"), std::nullopt, PelloraButton::Treatment::text,
                                      PelloraButton::Size::small, [model = std::weak_ptr<MakeVideoViewModel>(viewModel_)] {
                                          if (auto held = model.lock())
                                              held->cancel();
                                      });
    cancelButton_->setAccessibilityIdentifier(QStringLiteral("makeVideo.cancel"));
    // The bar would stretch a kit button across its row: the box keeps its own width.
    const QSizeF cancelSize = cancelButton_->sizeThatFits(QSizeF(200, 44));
    // The box is as wide as the title needs, up to 120: a fitted width of 84 stays 84, while a
    // long translation measuring 150 is held to 120.
    navigationItem().leftBarButtonItem =
        PelloraUI::PelloraBarItem::custom(new FixedSizeView(cancelButton_, QSizeF(std::min(cancelSize.width(), 120.0), 36)));
}

// status_ and sources_ are created in the constructor without a parent and get one only in
// viewDidLoad, after which the root deletes them. The QPointers turn null when that happens, so
// nothing is deleted twice; without this loop a screen that never loaded its view would leak both.
MakeVideoViewController::~MakeVideoViewController()
{
    // Before the view loads these are ours.
    for (QWidget* owned : {static_cast<QWidget*>(status_.data()), static_cast<QWidget*>(sources_.data())})
        if (owned && !owned->parent())
            delete owned;
}

void MakeVideoViewController::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView;
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));

    sources_->setParent(root);
    sources_->setAccessibilityLabel(makeWords("Where the takes come from"));
    sources_->setAccessibilityIdentifier(QStringLiteral("makeVideo.sources"));
    // Segment 0 is the camera roll and 1 the footage, following the titles' order in the
    // constructor. render maps the source back the same way, so the two places and the title list
    // must change together.
    sources_->addAction(ui::ControlEvent::valueChanged, ui::guarded(this, [this] {
        viewModel_->setSource(sources_->selectedIndex() == 0 ? Source::cameraRoll : Source::footage);
    }));
    recordButton_ = new PelloraUI::PelloraIconButton(theme_, PelloraUI::PelloraIconButton::Style::round, PelloraSymbol::record,
                                                     makeWords("Film New Takes"), ui::guarded(this, [this] {
                                                         viewModel_->filmNewTakes();
                                                     }));
    recordButton_->setAccessibilityIdentifier(QStringLiteral("makeVideo.record"));
    recordButton_->setParent(root);

    // The Photos stand-in: the Videos folder's picker, opened from here.
    auto* photos = new ui::View(root);
    photos_ = photos;
    photosButton_ = new PelloraButton(theme_, makeWords("Choose videos…"), PelloraSymbol::photos,
                                      PelloraButton::Treatment::secondary, PelloraButton::Size::regular, ui::guarded(this, [this] {
                                          choosePhotos();
                                      }));
    photosButton_->setAccessibilityIdentifier(QStringLiteral("makeVideo.choosePhotos"));
    photosButton_->setParent(photos);

    collection_ = new ui::CollectionView(root);
    collection_->setAccessibilityIdentifier(QStringLiteral("makeVideo.footage"));
    collection_->hide();
    // This object is also the collection's delegate, so it has to live as long as the collection
    // may call it. It may ask freely: showMore reads on only when the current state has more.
    nextPages_ = std::make_unique<NextPageAsking>(collection_, [this] { viewModel_->showMore(); });
    collection_->setDelegate(nextPages_.get());
    status_->setParent(root);
    // The first callback opens the preview at a clip; the second draws that clip's cell again
    // without rebuilding the grid.
    tiles_ = std::make_unique<ClipGridTiles>(
        posters_,
        ui::guarded(this, [this](QString clipId) {
            viewModel_->preview(clipId);
        }),
        ui::guarded(this, [this](const QString& clipId) {
            redraw(clipId);
        }));
    // Items are clip ids, and the tile to draw is looked up in tiles_ by that id; an id without a
    // tile leaves the cell as it was. The static_cast holds because the factory for "clip" makes
    // nothing but PelloraClipCell.
    collection_->registerCell(QStringLiteral("clip"),
                              {[] { return new PelloraUI::PelloraClipCell; },
                               ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& item) {
                                   if (auto tile = tiles_->configure(item))
                                       static_cast<PelloraUI::PelloraClipCell&>(cell).configure(*tile, theme_);
                               })});
    bind(collection_->selections(), [this](const ui::IndexPath& path) {
        tileTapped(path);
    });

    nextButton_ = new PelloraButton(theme_, makeWords("Auto Edit"), PelloraSymbol::autoEdit, PelloraButton::Treatment::record,
                                    PelloraButton::Size::regular, ui::guarded(this, [this] {
                                        viewModel_->autoEdit();
                                    }));
    nextButton_->setAccessibilityIdentifier(QStringLiteral("makeVideo.next"));
    editorButton_ = new PelloraButton(theme_, makeWords("Open in Editor"), std::nullopt, PelloraButton::Treatment::secondary,
                                      PelloraButton::Size::regular, ui::guarded(this, [this] {
                                          viewModel_->openInEditor();
                                      }));
    editorButton_->setAccessibilityIdentifier(QStringLiteral("makeVideo.openInEditor"));
    auto* buttons = new ui::StackView(root);
    buttons->setAxis(ui::StackView::Axis::vertical);
    buttons->setSpacing(YDDesignSystem::spacing().half);
    buttons->addArrangedSubview(nextButton_);
    buttons->addArrangedSubview(editorButton_);
    bottomFade_ = new PelloraUI::PelloraBottomFade(theme_);

    // Frames are worked out from the top down, then from the bottom up. If the width is 390, the
    // record button 44 wide and the half spacing 8, the sources get 390 - 32 - 44 - 8 = 306,
    // ending at 322, and the record button starts at 330. The max with 0 keeps a very narrow or
    // low root from giving negative sizes.
    root->onLayout = ui::guarded(this, [this, root, photos, buttons] {
        const double width = root->width();
        const double half = YDDesignSystem::spacing().half;
        const QSizeF record = QSizeF(recordButton_->sizeHint());
        const double rowHeight = std::max(record.height(), ui::fittingSize(sources_, width).height());
        const double sourcesWidth = std::max(0.0, width - 2 * sheetSideInset - record.width() - half);
        ui::setFrame(sources_, QRectF(sheetSideInset, half, sourcesWidth, rowHeight));
        ui::setFrame(recordButton_, QRectF(width - sheetSideInset - record.width(), half + (rowHeight - record.height()) / 2,
                                                 record.width(), record.height()));
        const double contentTop = half + rowHeight + half;
        const QRectF content(0, contentTop, width, std::max(0.0, root->height() - contentTop));
        // The picker area, the grid and the status view share one rectangle; render decides which
        // of them is visible.
        ui::setFrame(photos, content);
        ui::setFrame(collection_, content);
        ui::setFrame(status_, content);
        const double buttonsWidth = std::max(0.0, width - 2 * sheetSideInset);
        const double buttonsHeight = ui::fittingSize(buttons, buttonsWidth).height();
        ui::setFrame(buttons, QRectF(sheetSideInset, root->height() - half - buttonsHeight, buttonsWidth, buttonsHeight));
        // The order matters: the buttons need their frame before the fade is attached to them, and
        // the covered height is read only after that, because the picker button and the grid's
        // inset both depend on it.
        bottomFade_->attach(root, buttons);
        const double covered = bottomFade_->coveredHeight();
        // The picker's button sits in the middle of what the buttons leave free.
        const double photosHeight = std::max(0.0, content.height() - covered);
        const QSizeF choose = QSizeF(photosButton_->sizeHint());
        ui::setFrame(photosButton_, QRectF((width - choose.width()) / 2, (photosHeight - choose.height()) / 2,
                                                 choose.width(), choose.height()));
        auto inset = collection_->contentInset();
        // The inset lets the last row scroll clear of the buttons. It is set only on a change, so
        // a layout pass with the same covered height leaves the grid alone.
        if (inset.bottom != covered) {
            inset.bottom = covered;
            collection_->setContentInset(inset);
        }
    });
    setView(root);

    // Bound last, because render uses the buttons, tiles_ and nextPages_ and would meet null
    // pointers if a state arrived earlier. Equal states in a row are dropped before they cost a
    // redraw.
    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(), [this](const MakeVideoViewModel::State& state) {
        render(state);
    });
    // Duplicates are not removed here: each refused pick sends the same limit text, and each
    // should show its toast.
    bind(viewModel_->notices().receiveOnMain(), [this](const QString& text) {
        showNotice(text);
    });
}

void MakeVideoViewController::render(const MakeVideoViewModel::State& state)
{
    drawn_ = state;
    sources_->setSelectedIndex(state.source == Source::cameraRoll ? 0 : 1);
    photos_->setVisible(state.source == Source::cameraRoll);
    collection_->setVisible(state.source == Source::footage);

    // The count can pass the limit because the picker's choice is capped on its own, without
    // regard to library picks. With a limit of 50, 10 library takes followed by 45 chosen files
    // give 55: the button then shows the limit text and canMake is false until some are taken out.
    if (state.count > MakeVideoViewModel::limit)
        nextButton_->setTitle(MakeVideoViewModel::limitText());
    else if (state.count < 1)
        nextButton_->setTitle(makeWords("Auto Edit"));
    else
        nextButton_->setTitle(AutoEditWords::buttonTitle(state.count));
    // making is an optional that names the action under way, so only the button that began it
    // shows progress; while filming is being prepared neither does.
    nextButton_->setLoading(state.making == Making::autoEdit);
    editorButton_->setLoading(state.making == Making::editor);

    // An empty making means idle. Filming needs only that, since it starts from no takes, while
    // the two bottom buttons also need a count from 1 to the limit.
    const bool idle = !state.making;
    const bool canMake = idle && state.count >= 1 && state.count <= MakeVideoViewModel::limit;
    nextButton_->setEnabled(canMake);
    editorButton_->setEnabled(canMake);
    recordButton_->setEnabled(idle);
    photosButton_->setEnabled(idle);
    cancelButton_->setEnabled(idle);
    // The navigation controller around this screen is what is presented, so the flag goes there.
    // It keeps a swipe from dismissing the sheet while picks would be lost or a video is being
    // made.
    if (auto* sheet = parentViewController())
        sheet->setModalInPresentation(state.count > 0 || state.making);

    // tiles_ must take the new tiles before the snapshot is applied, since the cells drawn for it
    // read from tiles_. The ids it returns are those whose contents changed; the snapshot compares
    // items by id alone, so they have to be named for their cells to be drawn again.
    const auto changed = tiles_->update(state.tiles);
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(QStringLiteral("footage"), PelloraUI::PelloraListLayout::posterGridSection());
    std::vector<QString> ids;
    for (const auto& tile : state.tiles)
        ids.push_back(tile.id);
    snapshot.appendItems(ids);
    snapshot.reconfigureItems(changed);
    QWidget* view = collection_;
    // Changes animate only while the grid is on a window and visible; otherwise they are applied
    // at once.
    collection_->apply(snapshot, view->window() && view->isVisible());
    drawStatus(state);
    // Told after the snapshot is applied, and told false while the camera roll is shown, so a
    // hidden grid asks for no pages.
    nextPages_->drawn(state.source == Source::footage && state.hasMore);
}

// Tiles take precedence over the phase: if a later page fails while earlier takes are on screen,
// the grid stays and no status covers it. The camera roll has no status at all.
void MakeVideoViewController::drawStatus(const MakeVideoViewModel::State& state)
{
    if (!state.tiles.empty() || state.source != Source::footage) {
        status_->hide();
        return;
    }
    switch (state.phase.kind) {
    case PelloraCore::ClipPages::Phase::Kind::loading:
        status_->setState(PelloraUI::PelloraStateView::State::loading(makeWords("Reading your footage…")));
        break;
    // Loaded without tiles means that no take is ready to use, since the model leaves out those in
    // other states.
    case PelloraCore::ClipPages::Phase::Kind::loaded:
        status_->setState(PelloraUI::PelloraStateView::State::empty(
            PelloraSymbol::allFootage, makeWords("No footage yet"),
            makeWords("Takes you film or import show here, to use in any video. Start with your camera roll."),
            PelloraUI::PelloraAction{makeWords("Open Camera Roll"), ui::guarded(this, [this] {
                                         viewModel_->setSource(Source::cameraRoll);
                                     })}));
        break;
    // The retry calls readFootage directly, because setSource would ignore a source that is
    // already selected.
    case PelloraCore::ClipPages::Phase::Kind::failed:
        status_->setState(PelloraUI::PelloraStateView::State::failed(makeWords("Couldn’t read your footage"),
                                                                      state.phase.message,
                                                                      PelloraUI::PelloraAction{makeWords("Try Again"), ui::guarded(this, [this] {
                                                                                                   viewModel_->readFootage();
                                                                                               })}));
        break;
    }
    status_->show();
    status_->raise();
}

// togglePick returns true only when the selection changed, so a refused tap gives no haptic. play
// is optional and may be empty.
void MakeVideoViewController::tileTapped(const ui::IndexPath& path)
{
    if (viewModel_->togglePick(collection_->itemIdentifier(path)) && viewModel_->dependencies().play)
        viewModel_->dependencies().play(PelloraUI::PelloraHaptic::pick);
}

// The request may come after the clip has left the grid, hence the check; reconfiguring an item
// that the snapshot lacks would be invalid.
void MakeVideoViewController::redraw(const QString& clipId)
{
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    if (!snapshot.contains(clipId))
        return;
    snapshot.reconfigureItems({clipId});
    collection_->apply(snapshot, false);
}

void MakeVideoViewController::showNotice(const QString& text)
{
    // Over the take preview while one shows, else over the sheet.
    ui::ViewController* sheet = parentViewController() ? parentViewController() : this;
    // A toast on the sheet's own view would be hidden behind a presented preview. Without a parent
    // controller the screen itself stands in for the sheet.
    ui::ViewController* over = sheet->presentedViewController() ? sheet->presentedViewController() : sheet;
    toaster_->show(text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, over->view());
}

void MakeVideoViewController::choosePhotos()
{
    auto* dialog = photos::makeVideoPicker(view(), photosFolder);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // filesSelected is emitted only when the dialog is accepted, so cancelling it keeps the
    // earlier choice.
    QObject::connect(dialog, &QFileDialog::filesSelected, view(), ui::guarded(this, [this](const QStringList& files) {
        pickedPhotos(files);
    }));
    // Never exec(): the sheet stays live and the answer comes once.
    dialog->open();
}

void MakeVideoViewController::pickedPhotos(const QStringList& files)
{
    std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> picked;
    const QDir folder(photosFolder);
    for (const QString& file : files) {
        if (int(picked.size()) >= MakeVideoViewModel::limit)
            break;
        const QFileInfo info(file);
        const QString relative = folder.relativeFilePath(info.absoluteFilePath());
        // Only a file inside the Videos folder has a Photos identifier: its path there.
        std::optional<QString> identifier;
        // For a folder /v/Videos, the file /v/Videos/trip/a.mp4 gives "trip/a.mp4" and keeps it as
        // identifier, while /v/Desktop/b.mp4 gives "../Desktop/b.mp4" and gets none. The second
        // test covers Windows, where a file on another drive has no relative path and comes back
        // absolute.
        if (!relative.startsWith(QStringLiteral("..")) && !QDir::isAbsolutePath(relative))
            identifier = relative;
        // The suggested name drops only the last suffix: "day.one.mp4" becomes "day.one". A file
        // without an identifier is still passed on by its absolute path.
        picked.push_back(std::make_shared<DAVuvuvoziz::PhotoPickerVideo>(
            DAVuvuvoziz::PhotoPickerVideo::Provider{.file = info.absoluteFilePath(), .suggestedName = info.completeBaseName()},
            identifier));
    }
    // Each answer replaces the whole earlier choice; nothing is added to it.
    viewModel_->setPhotos(std::move(picked));
}

} // namespace Pellora

// The caption controller's look tabs: the look gallery with the saved-look actions, and the
// font, style, spoken-word, highlight and motion rows, each choice one store change and each
// slider drag one interactive change.

#include "YDVideoEditor/preview-gestures/CaptionEditing.h"

#include "YDVideoEditor/captions/CaptionPanelViews.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/drawing/CaptionSample.h"
#include "YDPresentationUI/YDAlert.h"
#include "edit-model/YDVideoEditModel/edits/CaptionEdits.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::CaptionActiveMode;
using YDVideoEditModel::CaptionLook;
using YDVideoEditModel::EditCaptions;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;

namespace {

// Rounds to a whole percent, so 0.5 reads "50%" and 1.12 reads "112%".
QString captionPercent(double value) { return QString::number(std::lround(value * 100)) + QStringLiteral("%"); }
QString twoDecimals(double value) { return QString::asprintf("%.2f", value); }
// Rounds the same way the count sliders round before storing, so the hud and the stored number
// agree: 7.6 reads "8" and is stored as 8.
QString wholeNumber(double value) { return QString::number(std::lround(value)); }

// A caption slider: one interactive change per drag through the context's binding; the
// hud reads the title, a space and `hudValue` of the value.
PanelSliderRow* captionSlider(const EditorContext& context, const QString& title, SliderScale scale, double value,
                              std::function<QString(double)> hudValue,
                              std::function<void(YDVideoEditModel::EditCaptions&, double)> set)
{
    // The row is created without a parent here, so whoever receives it has to place it in a widget
    // tree or delete it.
    auto* row = new PanelSliderRow(title, std::move(scale), value, context.theme);
    // The binding turns a slider value into a whole project. `hudValue` shapes the hud text alone
    // and may differ from the text given to the scale, as it does for Position.
    const auto binding = context.bindSlider(
        [set](const EditProject& start, double v) {
            // The edit works on a copy of the captions in `start`, the project the binding hands
            // in, and writes the slider's absolute value into it. Values from one drag therefore
            // replace each other and don't add up, provided `set` assigns and never increments.
            EditCaptions captions = start.captions;
            set(captions, v);
            return YDVideoEditModel::setCaptions(start, captions);
        },
        [title, hudValue](double v) { return title + QLatin1Char(' ') + hudValue(v); }, nullptr);
    // The row reports the drag's begin, changes and end through these three handlers. All three
    // must be wired, since the binding needs both ends of the drag to keep it one change.
    row->onBegin = binding.onBegin;
    row->onChange = binding.onChange;
    row->onEnd = binding.onEnd;
    return row;
}

// Narrows captionSlider to the look inside the captions, on a linear scale. The same `text`
// formats both the scale's labels and the hud, so it is copied into the scale and not moved.
PanelSliderRow* lookSlider(const EditorContext& context, const QString& title, double lower, double upper,
                           std::vector<double> detents, std::function<QString(double)> text, double value,
                           std::function<void(CaptionLook&, double)> set)
{
    return captionSlider(context, title, SliderScale::linear(lower, upper, text, std::move(detents)), value, text,
                         [set](EditCaptions& captions, double v) { set(captions.look, v); });
}


// Gives the position of the first match, or nullopt when the value isn't in the list. Callers use
// it to turn a stored enum into a segment or chip index, so their list must be in the same order
// as the titles they show.
template <class Enum>
std::optional<int> indexIn(const std::vector<Enum>& list, Enum value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? std::nullopt : std::optional<int>(int(found - list.begin()));
}

} // namespace

// Builds the rows from the project as it stands now, and returns an empty list without a store.
// The rows are raw pointers with no parent set here, so the caller takes them over. `sample` is
// the text drawn on the gallery cards.
std::vector<QWidget*> CaptionEditing::looksTabRows(const QString& sample)
{
    std::vector<QWidget*> rows;
    if (!context_.store)
        return rows;
    const EditCaptions& captions = context_.store->project().captions;
    // The row callbacks hold the controller weakly and lock it when they run. A row that outlives
    // the controller then does nothing, and a row never keeps the controller alive.
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    // The hint about colouring one word makes sense when the tab was reached from a caption and
    // word styling is available, so both are required.
    const bool note = opensFromCaption && isVisible(VideoEditorFeatures::wordStyles);
    if (note)
        rows.push_back(new PanelNoteRow(
            QStringLiteral("Looks change every caption. To colour one word, tap the caption, then the word."),
            context_.theme));
    // Without the caption styles feature there is no gallery, and so no "None" card to turn
    // captions off with. A plain toggle on the same `enabled` flag takes its place.
    if (!isVisible(VideoEditorFeatures::captionStyles)) {
        auto* toggle = new PanelToggleRow(QStringLiteral("Show captions"), context_.theme, captions.enabled);
        toggle->onChange = [weak](bool on) {
            if (const auto self = weak.lock())
                self->changeCaptions([on](EditCaptions& c) { c.enabled = on; });
        };
        rows.push_back(toggle);
    } else {
        const auto entries = galleryEntries();
        // Card 0 is "None" and the card for entries[i] sits at i + 1. chooseGalleryCard and
        // fillGalleryCards both count on this shift of one.
        std::vector<QString> names{QStringLiteral("None")};
        for (const auto& entry : entries)
            names.push_back(entry.name);
        auto* gallery = new CaptionLookGalleryRow(context_.theme, names, true, chosenGalleryCard(entries, captions));
        // The entries are captured by value, so an index keeps its meaning for the cards this row
        // shows even if the saved looks change while the row is on screen.
        gallery->onSelect = [weak, entries](int index) {
            if (const auto self = weak.lock())
                self->chooseGalleryCard(index, entries);
        };
        fillGalleryCards(gallery, entries, sample);
        rows.push_back(gallery);
        // lookActionsRow returns null when neither action is available, and a null must not get
        // into the list.
        if (auto* actions = lookActionsRow())
            rows.push_back(actions);
        // The timer's context object already drops the call if the gallery is destroyed first. The
        // QPointer gives the callback a checked way to reach the row.
        const QPointer<CaptionLookGalleryRow> weakRow = gallery;
        // A zero delay puts the scroll off until control is back in the event loop. At this point
        // the gallery hasn't even been returned to the caller, so it has no place on screen to
        // scroll in.
        QTimer::singleShot(0, gallery, [weak, weakRow] {
            if (const auto self = weak.lock(); self && weakRow)
                self->scrollGalleryToSelection(weakRow);
        });
    }

    // Splits the 0 to 1 range into three names: 0.2 is "Top", 0.34 to 0.66 inclusive is "Middle"
    // and 0.9 is "Bottom". The hud shows the exact percentage instead.
    const auto positionText = [](double v) {
        return v < 0.34 ? QStringLiteral("Top") : v > 0.66 ? QStringLiteral("Bottom") : QStringLiteral("Middle");
    };
    auto* position = captionSlider(context_, QStringLiteral("Position"), SliderScale::linear(0, 1, positionText, {0.5}),
                                   captions.position, captionPercent,
                                   [](EditCaptions& c, double v) { c.position = v; });
    auto* size = captionSlider(context_, QStringLiteral("Size"), SliderScale::linear(0.5, 3, captionPercent, {1.0}),
                               captions.size, captionPercent, [](EditCaptions& c, double v) { c.size = v; });
    auto* pair = new PanelPairRow(position, size);
    // The position and size pair goes second, after whichever row came first. With the note the
    // order is note, pair, gallery; without it, gallery, pair, actions; without caption styles the
    // pair follows the toggle or the note. The min keeps the insertion point inside the list if it
    // were empty.
    rows.insert(rows.begin() + std::min<std::ptrdiff_t>(1, std::ptrdiff_t(rows.size())), pair);
    return rows;
}

std::vector<CaptionGalleryEntry> CaptionEditing::galleryEntries() const
{
    // The qualified name calls the free function of the same name; unqualified, it would find this
    // method. Hidden features are subtracted first, so they don't count as available when the
    // entries are gathered.
    return YDVideoEditor::galleryEntries(context_.configuration.savedLooks,
                                         context_.configuration.features - context_.configuration.hiddenFeatures);
}

// Turns a card index back into an entry, and must be given the entries the cards were built from.
// With three entries the valid indexes are 0 to 3: 0 means None and 3 picks entries[2]. Anything
// else is ignored.
void CaptionEditing::chooseGalleryCard(int index, const std::vector<CaptionGalleryEntry>& entries)
{
    if (index < 0 || index > int(entries.size()))
        return;
    applyGalleryEntry(index == 0 ? std::nullopt : std::optional<CaptionGalleryEntry>(entries[std::size_t(index - 1)]));
}

void CaptionEditing::applyGalleryEntry(const std::optional<CaptionGalleryEntry>& entry)
{
    // The entry is captured by reference, which relies on changeCaptions running the edit before
    // it returns.
    changeCaptions([&entry](EditCaptions& captions) {
        // None just switches captions off. The preset, saved id and look stay in the project, so
        // turning captions on again elsewhere brings the former look back.
        if (!entry) {
            captions.enabled = false;
            return;
        }
        // The on switch, preset, saved id and look are set in one edit, so they land as one store
        // change and the project never holds a look that disagrees with its preset.
        captions.enabled = true;
        captions.preset = entry->preset;
        captions.presetId = entry->savedID;
        captions.look = entry->look;
    });
    // Comes after the store change, so the replay starts with the new look.
    replayPreviewLoop();
}

// Picks the source and the time within it for the picture behind the gallery cards. Gives nullopt
// when there is no store or the timeline has no placements.
std::optional<std::pair<QUuid, double>> CaptionEditing::galleryStillFrame() const
{
    if (!context_.store)
        return std::nullopt;
    // The project is limited by `features` alone here; hidden features are not subtracted as they
    // are in galleryEntries.
    const auto timeline =
        YDVideoEditModel::timeline(context_.store->project().limitedToFeatures(context_.configuration.features));
    const double t = playheadTime();
    auto placement = timeline.placementAt(t);
    // When the playhead is over no clip, the first placement stands in, so the cards still get a
    // picture as long as the timeline has any clip.
    if (!placement) {
        if (timeline.placements.empty())
            return std::nullopt;
        placement = timeline.placements.front();
    }
    const double start = placement->start, duration = placement->duration;
    // Keeps the time inside the placement, at least 0.01 before its end. The inner max covers a
    // placement shorter than 0.01, where the upper bound would otherwise fall before the start.
    const double held = std::min(std::max(start, start + duration - 0.01), std::max(t, start));
    // Maps timeline time to source time through the clip's in point and speed. For a placement at
    // 0 lasting 5, with in point 10 and speed 2, a playhead at 1.5 gives 10 + 1.5 * 2 = 13, and a
    // playhead at 9 is held at 4.99 and gives 19.98.
    return std::pair{placement->clip.source, placement->clip.inPoint + (held - start) * placement->clip.speed};
}

// Fills the cards in two steps: the caption samples at once, then the video still when the library
// delivers it. The gallery is therefore usable straight away, and it keeps its samples if no still
// arrives.
void CaptionEditing::fillGalleryCards(CaptionLookGalleryRow* row, const std::vector<CaptionGalleryEntry>& entries,
                                      const QString& sample)
{
    if (!row || host_.expired())
        return;
    // Takes the pixel ratio from the preview when there is one, because the row was only just
    // built and has not been placed in a window yet.
    const double dpr = context_.preview ? context_.preview->devicePixelRatioF() : row->devicePixelRatioF();
    // Samples are drawn at twice the card size or more: a ratio of 1 gives 2, while a ratio of 3
    // stays 3. `scale` is passed along with the sample because width and height are in these
    // enlarged pixels.
    const double scale = std::max(dpr, 2.0);
    const double width = CaptionLookCard::pictureWidth * scale, height = CaptionLookCard::pictureHeight * scale;
    const auto& cards = row->cards();
    // The None card at index 0 gets no sample, hence the i + 1. The second test stops the loop if
    // the row has fewer cards than entries.
    for (std::size_t i = 0; i < entries.size() && i + 1 < cards.size(); ++i)
        cards[i + 1]->showSample(YDVideoEditorCore::CaptionSample::build(entries[i].look, entries[i].preset, sample,
                                                                         0.16 * width, width, height, 0.64),
                                 scale);
    const auto frame = galleryStillFrame();
    if (!frame || !context_.library)
        return;
    const QPointer<CaptionLookGalleryRow> weakRow = row;
    // The task takes the library, the frame and a guarded row pointer, and nothing of the
    // controller, so it doesn't depend on the controller living until the still is ready.
    runtime::spawnOnMain([library = context_.library, frame = *frame, weakRow]() -> runtime::Task<void> {
        const std::optional<QImage> still = co_await library->thumbnail(frame.first, frame.second);
        // The row may have been destroyed during the await, for instance by a tab change, so it is
        // tested again here and not just before the load.
        if (!still || !weakRow)
            co_return;
        // The still goes on all cards, including None, which shows the picture without a caption
        // sample.
        for (CaptionLookCard* card : weakRow->cards())
            card->setStillImage(*still);
    });
}

void CaptionEditing::scrollGalleryToSelection(CaptionLookGalleryRow* row)
{
    if (row)
        row->scrollToSelection();
}

// Returns null, not an empty row, when no action applies; callers must test for it.
PanelButtonsRow* CaptionEditing::lookActionsRow()
{
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    std::vector<PanelButtonsRow::Item> items;
    if (isVisible(VideoEditorFeatures::lookSaving))
        items.push_back({QStringLiteral("Save look\u2026"), EditorIcon::save, PanelButtonsRow::Style::secondary, [weak] {
                             if (const auto self = weak.lock())
                                 self->askToSaveLook();
                         }});
    // This button needs a brand name as well as the feature, because its title is built from the
    // name.
    if (isVisible(VideoEditorFeatures::savedLooks) && context_.configuration.brandName)
        items.push_back({QStringLiteral("Make default for ") + *context_.configuration.brandName,
                         EditorIcon::makeDefault, PanelButtonsRow::Style::secondary, [weak] {
                             if (const auto self = weak.lock())
                                 self->makeDefaultLook();
                         }});
    if (items.empty())
        return nullptr;
    return new PanelButtonsRow(std::move(items), context_.theme);
}

// Shows the name dialog and returns at once; saving happens later, from the Save action. Nothing
// is shown if the host, the dialogs or a presenter is missing.
void CaptionEditing::askToSaveLook()
{
    const auto host = host_.lock();
    const auto& dialogs = context_.configuration.dialogs;
    ui::ViewController* presenter = host ? host->dialogPresenter() : nullptr;
    if (!host || !dialogs || !presenter)
        return;
    using YDPresentationUI::YDAlert;
    YDAlert alert;
    alert.title = QStringLiteral("Save look");
    alert.message = QStringLiteral("Saved looks show in the gallery for everyone in the workspace.");
    YDAlert::Field field;
    field.placeholder = QStringLiteral("Name");
    field.autocapitalization = ui::TextAutocapitalization::words;
    field.selectsText = false;
    alert.field = field;
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    // Save is a Submit action, so it receives the text of the field and hands it to saveLook as it
    // stands. The controller is held weakly because the dialog can stay open longer than the
    // editor.
    alert.actions = {
        YDAlert::Action{QStringLiteral("Save"), YDAlert::Role::primary, QStringLiteral("editor.saveLook.save"),
                        YDAlert::Action::Submit{[weak](const QString& name) {
                            if (const auto self = weak.lock())
                                self->saveLook(name);
                        }}},
        YDAlert::Action{QStringLiteral("Cancel"), YDAlert::Role::cancel, QStringLiteral("editor.saveLook.cancel"),
                        YDAlert::Action::Run{[] {}}},
    };
    alert.accessibilityIdentifier = QStringLiteral("editor.saveLook");
    ui::ViewController* dialog = dialogs->controller(alert);
    if (!dialog)
        return;
    // Set before presenting, so the dialog first appears in the editor's light or dark style.
    dialog->setOverrideUserInterfaceStyle(context_.theme.appearance.dialogStyle);
    // If the presenter is already showing another controller, the dialog is presented from that
    // one, since a controller that is already presenting can't present a second.
    ui::ViewController* from = presenter->presentedViewController() ? presenter->presentedViewController() : presenter;
    from->present(dialog, true);
}

// MARK: Font

std::vector<QWidget*> CaptionEditing::fontTabRows(const Rebuild& rebuild)
{
    std::vector<QWidget*> rows;
    if (!context_.store)
        return rows;
    const QString current = context_.store->project().captions.look.font;
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    // Shared by the built-in and imported chips. The rebuild must follow the store change: each
    // font group is a chips row of its own, and picking a font in one group has to clear the
    // chosen chip in another.
    const auto setFont = [weak, rebuild](const QString& id) {
        const auto self = weak.lock();
        if (!self)
            return;
        self->changeCaptions([id](EditCaptions& c) { c.look.font = id; });
        rebuild();
    };
    // Adds a heading and a chips row for one group of fonts. It captures by reference, so it may
    // be used only while this method runs; the chips' own callback copies what it needs.
    const auto group = [&](const QString& name, const std::vector<YDVideoEditorCore::CaptionFont>& fonts) {
        rows.push_back(new PanelNoteRow(name, context_.theme));
        std::vector<QString> titles, spoken;
        std::vector<QFont> faces;
        std::optional<int> chosen;
        for (const auto& font : fonts) {
            // Read before the title is pushed, titles.size() is the index this font is about to
            // get. If the current font belongs to another group, `chosen` stays empty and no chip
            // is marked here.
            if (!chosen && font.id == current)
                chosen = int(titles.size());
            titles.push_back(font.shortName);
            spoken.push_back(font.displayName);
            // Each chip's title is set in its own font, so the row doubles as a preview.
            faces.push_back(YDVideoEditorCore::CaptionFonts::font(font.id, 15));
        }
        auto* chips = new PanelChipsRow(titles, spoken, context_.theme, chosen, faces);
        chips->onSelect = [fonts, setFont](int i) {
            if (i >= 0 && i < int(fonts.size()))
                setFont(fonts[std::size_t(i)].id);
        };
        rows.push_back(chips);
    };
    group(QStringLiteral("System"), YDVideoEditorCore::CaptionFonts::system());
    group(QStringLiteral("Bold"), YDVideoEditorCore::CaptionFonts::builtIn());
    if (isVisible(VideoEditorFeatures::customCaptionFonts)) {
        rows.push_back(new PanelNoteRow(QStringLiteral("Yours"), context_.theme));
        const auto imported = importedFonts();
        // With no imported fonts the section is just its heading and the import button.
        if (!imported.empty()) {
            std::vector<QString> titles;
            std::vector<QFont> faces;
            std::optional<int> chosen;
            for (const auto& font : imported) {
                // The look stores the id in its custom form, so the raw font id has to be
                // converted both for this comparison and when a chip is picked.
                const QString id = YDVideoEditModel::CaptionFontID::custom(font.id);
                if (!chosen && id == current)
                    chosen = int(titles.size());
                titles.push_back(font.name);
                faces.push_back(YDVideoEditorCore::CaptionFonts::font(id, 15));
            }
            auto* chips = new PanelChipsRow(titles, std::nullopt, context_.theme, chosen, faces);
            chips->onSelect = [imported, setFont](int i) {
                if (i >= 0 && i < int(imported.size()))
                    setFont(YDVideoEditModel::CaptionFontID::custom(imported[std::size_t(i)].id));
            };
            rows.push_back(chips);
        }
        rows.push_back(new PanelButtonsRow(
            {{QStringLiteral("Import font\u2026"), EditorIcon::add, PanelButtonsRow::Style::secondary,
              [weak, rebuild] {
                  runtime::spawnOnMain([weak, rebuild]() -> runtime::Task<void> {
                      // Awaited with the controller let go, so a closed editor frees it.
                      runtime::Task<void> importing;
                      if (const auto self = weak.lock())
                          importing = self->importFont([rebuild](const EditCaptions&) { rebuild(); });
                      // The task stays invalid when the controller was already gone at the lock
                      // above, and awaiting an invalid task must be avoided.
                      if (importing.valid())
                          co_await std::move(importing);
                  });
              }}},
            context_.theme));
    }
    return rows;
}

// MARK: Style

std::vector<QWidget*> CaptionEditing::styleTabRows(const Rebuild& rebuild)
{
    using YDVideoEditModel::CaptionBox;
    using YDVideoEditModel::CaptionBoxScope;
    using YDVideoEditModel::CaptionCase;
    using YDVideoEditModel::CaptionGlow;
    using YDVideoEditModel::CaptionShadow;
    using YDVideoEditModel::CaptionStroke;
    std::vector<QWidget*> rows;
    if (!context_.store)
        return rows;
    // A copy, taken once, that decides which rows exist and what they show. Edits go to the store
    // and not to this copy, so rows that appear or vanish with a setting need a rebuild.
    const CaptionLook look = context_.store->project().captions.look;
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    const auto& theme = context_.theme;
    // Funnels the plain rows of this tab through one store change per call. `edit` is captured by
    // reference, which again relies on changeCaptions running it before returning.
    const auto change = [weak](std::function<void(CaptionLook&)> edit) {
        if (const auto self = weak.lock())
            self->changeCaptions([&edit](EditCaptions& c) { edit(c.look); });
    };
    // A colour change adds or removes no rows, so there is no rebuild here, unlike in `toggle`
    // below.
    const auto colour = [&](const QString& title, const QString& hex, std::function<void(CaptionLook&, const QString&)> set) {
        rows.push_back(colorRow(title, hex, [change, set](const QString& chosen) {
            change([&](CaptionLook& l) { set(l, chosen); });
        }));
    };
    // For switches that have dependent rows. The rebuild after the change is what makes the colour
    // and slider rows for an outline, shadow, glow or box come and go.
    const auto toggle = [&](const QString& title, bool on, std::function<void(CaptionLook&, bool)> set) {
        auto* row = new PanelToggleRow(title, theme, on);
        row->onChange = [change, set, rebuild](bool value) {
            change([&](CaptionLook& l) { set(l, value); });
            rebuild();
        };
        rows.push_back(row);
    };

    // Must stay in the order of the titles below: index 1 is UPPER. A case missing from the list
    // shows as "As typed".
    const std::vector<CaptionCase> cases{CaptionCase::asis, CaptionCase::upper, CaptionCase::lower};
    auto* caseRow = new PanelSegmentRow(QStringLiteral("Case"),
                                        {QStringLiteral("As typed"), QStringLiteral("UPPER"), QStringLiteral("lower")},
                                        theme, indexIn(cases, look.textCase).value_or(0));
    caseRow->onSelect = [change, cases](int i) {
        if (i >= 0 && i < int(cases.size()))
            change([&](CaptionLook& l) { l.textCase = cases[std::size_t(i)]; });
    };
    rows.push_back(caseRow);
    colour(QStringLiteral("Text colour"), look.color, [](CaptionLook& l, const QString& hex) { l.color = hex; });
    rows.push_back(lookSlider(context_, QStringLiteral("Letter spacing"), -0.1, 0.5, {0.0}, twoDecimals,
                              look.letterSpacing, [](CaptionLook& l, double v) { l.letterSpacing = v; }));
    rows.push_back(lookSlider(context_, QStringLiteral("Line height"), 0.8, 2.0, {1.1}, twoDecimals, look.lineHeight,
                              [](CaptionLook& l, double v) { l.lineHeight = v; }));
    // Built directly and not through `toggle`, as no other row depends on it and a rebuild would
    // be wasted.
    auto* punctuation = new PanelToggleRow(QStringLiteral("Hide punctuation"), theme, look.hidePunctuation);
    punctuation->onChange = [change](bool on) { change([on](CaptionLook& l) { l.hidePunctuation = on; }); };
    rows.push_back(punctuation);

    // Presence of the optional is the on switch. Turning the outline off discards its colour and
    // width, so turning it on again starts from #000000 and 0.08, not from the former values.
    // Shadow, glow and box work the same way.
    toggle(QStringLiteral("Outline"), look.stroke.has_value(), [](CaptionLook& l, bool on) {
        l.stroke = on ? std::optional<CaptionStroke>(CaptionStroke{QStringLiteral("#000000"), 0.08}) : std::nullopt;
    });
    if (look.stroke) {
        colour(QStringLiteral("Outline colour"), look.stroke->color, [](CaptionLook& l, const QString& hex) {
            // The row was built while an outline existed, but the look being edited may have none
            // by the time this runs. The edit then does nothing and doesn't bring the outline
            // back.
            if (l.stroke)
                l.stroke->color = hex;
        });
        rows.push_back(lookSlider(context_, QStringLiteral("Outline width"), 0, 0.3, {}, twoDecimals,
                                  look.stroke->width, [](CaptionLook& l, double v) {
                                      if (l.stroke)
                                          l.stroke->width = v;
                                  }));
    }
    toggle(QStringLiteral("Shadow"), look.shadow.has_value(), [](CaptionLook& l, bool on) {
        l.shadow = on ? std::optional<CaptionShadow>(CaptionShadow{QStringLiteral("#000000"), 0.5, 0.1, 0, 0.06})
                      : std::nullopt;
    });
    // Strength and blur are the shadow values this tab offers; the others keep what the switch or
    // a gallery look gave them.
    if (look.shadow) {
        rows.push_back(lookSlider(context_, QStringLiteral("Shadow strength"), 0, 1, {}, captionPercent,
                                  look.shadow->opacity, [](CaptionLook& l, double v) {
                                      if (l.shadow)
                                          l.shadow->opacity = v;
                                  }));
        rows.push_back(lookSlider(context_, QStringLiteral("Shadow blur"), 0, 1, {}, twoDecimals, look.shadow->blur,
                                  [](CaptionLook& l, double v) {
                                      if (l.shadow)
                                          l.shadow->blur = v;
                                  }));
    }
    toggle(QStringLiteral("Glow"), look.glow.has_value(), [](CaptionLook& l, bool on) {
        l.glow = on ? std::optional<CaptionGlow>(CaptionGlow{QStringLiteral("#FF4FA3"), 0.3}) : std::nullopt;
    });
    if (look.glow) {
        colour(QStringLiteral("Glow colour"), look.glow->color, [](CaptionLook& l, const QString& hex) {
            if (l.glow)
                l.glow->color = hex;
        });
        rows.push_back(lookSlider(context_, QStringLiteral("Glow size"), 0, 1, {}, twoDecimals, look.glow->radius,
                                  [](CaptionLook& l, double v) {
                                      if (l.glow)
                                          l.glow->radius = v;
                                  }));
    }
    toggle(QStringLiteral("Box"), look.box.has_value(), [](CaptionLook& l, bool on) {
        l.box = on ? std::optional<CaptionBox>(CaptionBox{QStringLiteral("#000000"), 0.6, 0.25, 0.3, CaptionBoxScope::line})
                   : std::nullopt;
    });
    if (look.box) {
        auto* around = new PanelSegmentRow(QStringLiteral("Box around"),
                                           {QStringLiteral("Each line"), QStringLiteral("Each word")}, theme,
                                           look.box->per == CaptionBoxScope::word ? 1 : 0);
        around->onSelect = [change](int i) {
            // Index 1 means each word, and any other index falls back to each line, matching how
            // the row picks its starting segment.
            change([i](CaptionLook& l) {
                if (l.box)
                    l.box->per = i == 1 ? CaptionBoxScope::word : CaptionBoxScope::line;
            });
        };
        rows.push_back(around);
        colour(QStringLiteral("Box colour"), look.box->color, [](CaptionLook& l, const QString& hex) {
            if (l.box)
                l.box->color = hex;
        });
        // Opacity, radius and padding differ only in title, text and field, so a member pointer
        // picks the field to write. It is captured by value because the slider outlives this
        // helper.
        const auto boxSlider = [&](const QString& title, std::function<QString(double)> text, double value,
                                   double CaptionBox::*field) {
            rows.push_back(lookSlider(context_, title, 0, 1, {}, text, value, [field](CaptionLook& l, double v) {
                if (l.box)
                    (*l.box).*field = v;
            }));
        };
        boxSlider(QStringLiteral("Box opacity"), captionPercent, look.box->opacity, &CaptionBox::opacity);
        boxSlider(QStringLiteral("Corner radius"), twoDecimals, look.box->radius, &CaptionBox::radius);
        boxSlider(QStringLiteral("Padding"), twoDecimals, look.box->padding, &CaptionBox::padding);
    }
    return rows;
}

// MARK: colour rows and the spoken word

PanelColorRow* CaptionEditing::colorRow(const QString& title, const QString& current,
                                        std::function<void(const QString&)> handler)
{
    // The swatches are a fixed offer; `current` is passed separately, so it need not be one of
    // them.
    auto* row = new PanelColorRow(title, CaptionColor::swatches(), current, context_.theme);
    row->onSelect = std::move(handler);
    return row;
}

// The mode selector, followed by the rows that the current mode uses. Shown as part of the
// highlight tab, which passes in its copy of the look.
std::vector<QWidget*> CaptionEditing::spokenWordRows(const CaptionLook& look, const Rebuild& rebuild)
{
    // Static, so the select callback can use it without capturing it. The order must match the
    // titles: index 3 is "Grow", which is the scale mode.
    static const std::vector<CaptionActiveMode> modes{CaptionActiveMode::none, CaptionActiveMode::color,
                                                      CaptionActiveMode::plate, CaptionActiveMode::scale,
                                                      CaptionActiveMode::underline};
    std::vector<QWidget*> rows;
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    auto* segments = new PanelSegmentRow(QStringLiteral("Spoken word"),
                                         {QStringLiteral("None"), QStringLiteral("Colour"), QStringLiteral("Plate"),
                                          QStringLiteral("Grow"), QStringLiteral("Line")},
                                         context_.theme, indexIn(modes, look.active.mode).value_or(0));
    segments->onSelect = [weak, rebuild](int i) {
        const auto self = weak.lock();
        if (!self || i < 0 || i >= int(modes.size()))
            return;
        self->setSpokenWordMode(modes[std::size_t(i)]);
        // The rows below the selector depend on the mode, so they are rebuilt once the new mode is
        // stored.
        rebuild();
    };
    rows.push_back(segments);
    // Wraps a setter for one colour of the active word into a handler for colorRow. The returned
    // handler owns a copy of the setter, because it runs long after this method has returned.
    const auto setActive = [weak](std::function<void(YDVideoEditModel::CaptionActive&, const QString&)> set) {
        return [weak, set](const QString& hex) {
            if (const auto self = weak.lock())
                self->changeCaptions([&](EditCaptions& c) { set(c.look.active, hex); });
        };
    };
    const auto spokenColour = [&] {
        rows.push_back(colorRow(QStringLiteral("Spoken colour"), look.active.color,
                                setActive([](auto& active, const QString& hex) { active.color = hex; })));
    };
    switch (look.active.mode) {
    case CaptionActiveMode::none:
        break;
    // A plate has a colour of its own and also recolours the word on it, so this mode gets two
    // colour rows.
    case CaptionActiveMode::plate:
        rows.push_back(colorRow(QStringLiteral("Plate colour"), look.active.plate,
                                setActive([](auto& active, const QString& hex) { active.plate = hex; })));
        spokenColour();
        break;
    case CaptionActiveMode::scale:
        // The scale is a factor shown as a percentage, so the detent at 1.12 reads "112%".
        rows.push_back(lookSlider(context_, QStringLiteral("Grow"), 1.0, 2.0, {1.12}, captionPercent, look.active.scale,
                                  [](CaptionLook& l, double v) { l.active.scale = v; }));
        break;
    case CaptionActiveMode::color:
    case CaptionActiveMode::underline:
        spokenColour();
        break;
    }
    return rows;
}

void CaptionEditing::setSpokenWordMode(CaptionActiveMode mode)
{
    changeCaptions([mode](EditCaptions& c) {
        c.look.active.mode = mode;
        // A factor of 1 or less would make the grow mode show no growth, so it is raised to 1.12
        // on entry. A scale of 1.3 is kept, and other modes leave the stored factor alone. Mode
        // and factor change in one edit, and so in one store change.
        if (mode == CaptionActiveMode::scale && c.look.active.scale <= 1)
            c.look.active.scale = 1.12;
    });
}

// MARK: Highlight

std::vector<QWidget*> CaptionEditing::highlightTabRows(const Rebuild& rebuild)
{
    using YDVideoEditModel::CaptionEmojiAmount;
    std::vector<QWidget*> rows;
    if (!context_.store)
        return rows;
    const CaptionLook look = context_.store->project().captions.look;
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    // These rows come first and bring their own rebuild handling.
    if (isVisible(VideoEditorFeatures::activeWord))
        for (QWidget* row : spokenWordRows(look, rebuild))
            rows.push_back(row);
    const bool keywords = isVisible(VideoEditorFeatures::captionKeywords);
    const bool emoji = isVisible(VideoEditorFeatures::captionEmoji);
    if (keywords) {
        auto* toggle = new PanelToggleRow(QStringLiteral("Keywords"), context_.theme, look.keywords);
        toggle->onChange = [weak, rebuild](bool on) {
            const auto self = weak.lock();
            if (!self)
                return;
            self->changeCaptions([on](EditCaptions& c) { c.look.keywords = on; });
            rebuild();
        };
        rows.push_back(toggle);
        // The colour row exists only while keywords are on, which is why the toggle above
        // rebuilds.
        if (look.keywords)
            rows.push_back(colorRow(QStringLiteral("Keyword colour"), look.keywordColor, [weak](const QString& hex) {
                if (const auto self = weak.lock())
                    self->changeCaptions([hex](EditCaptions& c) { c.look.keywordColor = hex; });
            }));
    }
    if (emoji) {
        static const std::vector<CaptionEmojiAmount> amounts{CaptionEmojiAmount::off, CaptionEmojiAmount::some,
                                                             CaptionEmojiAmount::lots};
        auto* row = new PanelSegmentRow(QStringLiteral("Emoji"),
                                        {QStringLiteral("Off"), QStringLiteral("Some"), QStringLiteral("Lots")},
                                        context_.theme, indexIn(amounts, look.emoji).value_or(0));
        // No other row depends on the emoji amount, so this changes the captions without a
        // rebuild.
        row->onSelect = [weak](int i) {
            const auto self = weak.lock();
            if (self && i >= 0 && i < int(amounts.size()))
                self->changeCaptions([i](EditCaptions& c) { c.look.emoji = amounts[std::size_t(i)]; });
        };
        rows.push_back(row);
    }
    // One button serves both keywords and emoji, so either feature is enough to show it.
    if (keywords || emoji)
        rows.push_back(new PanelButtonsRow({{QStringLiteral("Refresh AI marks"), EditorIcon::aiMarks,
                                             PanelButtonsRow::Style::secondary,
                                             [weak] {
                                                 if (const auto self = weak.lock())
                                                     self->findMarks();
                                             }}},
                                           context_.theme));
    return rows;
}

// MARK: Motion

std::vector<QWidget*> CaptionEditing::motionTabRows(const Rebuild& rebuild)
{
    using YDVideoEditModel::CaptionAnimation;
    using YDVideoEditModel::CaptionPacingMode;
    std::vector<QWidget*> rows;
    if (!context_.store)
        return rows;
    const CaptionLook look = context_.store->project().captions.look;
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    if (isVisible(VideoEditorFeatures::captionAnimation)) {
        // Same order as the chip titles, with None last. An animation that isn't listed leaves no
        // chip chosen, since no fallback index is given here.
        static const std::vector<CaptionAnimation> animations{CaptionAnimation::pop,        CaptionAnimation::fade,
                                                              CaptionAnimation::slideUp,    CaptionAnimation::typewriter,
                                                              CaptionAnimation::bounce,     CaptionAnimation::none};
        auto* chips = new PanelChipsRow({QStringLiteral("Pop"), QStringLiteral("Fade"), QStringLiteral("Slide up"),
                                         QStringLiteral("Typewriter"), QStringLiteral("Bounce"), QStringLiteral("None")},
                                        std::nullopt, context_.theme, indexIn(animations, look.animation));
        chips->onSelect = [weak](int i) {
            const auto self = weak.lock();
            if (!self || i < 0 || i >= int(animations.size()))
                return;
            self->changeCaptions([i](EditCaptions& c) { c.look.animation = animations[std::size_t(i)]; });
            // Replayed after the change, so the newly picked animation is seen at once.
            self->replayPreviewLoop();
        };
        rows.push_back(chips);
    }
    if (isVisible(VideoEditorFeatures::captionPacing)) {
        static const std::vector<CaptionPacingMode> modes{CaptionPacingMode::word, CaptionPacingMode::phrase,
                                                          CaptionPacingMode::line};
        // A mode outside the list falls back to index 1, "Phrase".
        auto* pacing = new PanelSegmentRow(QStringLiteral("Pacing"),
                                           {QStringLiteral("One word"), QStringLiteral("Phrase"), QStringLiteral("Lines")},
                                           context_.theme, indexIn(modes, look.pacing.mode).value_or(1));
        pacing->onSelect = [weak, rebuild](int i) {
            const auto self = weak.lock();
            if (!self || i < 0 || i >= int(modes.size()))
                return;
            self->changeCaptions([i](EditCaptions& c) { c.look.pacing.mode = modes[std::size_t(i)]; });
            self->replayPreviewLoop();
            // Each pacing mode has its own limits below, so the rows are built again for the new
            // mode.
            rebuild();
        };
        rows.push_back(pacing);
        // The slider moves in fractions but the limits are integers, so the value is rounded
        // before storing. `words` chooses the target: true writes maxWords, false writes maxChars.
        const auto countSlider = [&](const QString& title, double lower, double upper, double value, bool words) {
            return lookSlider(context_, title, lower, upper, {}, wholeNumber, value, [words](CaptionLook& l, double v) {
                (words ? l.pacing.maxWords : l.pacing.maxChars) = int(std::lround(v));
            });
        };
        // Line mode offers characters and line count, phrase mode offers words and characters, and
        // word mode adds nothing. Both character sliders write the same maxChars, so a limit set
        // in one mode carries over to the other.
        if (look.pacing.mode == CaptionPacingMode::line) {
            rows.push_back(countSlider(QStringLiteral("Characters per line"), 8, 60, look.pacing.maxChars, false));
            // Segment index and line count are one apart: two lines select index 1, any other
            // stored count shows as "One", and picking index 1 stores 2.
            auto* lines = new PanelSegmentRow(QStringLiteral("Lines"), {QStringLiteral("One"), QStringLiteral("Two")},
                                              context_.theme, look.pacing.lines == 2 ? 1 : 0);
            lines->onSelect = [weak](int i) {
                if (const auto self = weak.lock())
                    self->changeCaptions([i](EditCaptions& c) { c.look.pacing.lines = i + 1; });
            };
            rows.push_back(lines);
        } else if (look.pacing.mode == CaptionPacingMode::phrase) {
            rows.push_back(countSlider(QStringLiteral("Words per caption"), 1, 12, look.pacing.maxWords, true));
            rows.push_back(countSlider(QStringLiteral("Characters per caption"), 8, 60, look.pacing.maxChars, false));
        }
    }
    return rows;
}

} // namespace YDVideoEditor

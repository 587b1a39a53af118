/*
 * Draws the quality model's state as rows and turns taps on chips back into picks. The first
 * bind() builds the view tree; from then on each distinct published state goes through show(),
 * which sets values, chips, note and visibility in one pass. A chip tap only calls the model's
 * choose(), and the rows change when the new state comes back. Which row is open is kept here in
 * open_, not in the model, so toggle() redraws from shown_, the last state drawn. Chip indexes are
 * positions in chipResolutions and ExportSettings::frameRates, for titles, highlights and picks
 * alike.
 */
#include "Pellora/versions/ExportQualityRows.h"

#include "Pellora/services/ListTexts.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "YDVideoEditor/host/ExportProgressViews.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>

#include <limits>

namespace Pellora {

using YDVideoEditModel::ExportSettings;
using Resolution = ExportSettings::Resolution;

namespace {

// The order must match the titles given to resolutions_ in the constructor, since a tapped index
// is looked up here. 720p is left out, so under the cap no entry matches.
const std::array<Resolution, 2> chipResolutions{Resolution::p1080, Resolution::p2160};

QString rowWords(const char* text) { return QCoreApplication::translate("ExportQualityRows", text); }

std::vector<QString> frameRateTitles()
{
    std::vector<QString> titles;
    for (int rate : ExportSettings::frameRates)
        titles.push_back(ExportQualityRows::frameRateText(rate));
    return titles;
}

// Sets the alpha and hides a view only when that changes, so a closed row takes no room.
void showQualityView(QWidget* view, bool visible)
{
    ui::setWidgetAlpha(view, visible ? 1 : 0);
    // isHidden() reports the widget's own flag, not whether its parents are on screen, so the
    // comparison also holds before the sheet is shown. Equal values mean the flag is the opposite
    // of what is wanted.
    if (view->isHidden() == visible)
        view->setHidden(!visible);
}

} // namespace

ExportQualityRows::ExportQualityRows(const PelloraUI::ComponentTheme& theme)
    : theme_(theme)
    , resolution_(new PelloraUI::PelloraSettingRow(theme, rowWords("Resolution")))
    , resolutions_(new PelloraUI::PelloraChoiceRow(
          theme, {YDVideoEditModel::title(Resolution::p1080), YDVideoEditModel::title(Resolution::p2160)}))
    , resolutionNote_(new PelloraUI::PelloraLabel(theme, PelloraUI::PelloraType::Style::footnote,
                                                  &YDDesignSystem::ColorTokens::textSecondary))
    , resolutionGroup_(new ui::StackView)
    , frameRate_(new PelloraUI::PelloraSettingRow(theme, rowWords("Frame rate")))
    , frameRates_(new PelloraUI::PelloraChoiceRow(theme, frameRateTitles()))
    , frameRateGroup_(new ui::StackView)
    , length_(new PelloraUI::PelloraSettingRow(theme, rowWords("Length")))
    , size_(new PelloraUI::PelloraSettingRow(theme, rowWords("Size")))
    , frameRateLine_(new ui::View)
    , lengthLine_(new ui::View)
    , sizeLine_(new ui::View)
{
    resolutionNote_->setNumberOfLines(0);
    resolution_->setAccessibilityIdentifier(QStringLiteral("export.resolution"));
    frameRate_->setAccessibilityIdentifier(QStringLiteral("export.frameRate"));
}

QString ExportQualityRows::frameRateText(int frameRate)
{
    return rowWords("%1 fps").arg(frameRate);
}

QString ExportQualityRows::sizeText(const std::vector<ExportedVideo>& videos, ExportSettings settings)
{
    std::int64_t total = 0;
    for (const auto& video : videos) {
        const std::int64_t bytes = settings.estimatedBytes(video.aspect, video.seconds);
        // Compares with the room left instead of adding first, because signed overflow is
        // undefined. With room for 5 more bytes, an estimate of 10 sets the total to the maximum.
        if (bytes > std::numeric_limits<std::int64_t>::max() - total)
            total = std::numeric_limits<std::int64_t>::max();
        else
            total += bytes;
    }
    if (total < 1)
        return QStringLiteral("—");
    return QStringLiteral("~") + YDVideoEditor::fileSizeText(total);
}

void ExportQualityRows::bind(std::shared_ptr<ExportQualityModel> model, ui::ScrollView* scroll)
{
    model_ = std::move(model);
    scroll_ = scroll;
    // column_ marks the tree as built; building again would add the actions and the theme
    // subscription a second time.
    if (!column_)
        build();
    subscriptions().add(model_->statePublisher().receiveOnMain().removeDuplicates().sink(
        [this](const ExportQualityState& state) {
            show(state);
        }));
}

// Stacks a row with what opens under it: a quarter step after the row, three quarters after the
// chips. The margins start empty and show() sets them, so a closed group adds no gap.
void ExportQualityRows::groupUp(ui::StackView* group, const std::vector<QWidget*>& views)
{
    group->setAxis(ui::StackView::Axis::vertical);
    for (QWidget* view : views)
        group->addArrangedSubview(view);
    group->setLayoutMargins({});
    const auto& spacing = YDDesignSystem::spacing();
    if (views.size() > 0)
        group->setCustomSpacing(spacing.quarter, views[0]);
    if (views.size() > 1)
        group->setCustomSpacing(spacing.threeQuarters, views[1]);
}

void ExportQualityRows::build()
{
    // The frame rate row can be opened at all times; for the resolution row show() decides with
    // each state, as the cap can come and go.
    frameRate_->setOpens(true);
    resolution_->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this] {
        toggle(Setting::resolution);
    }));
    frameRate_->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this] {
        toggle(Setting::frameRate);
    }));
    resolutions_->onSelect = ui::guarded(this, [this](int index) {
        pickResolution(index);
    });
    frameRates_->onSelect = ui::guarded(this, [this](int index) {
        pickFrameRate(index);
    });
    groupUp(resolutionGroup_, {resolution_, resolutions_, resolutionNote_});
    groupUp(frameRateGroup_, {frameRate_, frameRates_});
    column_ = new ui::StackView(this);
    column_->setAxis(ui::StackView::Axis::vertical);
    for (QWidget* view : std::initializer_list<QWidget*>{resolutionGroup_, frameRateLine_, frameRateGroup_, lengthLine_,
                                                         length_, sizeLine_, size_})
        column_->addArrangedSubview(view);
    const double border = YDDesignSystem::spacing().border;
    for (ui::View* line : {frameRateLine_, lengthLine_, sizeLine_})
        line->setFixedHeight(int(border));
    subscriptions().add(theme_.bindToView<ExportQualityRows>(
        this, [](ExportQualityRows* rows, const YDDesignSystem::ThemeState& state) {
            for (ui::View* line : {rows->frameRateLine_, rows->lengthLine_, rows->sizeLine_})
                line->setBackgroundColor(state.colors.border);
        }));
    // Closed chips take no room until a state says otherwise.
    showQualityView(resolutions_, false);
    showQualityView(frameRates_, false);
    showQualityView(resolutionNote_, false);
    setNeedsLayout();
}

void ExportQualityRows::show(const ExportQualityState& state)
{
    shown_ = state;
    const bool capped = state.cap.takesInCloud >= 1;
    resolution_->setOpens(!capped);
    // Done before open_ is read below, so chips left open when the cap arrives are closed in this
    // same pass. It also undoes a toggle of the resolution row under the cap.
    if (capped && open_ == Setting::resolution)
        open_.reset();

    resolution_->setValue(YDVideoEditModel::title(state.settings.resolution));
    resolution_->setOpen(open_ == Setting::resolution);
    showQualityView(resolutions_, open_ == Setting::resolution);
    std::optional<int> chosenResolution;
    for (int index = 0; index < int(chipResolutions.size()); ++index)
        if (chipResolutions[index] == state.settings.resolution)
            chosenResolution = index;
    resolutions_->setChosen(chosenResolution);

    resolutionNote_->setText(capped ? std::optional<QString>(ExportCap::exportNote(state.cap.takesInCloud))
                                    : std::nullopt);
    showQualityView(resolutionNote_, capped);
    const double gap = YDDesignSystem::spacing().threeQuarters;
    resolutionGroup_->setLayoutMargins({0, 0, (open_ == Setting::resolution || capped) ? gap : 0, 0});

    // Row text and highlighted chip both come from the snapped rate, so they cannot disagree.
    const int snapped = state.settings.snappedFrameRate();
    frameRate_->setValue(frameRateText(snapped));
    frameRate_->setOpen(open_ == Setting::frameRate);
    showQualityView(frameRates_, open_ == Setting::frameRate);
    std::optional<int> chosenRate;
    for (int index = 0; index < int(ExportSettings::frameRates.size()); ++index)
        if (ExportSettings::frameRates[index] == snapped)
            chosenRate = index;
    frameRates_->setChosen(chosenRate);
    frameRateGroup_->setLayoutMargins({0, 0, open_ == Setting::frameRate ? gap : 0, 0});

    showVideos(state.videos, state.settings);
    relayout();
}

void ExportQualityRows::showVideos(const ExportVideos& videos, ExportSettings settings)
{
    switch (videos.kind) {
    case ExportVideos::Kind::reading:
        length_->setValue(QStringLiteral("—"));
        size_->setValue(QStringLiteral("—"));
        break;
    case ExportVideos::Kind::read: {
        // The videos become separate exports, so their lengths add up: three videos of 20 s give a
        // total of 60 s.
        double seconds = 0;
        for (const auto& video : videos.videos)
            seconds += video.seconds;
        length_->setValue(durationText(seconds));
        size_->setValue(sizeText(videos.videos, settings));
        break;
    }
    case ExportVideos::Kind::unreadable:
        break;
    }
    // When the videos could not be read, both rows and their separators go away, so the values set
    // earlier need no clearing.
    const bool visible = videos.kind != ExportVideos::Kind::unreadable;
    for (QWidget* view : std::initializer_list<QWidget*>{lengthLine_, length_, sizeLine_, size_})
        showQualityView(view, visible);
}

void ExportQualityRows::toggle(Setting setting)
{
    if (!shown_)
        return;
    PelloraUI::PelloraHaptics::shared().play(PelloraUI::PelloraHaptic::tick);
    // A tap on the open row closes it; a tap on the other row replaces the value, which closes the
    // first one.
    open_ = open_ == setting ? std::nullopt : std::optional<Setting>(setting);
    show(*shown_);
    if (!scroll_)
        return;
    // show() has just changed heights, so the layout must be finished before the group's position
    // is measured. mapTo() requires the content view to be an ancestor of the group, so the scroll
    // view given to bind() must be the one that holds these rows.
    scroll_->layoutIfNeeded();
    ui::View* group = setting == Setting::resolution ? resolutionGroup_ : frameRateGroup_;
    const QRectF inScroll(group->mapTo(scroll_->contentView(), QPoint(0, 0)), QSizeF(group->size()));
    scroll_->scrollRectToVisible(inScroll, false);
}

void ExportQualityRows::pickResolution(int index)
{
    if (!model_ || !shown_ || index < 0 || index >= int(chipResolutions.size()))
        return;
    // The frame rate is passed exactly as shown, not snapped, so ExportCap::settle() sees it as
    // unchanged and keeps the remembered one.
    model_->choose(chipResolutions[index], shown_->settings.frameRate);
}

void ExportQualityRows::pickFrameRate(int index)
{
    if (!model_ || !shown_ || index < 0 || index >= int(ExportSettings::frameRates.size()))
        return;
    model_->choose(shown_->settings.resolution, ExportSettings::frameRates[index]);
}

void ExportQualityRows::relayout()
{
    // The rows' height changed: the owner's stack lays out again.
    updateGeometry();
    // Goes all the way up and steps over plain Qt widgets in between, because the height of an
    // enclosing view can depend on this one.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* view = dynamic_cast<ui::View*>(widget))
            view->setNeedsLayout();
    setNeedsLayout();
}

QSizeF ExportQualityRows::sizeThatFits(const QSizeF& size) const
{
    // Before build() the rows take the offered width and no height.
    if (!column_)
        return {size.width(), 0};
    return {size.width(), column_->sizeThatFits(size).height()};
}

QSize ExportQualityRows::sizeHint() const
{
    return column_ ? column_->sizeHint() : QSize(0, 0);
}

void ExportQualityRows::layoutSubviews()
{
    if (column_)
        ui::setFrame(column_, bounds());
}

} // namespace Pellora

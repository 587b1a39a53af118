#pragma once
// The takes-done screen: "3 new takes" with Done, a strip of take tiles ending in "Film
// Another", the upload line, and Auto Edit at the bottom. It follows the upload queue
// through its TakePosters; whoever builds it decides what the three actions do.
//
//   auto* screen = new TakesDoneViewController(done, theme, TakePosters::create(posters, uploads),
//                                              autoEdit, filmAnother, finish);
//
// Main thread only. The actions run through a weak reference to the screen.

#include "Pellora/project/TakePosters.h"
#include "Pellora/project/TakesDone.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <QHash>
#include <QPointer>

namespace PelloraUI {
class PelloraLabel;
class PelloraButton;
class PelloraTakeTile;
} // namespace PelloraUI

namespace Pellora {

// The horizontal strip of take tiles and the Film Another tile.
class TakePostersRow : public ui::View {
public:
    static constexpr double tileWidth = 80;
    static constexpr double tileHeight = tileWidth * 16 / 9;
    static constexpr double tileSpacing = 12;

    TakePostersRow(const std::vector<TakesDone::Take>& takes, const YDDesignSystem::ComponentTheme& theme,
                   std::function<void()> filmAnother, double inset);

    const std::vector<QString>& clipIds() const { return clipIds_; }
    PelloraUI::PelloraTakeTile* tile(const QString& clipId) const { return tiles_.value(clipId); }
    void showPoster(const QString& clipId, const QImage& image);
    void showUpload(const QString& clipId, const std::optional<TakePosters::Upload>& upload);

    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), tileHeight); }

protected:
    void layoutSubviews() override;

private:
    std::vector<QString> clipIds_;
    QHash<QString, PelloraUI::PelloraTakeTile*> tiles_;
    std::vector<QWidget*> ordered_;
    ui::ScrollView* scroll_;
    double inset_;
};

class TakesDoneViewController : public ui::ViewController {
public:
    TakesDoneViewController(TakesDone done, YDDesignSystem::ComponentTheme theme, std::shared_ptr<TakePosters> takePosters,
                            std::function<void()> autoEdit, std::function<void()> filmAnother, std::function<void()> finish);

    TakePostersRow* row() const { return row_; }
    PelloraUI::PelloraLabel* statusLine() const { return status_; }
    PelloraUI::PelloraButton* autoEditButton() const { return autoEditButton_; }

protected:
    void viewDidLoad() override;

private:
    void perform(const std::function<void()>& action);

    TakesDone done_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<TakePosters> takePosters_;
    std::function<void()> autoEdit_, filmAnother_, finish_;
    TakePostersRow* row_ = nullptr;
    QPointer<PelloraUI::PelloraLabel> status_;
    PelloraUI::PelloraButton* autoEditButton_ = nullptr;
};

} // namespace Pellora

#pragma once
// The views the captions panel is assembled from: the tab strip with its Done button
// (its tabs turn sideways under a plain mouse wheel too, and the last one scrolls clear
// of the fade), the look cards and their sideways gallery, the titled row of caption colours, and a
// pair of rows side by side. They report the user's choices only through callbacks the
// panel sets; they never change the edit. Main thread.
//
//     auto* strip = new PanelTabStrip({"Looks", "Font"}, theme, 0);
//     strip->onSelect = [](int tab) { ... };
//     auto* gallery = new CaptionLookGalleryRow(theme, names, true, 1);
//     gallery->cards()[1]->showSample(sample, 2);   // plays on a tap

#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditorCore/drawing/CaptionSample.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/ScrollView.h"

#include <QImage>
#include <functional>
#include <optional>
#include <vector>

namespace ui {
class DisplayLink;
}

namespace YDVideoEditor {

class PanelTabStrip : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double stripHeight = 40;

    PanelTabStrip(std::vector<QString> titles, EditorTheme theme, int selected = 0);

    std::function<void(int)> onSelect;
    std::function<void()> onDone;

    void refreshSelection(int index);
    int selected() const { return selected_; }
    const std::vector<QString>& titles() const { return titles_; }
    const std::vector<EditorButton*>& buttons() const { return buttons_; }
    EditorButton* doneButton() const { return done_; }
    ui::ScrollView* scrollView() const { return scrollView_; }
    // Whether the chevron shows that more tabs lie beyond the right edge.
    bool showsMore() const;

    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), stripHeight); }
    void scrollViewDidScroll(ui::ScrollView*) override { refreshMore(); }

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshMore();

    EditorTheme theme_;
    std::vector<QString> titles_;
    ui::View* clip_;
    ui::ScrollView* scrollView_;
    std::vector<EditorButton*> buttons_;
    EditorButton* done_;
    EditorButton* more_;
    int selected_ = 0;
};

// One card of the look gallery: a portrait picture (a still of the video, else the
// sample gradient) with a sample caption drawn in the look, and the look's name.
class CaptionLookCard : public YDDesignSystem::YDControl {
public:
    static constexpr double cardWidth = 84;
    static constexpr double pictureWidth = 78;
    static constexpr double pictureHeight = 139;

    CaptionLookCard(EditorTheme theme, QString name, bool isOff, QWidget* parent = nullptr);

    // The sample caption (a pixel-sized tree `scale` pixels per point), or none.
    void showSample(std::optional<YDVideoEditorCore::CaptionSample> sample, double scale);
    void showSelected(bool selected);
    // Plays the sample once from its start; it rests again duration + 0.3 s later.
    void playSample();
    void showRestFrame();
    void setStillImage(QImage image);

    const QImage& stillImage() const { return still_; }
    const QImage& restImage() const { return rest_; }
    const std::optional<YDVideoEditorCore::CaptionSample>& sample() const { return sample_; }
    bool isPlaying() const { return playStart_.has_value(); }
    // The time inside the sample the card shows now (its rest time while resting).
    double shownTime() const { return shownTime_; }
    const QString& name() const { return name_; }
    bool isOff() const { return isOff_; }
    ui::Label* nameLabel() const { return nameLabel_; }
    QRectF pictureFrame() const;
    // Draws the live sample at `time` into the card's picture (one frame of a replay).
    void renderFrame(double time);

    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(cardWidth, 3 + pictureHeight + 5 + 18); }
    bool isAccessibilityElement() const override { return true; }
    QString accessibilityLabel() const override { return name_; }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void tick(double now);

    EditorTheme theme_;
    QString name_;
    bool isOff_;
    ui::Label* nameLabel_;
    QImage still_;
    QImage rest_;
    QImage live_;
    QImage offSymbol_;
    std::optional<YDVideoEditorCore::CaptionSample> sample_;
    double scale_ = 1;
    std::optional<double> playStart_;
    double shownTime_ = 0;
    ui::DisplayLink* link_;
};

class CaptionLookGalleryRow : public ui::View {
public:
    static constexpr double rowHeight = 165;

    CaptionLookGalleryRow(EditorTheme theme, const std::vector<QString>& names, bool firstIsOff,
                          std::optional<int> selected);

    std::function<void(int)> onSelect;

    const std::vector<CaptionLookCard*>& cards() const { return cards_; }
    void showSelection(std::optional<int> index);
    void scrollToSelection();
    ui::ScrollView* scrollView() const { return scrollView_; }

    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), rowHeight); }

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    ui::ScrollView* scrollView_;
    std::vector<CaptionLookCard*> cards_;
};

// A titled, sideways row of round caption colours with one marked.
class PanelColorRow : public ui::View {
public:
    PanelColorRow(QString title, std::vector<CaptionColor> colors, std::optional<QString> chosen, EditorTheme theme);

    std::function<void(const QString&)> onSelect;

    // Marks the swatch whose hex equals `hex` in upper case; none otherwise.
    void showSelection(const std::optional<QString>& hex);
    const QString& title() const { return title_; }
    const std::vector<CaptionColor>& colors() const { return colors_; }
    const std::vector<SwatchButton*>& buttons() const { return buttons_; }
    std::optional<int> selectedIndex() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    QString title_;
    std::vector<CaptionColor> colors_;
    ui::Label* titleLabel_;
    ui::ScrollView* strip_;
    std::vector<SwatchButton*> buttons_;
};

// Two rows side by side at equal widths, 18 pt apart, aligned at the top.
class PanelPairRow : public ui::View {
public:
    PanelPairRow(QWidget* first, QWidget* second);
    QWidget* first() const { return first_; }
    QWidget* second() const { return second_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    QWidget* first_;
    QWidget* second_;
};

} // namespace YDVideoEditor

#pragma once
// The safe-zone guide: a see-through mock of a short-video platform's own controls (top
// bar, the rail of buttons on the right, the account, caption and sound block at the
// bottom) laid exactly over a vertical picture, so a creator sees what the platform will
// cover. Every size is a fraction of the overlay or a multiple of its hundredth width,
// so the mock scales with the picture. TikTok and Reels have a mock; Shorts has none.
//
// The mock is one chrome view that paints a cached picture of every element with a soft
// shadow under it: it is drawn again only when the platform or the size changes, never
// for a frame of the video under it. SafeZoneSetting keeps the chosen platform in the
// user defaults and the order a button cycles through. Main thread.
//
//     auto* overlay = new SafeZoneOverlayView(preview);
//     overlay->setUp();
//     overlay->setPlatform(SafeZoneSetting{defaults}.read());
//     button->setImage(SafeZoneOverlayView::iconImage(20));

#include "edit-model/YDVideoEditModel/values/SafeZone.h"
#include "platform/defaults/Defaults.h"
#include "platform/ui/View.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

using SafeZonePlatform = YDVideoEditModel::SafeZone::Platform;

class SafeZoneSetting {
public:
    static constexpr const char* key = "YDVideoEditor.safeZonePlatform";

    explicit SafeZoneSetting(std::shared_ptr<defaults::Store> defaults) : defaults_(std::move(defaults)) {}

    // The platforms stored and cycled, in order; Shorts is not among them.
    static const std::vector<SafeZonePlatform>& offered();
    // The stored platform; none when absent, unknown or not offered ("shorts").
    std::optional<SafeZonePlatform> read() const;
    // Stores an offered platform by its name; anything else removes the key.
    void write(std::optional<SafeZonePlatform> platform);
    std::optional<SafeZonePlatform> platformOrFirst() const;
    // None → TikTok → Reels → none; a platform not offered gives TikTok.
    static std::optional<SafeZonePlatform> next(std::optional<SafeZonePlatform> platform);
    // Stores and returns the platform after the stored one.
    std::optional<SafeZonePlatform> advance();
    // "TikTok", "Instagram", "Shorts", or "Safe zone" for none.
    static QString title(std::optional<SafeZonePlatform> platform);

private:
    std::shared_ptr<defaults::Store> defaults_;
};

// One painted element of the mock, placed by the overlay's layout pass.
struct SafeZoneMockItem {
    enum class Kind { label, icon, ring, bar };
    Kind kind = Kind::label;
    QRectF frame;
    // label: its text, font, line limit (0 for none) and whether it is a bordered button.
    QString text;
    QFont font;
    int lines = 1;
    bool bordered = false;
    // icon: the system symbol name.
    QString symbol;
    // ring: border width and corner radius in points (none for a circle), fill and
    // border colours; a bordered label uses the width and radius too.
    double borderWidth = 0;
    std::optional<double> cornerRadius;
    QColor fill = Qt::transparent;
    QColor stroke = Qt::white;
    double alpha = 1;
};

// The chrome: every mock element painted into one cached picture at 0.72 alpha, over a
// black shadow at 0.45 opacity whose blur and offset scale with the overlay.
class SafeZoneChromeView : public ui::View {
public:
    explicit SafeZoneChromeView(QWidget* parent = nullptr);
    void setItems(std::vector<SafeZoneMockItem> items, double unit);
    const std::vector<SafeZoneMockItem>& items() const { return items_; }
    // How often the cached picture was drawn (it is not redrawn for unchanged items).
    int renderCount() const { return renders_; }

protected:
    void draw(QPainter& painter) override;

private:
    void render(double devicePixelRatio);

    std::vector<SafeZoneMockItem> items_;
    double unit_ = 0;
    QPixmap cache_;
    bool cacheValid_ = false;
    int renders_ = 0;
};

class SafeZoneOverlayView : public ui::View {
public:
    explicit SafeZoneOverlayView(QWidget* parent = nullptr);

    // Once, before the host shows it: takes no touches, hides from accessibility and
    // hides itself until a platform is set.
    void setUp();

    std::optional<SafeZonePlatform> platform() const { return platform_; }
    // Hidden for none, shown otherwise; the mock is rebuilt only when the value changes.
    void setPlatform(std::optional<SafeZonePlatform> platform);

    SafeZoneChromeView* chrome() const { return chrome_; }
    // The mock's elements as last placed, in region order.
    const std::vector<SafeZoneMockItem>& items() const { return chrome_->items(); }
    int regionCount() const { return int(regions_.size()); }

    // The guide glyph, a template mask side × side points.
    static QImage iconImage(double side, double devicePixelRatio = 1);

protected:
    void layoutSubviews() override;

private:
    struct Region {
        std::vector<SafeZoneMockItem> items;
        std::function<void(std::vector<SafeZoneMockItem>&, QSizeF size, double unit)> layOut;
    };
    static std::vector<Region> makeRegions(SafeZonePlatform platform);

    std::optional<SafeZonePlatform> platform_;
    SafeZoneChromeView* chrome_ = nullptr;
    std::vector<Region> regions_;
};

} // namespace YDVideoEditorCore

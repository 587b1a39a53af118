// The test driver over its socket, against a small window in this process: the answers a
// client reads, input that goes where the hit test sends it, waiting, drops, the file
// dialog answered before or after it opens, screenshots, and the socket paths it refuses.

#include "Pellora/drive/TestDriver.h"

#include "platform/ui/IdentifiedElement.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/nodes/Node.h"
#include "platform/ui/nodes/NodeGestures.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Pellora::drive::TestDriver;
using json::Json;

namespace {

class DropView : public QLabel {
public:
    DropView() { setAcceptDrops(true); }
    QList<QUrl> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        dropped = event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

// A window with a counting button, a field, a drop view and a button that opens a file
// dialog without blocking.
struct SmallWindow {
    SmallWindow()
    {
        window.setWindowTitle("Small");
        auto* layout = new QVBoxLayout(&window);
        button->setObjectName("small.button");
        count->setObjectName("small.count");
        field->setObjectName("small.field");
        drop->setObjectName("small.drop");
        drop->setText("Drop here");
        open->setAccessibleName("small.open");
        for (QWidget* view : std::initializer_list<QWidget*>{button, count, field, drop, open})
            layout->addWidget(view);
        QObject::connect(button, &QPushButton::clicked, count, [this] { count->setNum(count->text().toInt() + 1); });
        QObject::connect(open, &QPushButton::clicked, &window, [this] {
            auto* dialog = new QFileDialog(&window);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setFileMode(QFileDialog::ExistingFiles);
            QObject::connect(dialog, &QFileDialog::filesSelected, &window, [this](const QStringList& files) { picked = files; });
            dialog->open();
        });
        ui::test::showWindow(&window, {320, 400});
        window.activateWindow();
    }

    QWidget window;
    QPushButton* button = new QPushButton("Count");
    QLabel* count = new QLabel("0");
    QLineEdit* field = new QLineEdit;
    DropView* drop = new DropView;
    QPushButton* open = new QPushButton("Open");
    QStringList picked;
};

// A drawn element that names itself, counting the taps its view's hit test gives it.
class NamedNode : public ui::Node, public ui::IdentifiedElement {
public:
    explicit NamedNode(QString identifier) : identifier_(std::move(identifier))
    {
        addRecognizer<ui::NodeTapRecognizer>([this](ui::NodeGestureRecognizer&) { ++taps; });
    }
    QString accessibilityIdentifier() const override { return identifier_; }
    int taps = 0;

private:
    QString identifier_;
};

class Driver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        socketPath = folder.filePath("run/drive.sock");
        QString why;
        driver = TestDriver::listen(socketPath, &why);
        ASSERT_TRUE(driver) << why.toStdString();
        client.connectToServer(socketPath);
        ASSERT_TRUE(ui::test::runUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
    }

    Json send(const std::string& line)
    {
        client.write(QByteArray::fromStdString(line + "\n"));
        client.flush();
        if (!ui::test::runUntil([&] { return client.canReadLine(); }))
            return Json{{"ok", false}, {"error", "no answer"}};
        return json::parse(client.readLine().trimmed());
    }

    QTemporaryDir folder;
    QString socketPath;
    std::unique_ptr<TestDriver> driver;
    QLocalSocket client;
};

// A layer over a window that takes no touch of its own.
class PassThroughLayer : public ui::View {
public:
    using View::View;
    QWidget* hitTest(const QPointF&) override { return nullptr; }
};

} // namespace

TEST_F(Driver, findsAndTapsThroughTheHitTestAndAnswersOnceTheLoopIsIdle)
{
    SmallWindow small;
    Json found = send(R"({"command":"find","identifier":"small.open"})");
    EXPECT_EQ(found["ok"], true) << found.dump();
    EXPECT_EQ(found["view"]["text"], "Open");
    EXPECT_EQ(found["view"]["window"], "Small");

    // The label changes on a later turn: the answer comes after it.
    QObject::connect(small.button, &QPushButton::clicked, small.count,
                     [&] { QTimer::singleShot(0, small.count, [&] { small.count->setText(small.count->text() + "!"); }); });
    const Json pressed = send(R"({"command":"tap","identifier":"small.button"})");
    EXPECT_EQ(pressed["ok"], true);
    EXPECT_EQ(pressed["reached"], true);
    EXPECT_EQ(small.count->text(), "1!");

    // A view laid over the button takes the tap, as it would take a user's, and the
    // answer says which view that was.
    QWidget cover(&small.window);
    cover.setObjectName("small.cover");
    cover.setGeometry(small.window.rect());
    cover.show();
    const Json covered = send(R"({"command":"tap","identifier":"small.button"})");
    EXPECT_EQ(covered["ok"], true);
    EXPECT_EQ(covered["reached"], false);
    EXPECT_EQ(covered["pressed"]["identifier"], "small.cover") << covered.dump();
    EXPECT_EQ(small.count->text(), "1!");
    // One that lets presses through does not.
    int presses = 0;
    QObject::connect(small.button, &QPushButton::clicked, &cover, [&] { ++presses; });
    cover.setAttribute(Qt::WA_TransparentForMouseEvents);
    EXPECT_EQ(send(R"({"command":"tap","identifier":"small.button"})")["reached"], true);
    EXPECT_EQ(presses, 1);
    cover.setAttribute(Qt::WA_TransparentForMouseEvents, false);
    cover.hide();
    // Nor does a layer that takes no touch of its own, as the toasts' layer over a window:
    // the kit's hit test passes the press on to the button under it.
    PassThroughLayer layer(&small.window);
    layer.setGeometry(small.window.rect());
    layer.show();
    const Json through = send(R"({"command":"tap","identifier":"small.button"})");
    EXPECT_EQ(through["reached"], true) << through.dump();
    EXPECT_EQ(presses, 2);
    layer.hide();

    Json miss = send(R"({"command":"tap","identifier":"small.nothing"})");
    EXPECT_EQ(miss["ok"], false);
    EXPECT_EQ(miss["error"], "no visible view \"small.nothing\"");
    EXPECT_NE(std::find(miss["onScreen"].begin(), miss["onScreen"].end(), Json("small.count")), miss["onScreen"].end());
    small.button->hide();
    EXPECT_EQ(send(R"({"command":"find","identifier":"small.button"})")["ok"], false);
}

// Two views of one name, the first inside a row that lets presses through as it fades
// out of its list: the tap presses the one a user could press.
TEST_F(Driver, tapsTheNamedViewThatCanTakeThePress)
{
    QWidget window;
    window.setWindowTitle("Rows");
    auto* leaving = new QWidget(&window);
    leaving->setGeometry(0, 0, 200, 40);
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* staying = new QWidget(&window);
    staying->setGeometry(0, 60, 200, 40);
    int oldPresses = 0;
    int newPresses = 0;
    for (auto [row, presses] : {std::pair{leaving, &oldPresses}, std::pair{staying, &newPresses}}) {
        auto* open = new QPushButton("Open", row);
        open->setObjectName("row.open");
        open->setGeometry(10, 5, 80, 30);
        QObject::connect(open, &QPushButton::clicked, open, [presses = presses] { ++*presses; });
    }
    ui::test::showWindow(&window, {200, 100});
    EXPECT_EQ(send(R"({"command":"tap","identifier":"row.open"})")["ok"], true);
    EXPECT_EQ(oldPresses, 0);
    EXPECT_EQ(newPresses, 1);
}

TEST_F(Driver, findsAndTapsDrawnNodesThatNameThemselvesOnlyWhereAUserSeesThem)
{
    QWidget window;
    window.setWindowTitle("Nodes");
    auto* view = new ui::NodeView(&window);
    view->setGeometry(0, 0, 300, 100);
    auto* root = view->rootNode();
    auto* first = root->add<NamedNode>("row.0");
    first->setFrame({10, 10, 80, 40});
    auto* second = root->add<NamedNode>("row.1");
    second->setFrame({100, 10, 80, 40});
    auto* hidden = root->add<NamedNode>("row.hidden");
    hidden->setFrame({190, 10, 80, 40});
    hidden->setHidden(true);
    auto* outside = root->add<NamedNode>("row.outside");
    outside->setFrame({400, 10, 80, 40});
    auto* cut = root->add<NamedNode>("row.cut");
    cut->setFrame({10, 80, 80, 40});
    ui::test::showWindow(&window, {300, 100});

    Json found = send(R"({"command":"find","identifier":"row.1"})");
    ASSERT_EQ(found["ok"], true) << found.dump();
    EXPECT_EQ(found["view"]["frame"], Json::array({100, 10, 80, 40}));
    EXPECT_EQ(found["view"]["selected"], false);
    EXPECT_EQ(found["view"]["whole"], true);
    EXPECT_EQ(send(R"({"command":"find","identifier":"row.cut"})")["view"]["whole"], false);
    EXPECT_EQ(send(R"({"command":"tap","identifier":"row.1"})")["ok"], true);
    EXPECT_EQ(first->taps, 0);
    EXPECT_EQ(second->taps, 1);
    for (const char* unseen : {"row.hidden", "row.outside"})
        EXPECT_EQ(send(Json{{"command", "tap"}, {"identifier", unseen}}.dump())["ok"], false) << unseen;

    // A node laid over it takes the press, as it would take a user's.
    auto* coverNode = root->add<ui::Node>();
    coverNode->setFrame({90, 0, 100, 60});
    EXPECT_EQ(send(R"({"command":"tap","identifier":"row.1"})")["ok"], true);
    EXPECT_EQ(second->taps, 1);
    // A widget over it would take the press: the tap is refused instead.
    QWidget cover(&window);
    cover.setGeometry(90, 0, 100, 60);
    cover.show();
    EXPECT_EQ(send(R"({"command":"tap","identifier":"row.1"})")["error"], "\"row.1\" is covered where it shows");
    // A find says so too, so a walk can wait for it to be uncovered before it presses.
    EXPECT_EQ(send(R"({"command":"find","identifier":"row.1"})")["view"]["covered"], true);
    EXPECT_EQ(send(R"({"command":"find","identifier":"row.0"})")["view"]["covered"], false);
    cover.hide();
    EXPECT_EQ(send(R"({"command":"find","identifier":"row.1"})")["view"]["covered"], false);

    // Waits see nodes come and go; a miss lists them among what is on screen.
    QTimer::singleShot(60, view, [&] { first->setHidden(true); });
    EXPECT_EQ(send(R"({"command":"wait","identifier":"row.0","until":"disappears","timeoutMs":30000})")["ok"], true);
    const Json miss = send(R"({"command":"find","identifier":"row.9"})");
    EXPECT_NE(std::find(miss["onScreen"].begin(), miss["onScreen"].end(), Json("row.1")), miss["onScreen"].end());
}

// A press that opens a menu with a loop of its own is answered while the menu is open,
// and the next line, read meanwhile, presses the menu's item by its text.
TEST_F(Driver, answersAPressThatOpensAMenuAndPressesItsItems)
{
    SmallWindow small;
    QString chosen;
    bool answeredWhileOpen = false;
    QObject::connect(small.button, &QPushButton::clicked, &small.window, [&] {
        QMenu menu(&small.window);
        menu.addAction("&Keep", [&] { chosen = "keep"; });
        menu.addAction("Off")->setEnabled(false);
        // This process is the client too: from inside the menu's loop it reads the answer
        // and sends the lines that press the items.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &menu, [&] {
            if (answeredWhileOpen || !client.canReadLine())
                return;
            answeredWhileOpen = json::parse(client.readLine().trimmed()).value("ok", false);
            client.write(R"({"command":"tap","identifier":"Off"})" "\n" R"({"command":"tap","identifier":"Keep"})" "\n");
            client.flush();
        });
        look.start(10);
        QTimer::singleShot(20'000, &menu, &QMenu::close);
        menu.exec(small.button->mapToGlobal(QPoint(0, small.button->height())));
    });
    client.write(R"({"command":"tap","identifier":"small.button"})" "\n");
    client.flush();
    ASSERT_TRUE(ui::test::runUntil([&] { return !chosen.isEmpty(); }));
    EXPECT_TRUE(answeredWhileOpen);
    EXPECT_EQ(chosen, "keep");
    std::vector<bool> answers;
    ASSERT_TRUE(ui::test::runUntil([&] {
        while (client.canReadLine())
            answers.push_back(json::parse(client.readLine().trimmed()).value("ok", false));
        return answers.size() == 2;
    }));
    EXPECT_EQ(answers, (std::vector<bool>{false, true})); // "Off" is disabled
}

// A right tap is a right click: its press asks for the context menu, which reaches the
// view that offers one through the view it lands on, and the menu's items are pressed
// by their text. A left tap asks for none.
TEST_F(Driver, rightTapsAskForTheContextMenuOfTheViewUnderThePress)
{
    QWidget window;
    window.setWindowTitle("Tiles");
    auto* tiles = new QWidget(&window);
    tiles->setGeometry(0, 0, 300, 100);
    tiles->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* tile = new QLabel("Take 2", tiles);
    tile->setObjectName("tile.2");
    tile->setGeometry(150, 0, 150, 100);
    QString played;
    std::vector<QPoint> asked;
    QObject::connect(tiles, &QWidget::customContextMenuRequested, tiles, [&](const QPoint& at) {
        asked.push_back(at);
        auto* menu = new QMenu(tiles);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName("tile.menu");
        menu->addAction("Play", [&] { played = "tile.2"; });
        menu->popup(tiles->mapToGlobal(at));
    });
    ui::test::showWindow(&window, {300, 100});

    EXPECT_EQ(send(R"({"command":"tap","identifier":"tile.2"})")["ok"], true);
    EXPECT_TRUE(asked.empty()) << "a left click asks for no menu";
    const Json right = send(R"({"command":"tap","identifier":"tile.2","button":"right"})");
    EXPECT_EQ(right["reached"], true) << right.dump();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QPoint(225, 50)) << "in the coordinates of the view that offers the menu";
    ASSERT_EQ(send(R"({"command":"find","identifier":"tile.menu"})")["ok"], true);
    EXPECT_EQ(send(R"({"command":"tap","identifier":"Play"})")["ok"], true);
    EXPECT_EQ(played, "tile.2");
}

// Scrolling turns the wheel over the area a view lies in, as a user does, until the view
// shows whole, down and back up, in the kit's scroll view and in Qt's, under a layer that
// takes no touch of its own; one that the content's end keeps out of sight, or that lies
// in no scroll area, is refused.
TEST_F(Driver, scrollsAViewIntoSightWithTheWheel)
{
    struct Area {
        const char* name;
        std::function<QWidget*(QWidget* window, QWidget** content)> make;
    };
    const Area areas[] = {
        {"the kit's", [](QWidget* window, QWidget** content) {
             auto* scroll = new ui::ScrollView(window);
             scroll->setGeometry(0, 0, 200, 150);
             scroll->setContentSize(QSizeF(200, 1000));
             scroll->contentView()->setGeometry(0, 0, 200, 1000);
             *content = scroll->contentView();
             return static_cast<QWidget*>(scroll);
         }},
        {"Qt's", [](QWidget* window, QWidget** content) {
             auto* scroll = new QScrollArea(window);
             scroll->setGeometry(0, 0, 200, 150);
             *content = new QWidget;
             (*content)->setFixedSize(180, 1000);
             scroll->setWidget(*content);
             return static_cast<QWidget*>(scroll);
         }},
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.name);
        QWidget window;
        window.setWindowTitle("Scrolling");
        QWidget* content = nullptr;
        area.make(&window, &content);
        auto* top = new QLabel("Top", content);
        top->setObjectName("page.top");
        top->setGeometry(10, 10, 100, 30);
        auto* far = new QPushButton("Far", content);
        far->setObjectName("page.far");
        far->setGeometry(10, 800, 100, 30);
        int presses = 0;
        QObject::connect(far, &QPushButton::clicked, far, [&] { ++presses; });
        // Beside the area, in no scroll area at all.
        auto* beside = new QLabel("Beside", &window);
        beside->setObjectName("page.beside");
        beside->setGeometry(10, 160, 100, 30);
        PassThroughLayer layer(&window);
        layer.setGeometry(0, 0, 200, 200);
        ui::test::showWindow(&window, {200, 200});

        EXPECT_EQ(send(R"({"command":"tap","identifier":"page.far"})")["ok"], false) << "out of its window at first";
        const Json down = send(R"({"command":"scroll","identifier":"page.far"})");
        ASSERT_EQ(down["ok"], true) << down.dump();
        EXPECT_GT(down["notches"].get<int>(), 0);
        const QRect shown(far->mapTo(&window, QPoint(0, 0)), far->size());
        EXPECT_TRUE(QRect(0, 0, 200, 150).contains(shown)) << shown.y();
        EXPECT_EQ(send(R"({"command":"tap","identifier":"page.far"})")["reached"], true);
        EXPECT_EQ(presses, 1);
        // Already in sight: no turn at all.
        EXPECT_EQ(send(R"({"command":"scroll","identifier":"page.far"})")["notches"], 0);
        ASSERT_EQ(send(R"({"command":"scroll","identifier":"page.top"})")["ok"], true);
        EXPECT_GE(top->mapTo(&window, QPoint(0, 0)).y(), 0);

        EXPECT_EQ(send(R"({"command":"scroll","identifier":"page.beside"})")["error"], "\"page.beside\" lies in no scroll area");
        // Past the content's end: the wheel stops moving it short of sight.
        far->move(10, 1200);
        EXPECT_EQ(send(R"({"command":"scroll","identifier":"page.far"})")["error"], "\"page.far\" cannot be scrolled into view");
        EXPECT_EQ(send(R"({"command":"scroll","identifier":"page.gone"})")["error"], "no visible view \"page.gone\"");
    }
}

// A view taller than its scroll area, on a page that slides in from the side as a pushed
// screen does: scrolling answers only once the view shows its whole width, so the click
// that follows lands on it; one left cut off at the side is refused.
TEST_F(Driver, scrollingWaitsForAViewThatSlidesInFromTheSide)
{
    QWidget window;
    window.setWindowTitle("Sliding");
    auto* page = new QWidget(&window);
    page->setGeometry(210, 0, 200, 200);
    auto* scroll = new ui::ScrollView(page);
    scroll->setGeometry(0, 0, 200, 150);
    scroll->setContentSize(QSizeF(200, 1000));
    scroll->contentView()->setGeometry(0, 0, 200, 1000);
    auto* tall = new QPushButton("Tall", scroll->contentView());
    tall->setObjectName("page.tall");
    tall->setGeometry(100, 0, 90, 180);
    int presses = 0;
    QObject::connect(tall, &QPushButton::clicked, tall, [&] { ++presses; });
    ui::test::showWindow(&window, {200, 200});
    QTimer slide;
    slide.setInterval(16);
    QObject::connect(&slide, &QTimer::timeout, page, [&] {
        page->move(std::max(0, page->x() - 10), 0);
        if (page->x() == 0)
            slide.stop();
    });
    slide.start();

    const Json scrolled = send(R"({"command":"scroll","identifier":"page.tall"})");
    ASSERT_EQ(scrolled["ok"], true) << scrolled.dump();
    EXPECT_LE(page->x(), 10) << "answered while the view was still cut off at the side";
    const Json clicked = send(R"({"command":"tap","identifier":"page.tall"})");
    EXPECT_EQ(clicked["reached"], true) << clicked.dump();
    EXPECT_EQ(presses, 1);

    slide.stop();
    page->move(150, 0);
    EXPECT_EQ(send(R"({"command":"scroll","identifier":"page.tall"})")["error"], "\"page.tall\" cannot be scrolled into view");
}

TEST_F(Driver, waitsUntilAViewAppearsChangesOrDisappearsAndTimesOutNamingIt)
{
    SmallWindow small;
    QLabel late("later");
    QTimer::singleShot(60, &small.window, [&] {
        late.setObjectName("small.late");
        late.show();
        small.count->setText("5");
    });
    EXPECT_EQ(send(R"({"command":"wait","identifier":"small.count","until":"changes","timeoutMs":30000})")["ok"], true);
    Json appeared = send(R"({"command":"wait","identifier":"small.late","timeoutMs":30000})");
    EXPECT_EQ(appeared["ok"], true) << appeared.dump();
    EXPECT_EQ(appeared["views"][0]["text"], "later");
    QTimer::singleShot(60, &late, [&] { late.hide(); });
    EXPECT_EQ(send(R"({"command":"wait","identifier":"small.late","until":"disappears","timeoutMs":30000})")["ok"], true);

    Json timedOut = send(R"({"command":"wait","identifier":"small.count","until":"changes","timeoutMs":50})");
    EXPECT_EQ(timedOut["ok"], false);
    EXPECT_EQ(timedOut["error"], "timed out after 50 ms waiting until \"small.count\" changes");
    EXPECT_EQ(timedOut["views"][0]["text"], "5");
}

TEST_F(Driver, typesKeysAndDropsFiles)
{
    SmallWindow small;
    EXPECT_EQ(send(R"({"command":"type","identifier":"small.field","text":"héllo 🎬"})")["ok"], true);
    EXPECT_EQ(small.field->text(), "héllo 🎬");
    EXPECT_EQ(send(R"({"command":"key","key":"Backspace"})")["ok"], true);
    EXPECT_EQ(send(R"({"command":"key","key":"Ctrl+A"})")["ok"], true);
    EXPECT_EQ(send(R"({"command":"type","text":"x"})")["ok"], true);
    EXPECT_EQ(small.field->text(), "x");

    Json dropped = send(R"({"command":"drop","identifier":"small.drop","paths":["/tmp/a.mp4","/tmp/b.mov"]})");
    EXPECT_EQ(dropped["accepted"], true) << dropped.dump();
    EXPECT_EQ(small.drop->dropped, (QList<QUrl>{QUrl::fromLocalFile("/tmp/a.mp4"), QUrl::fromLocalFile("/tmp/b.mov")}));
    EXPECT_EQ(send(R"({"command":"drop","identifier":"small.count","paths":["/tmp/a.mp4"]})")["error"],
              "nothing under \"small.count\" takes drops");
}

TEST_F(Driver, minimisesTheWindowOfTheNamedView)
{
    SmallWindow small;
    EXPECT_EQ(send(R"({"command":"minimize","identifier":"small.field"})")["ok"], true);
    EXPECT_TRUE(small.field->window()->isMinimized());
    EXPECT_EQ(send(R"({"command":"minimize","identifier":"nowhere"})")["ok"], false);
}

// The window manager's close reaches the window as an event it may refuse; a key a
// window's shortcut holds (a menu item's) runs the shortcut, not the view's key handling.
TEST_F(Driver, closesAsTheTitleBarDoesAndKeysReachTheWindowsShortcutsFirst)
{
    SmallWindow small;
    class RefusesClose final : public QObject {
    public:
        int asked = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            ++asked;
            event->ignore();
            return true;
        }
    } refuses;
    small.window.installEventFilter(&refuses);
    EXPECT_EQ(send(R"({"command":"close","identifier":"small.button"})")["ok"], true);
    EXPECT_EQ(refuses.asked, 1);
    EXPECT_TRUE(small.window.isVisible());
    small.window.removeEventFilter(&refuses);

    auto* save = new QAction(&small.window);
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    small.window.addAction(save);
    int saves = 0;
    QObject::connect(save, &QAction::triggered, [&saves] { ++saves; });
    EXPECT_EQ(send(R"({"command":"key","identifier":"small.field","key":"Ctrl+S"})")["ok"], true);
    EXPECT_EQ(saves, 1);

    EXPECT_EQ(send(R"({"command":"close","identifier":"small.field"})")["ok"], true);
    EXPECT_FALSE(small.window.isVisible());
    EXPECT_EQ(send(R"({"command":"close","identifier":"nowhere"})")["ok"], false);
}

TEST_F(Driver, answersTheOpenFileDialogOrTheNextOneToOpen)
{
    SmallWindow small;
    QDir media(folder.filePath("media"));
    media.mkpath(".");
    for (const char* name : {"first.mp4", "second.mp4"}) {
        QFile file(media.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const std::string paths = "[\"" + media.filePath("first.mp4").toStdString() + "\",\"" +
                              media.filePath("second.mp4").toStdString() + "\"]";

    // Kept for the dialog the next tap opens.
    Json kept = send(R"({"command":"answerFileDialog","paths":)" + paths + "}");
    EXPECT_EQ(kept["answered"], false) << kept.dump();
    EXPECT_EQ(send(R"({"command":"tap","identifier":"small.open"})")["ok"], true);
    ASSERT_TRUE(ui::test::runUntil([&] { return !small.picked.isEmpty(); }));
    EXPECT_EQ(small.picked, (QStringList{media.filePath("first.mp4"), media.filePath("second.mp4")}));

    // Already open.
    small.picked.clear();
    EXPECT_EQ(send(R"({"command":"tap","identifier":"small.open"})")["ok"], true);
    Json answered = send(R"({"command":"answerFileDialog","paths":[")" + media.filePath("second.mp4").toStdString() + "\"]}");
    EXPECT_EQ(answered["answered"], true) << answered.dump();
    EXPECT_EQ(small.picked, QStringList{media.filePath("second.mp4")});

    // A file that is not there is refused before the dialog sees it (it would block on a
    // message box); the dialog stays for the user.
    EXPECT_EQ(send(R"({"command":"tap","identifier":"small.open"})")["ok"], true);
    const QString gone = media.filePath("gone.mp4");
    Json refused = send(R"({"command":"answerFileDialog","paths":[")" + gone.toStdString() + "\"]}");
    EXPECT_EQ(refused["error"], (gone + " does not exist").toStdString()) << refused.dump();
    EXPECT_TRUE(send(R"({"command":"find","identifier":"fileNameEdit"})")["ok"]);
}

TEST_F(Driver, screenshotsEveryVisibleWindowIntoTheFolderItIsGiven)
{
    SmallWindow small;
    QWidget second;
    second.setWindowTitle("Second");
    ui::test::showWindow(&second, {100, 80});
    // A window titled as another (an editor and the main window on its video's page).
    QWidget same;
    same.setWindowTitle("Small");
    ui::test::showWindow(&same, {90, 70});
    qputenv("TOVO_SCREENSHOT_DIR", folder.filePath("shots").toUtf8());
    Json shot = send(R"({"command":"screenshot","name":"01-small"})");
    qunsetenv("TOVO_SCREENSHOT_DIR");
    ASSERT_EQ(shot["ok"], true) << shot.dump();
    ASSERT_EQ(shot["files"].size(), 3u);
    QStringList titles;
    for (const Json& file : shot["files"]) {
        EXPECT_FALSE(QImage(QString::fromStdString(file["file"].get<std::string>())).isNull());
        titles << QString::fromStdString(file["title"].get<std::string>());
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Second", "Small", "Small"}));
    // A view found names its own window's picture, not the other of its title.
    const Json found = send(R"({"command":"find","identifier":"small.button"})");
    ASSERT_EQ(found["ok"], true) << found.dump();
    std::vector<QSize> sizes;
    for (const Json& file : shot["files"])
        if (file["windowId"] == found["view"]["windowId"])
            sizes.push_back(QImage(QString::fromStdString(file["file"].get<std::string>())).size());
    EXPECT_EQ(sizes, std::vector<QSize>{small.window.size()});
    EXPECT_EQ(send(R"({"command":"screenshot","name":"02"})")["error"], "TOVO_SCREENSHOT_DIR is not set");
}

TEST_F(Driver, answersABadLineAndKeepsGoingButDropsAClientWhoseLineNeverEnds)
{
    Json bad = send(R"({"command":"tap"})");
    EXPECT_EQ(bad["error"], "\"identifier\" is missing");
    EXPECT_EQ(send(R"({"command":"find","identifier":"nothing"})")["ok"], false);

    client.write(QByteArray(Pellora::drive::maxDriveLineBytes + 10, 'x'));
    ASSERT_TRUE(ui::test::runUntil([&] { return client.canReadLine(); }));
    EXPECT_EQ(json::parse(client.readLine().trimmed())["error"], "a line is longer than 65536 bytes");
    EXPECT_TRUE(ui::test::runUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
}

TEST_F(Driver, theSocketIsTheUsersOnlyAndForeignOrLivePathsAreRefused)
{
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(socketPath).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath("run")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    QString why;
    EXPECT_FALSE(TestDriver::listen(socketPath, &why));
    EXPECT_TRUE(why.startsWith("another driver listens")) << why.toStdString();

    QDir(folder.path()).mkpath("open");
    QFile::setPermissions(folder.filePath("open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    EXPECT_FALSE(TestDriver::listen(folder.filePath("open/drive.sock"), &why));
    EXPECT_TRUE(why.contains("closed to others")) << why.toStdString();

    QFile plain(folder.filePath("run/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(TestDriver::listen(plain.fileName(), &why));
    EXPECT_TRUE(why.contains("is not a socket of this user's")) << why.toStdString();
    EXPECT_TRUE(QFile::exists(plain.fileName()));
    EXPECT_FALSE(TestDriver::listen("relative.sock", &why));

    // A killed run's socket is ours and nobody listens on it: it is replaced.
    client.disconnectFromServer();
    driver.reset();
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(left);
    ASSERT_TRUE(QFileInfo::exists(socketPath));
    driver = TestDriver::listen(socketPath, &why);
    EXPECT_TRUE(driver) << why.toStdString();
}

// Draws the welcome intro's eight stills: flat drawings of a creator talking about a
// drink powder, 1080 × 1920, one PNG each, into the folder given (by default this
// file's own folder when run from the source tree). The pictures are checked in; run
// this again only to change them.
//
//   welcome_stills src/Pellora/onboarding/welcome-stills

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// The scenes place their shapes in pixels of this canvas, with y growing downwards, so changing
// either size does not rescale the drawings.
constexpr int width = 1080;
constexpr int height = 1920;

// The palettes below are filled by position, so reordering these members would silently swap
// colours.
struct Palette {
    QColor wall, floor, shirt, skin, hair, accent;
};

// fillPath ignores the painter's current pen and brush, so a pen set for a line never outlines
// these shapes.
void fill(QPainter& p, const QPainterPath& path, const QColor& colour)
{
    p.fillPath(path, colour);
}

QPainterPath roundRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// rx and ry are radii: the face, 160 by 200, comes out 320 wide and 400 tall.
QPainterPath ellipse(const QPointF& centre, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

// The room: a wall, a counter top and a window with a plant.
void room(QPainter& p, const Palette& c, double counterY)
{
    // A new QImage has undefined pixels, so this fill of the whole canvas comes first, and each
    // still starts by calling room.
    p.fillRect(QRectF(0, 0, width, height), c.wall);
    p.fillRect(QRectF(90, 180, 420, 520), c.wall.lighter(115));
    p.fillRect(QRectF(90, 430, 420, 14), c.wall.darker(110));
    p.fillRect(QRectF(292, 180, 14, 520), c.wall.darker(110));
    fill(p, roundRect(QRectF(760, 560, 150, 160), 24), c.accent.darker(140));
    // Five leaves stand at x 767 to 903, 34 apart, the odd ones 40 higher. The even ones reach
    // down to y 590 and, drawn after the pot, cover its top edge at 560.
    for (int i = 0; i < 5; ++i)
        fill(p, ellipse(QPointF(835 + (i - 2) * 34, 520 - (i % 2) * 40), 34, 70), QColor(86, 150, 96));
    p.fillRect(QRectF(0, counterY, width, height - counterY), c.floor);
    p.fillRect(QRectF(0, counterY, width, 28), c.floor.lighter(120));
}

// The creator, facing the camera: head, hair, shoulders and an open mouth when talking.
void creator(QPainter& p, const Palette& c, QPointF head, bool talking, double tilt = 0)
{
    // The head's centre becomes the origin, so tilt turns the whole figure around it, clockwise
    // when positive. Arms are drawn outside this transform, in canvas coordinates, and do not
    // follow the tilt.
    p.save();
    p.translate(head);
    p.rotate(tilt);
    // Painted from back to front: the neck overlaps the shirt from y 260 to 310, and the face
    // covers the hair except for a rim, 70 high at the top. Another order would hide the features.
    fill(p, roundRect(QRectF(-300, 260, 600, 900), 240), c.shirt);
    fill(p, roundRect(QRectF(-70, 170, 140, 140), 50), c.skin.darker(108));
    fill(p, ellipse(QPointF(0, 0), 190, 230), c.hair);
    fill(p, ellipse(QPointF(0, 40), 160, 200), c.skin);
    // The first curve rises over the forehead from left to right and the second returns lower down
    // to the starting point, which closes the shape.
    QPainterPath fringe;
    fringe.moveTo(-170, 0);
    fringe.cubicTo(-160, -200, 160, -220, 175, -10);
    fringe.cubicTo(90, -90, -60, -110, -170, 0);
    fill(p, fringe, c.hair);
    fill(p, ellipse(QPointF(-62, 30), 16, 20), QColor(40, 32, 36));
    fill(p, ellipse(QPointF(62, 30), 16, 20), QColor(40, 32, 36));
    fill(p, ellipse(QPointF(-95, 95), 30, 18), c.accent.lighter(150));
    fill(p, ellipse(QPointF(95, 95), 30, 18), c.accent.lighter(150));
    if (talking) {
        fill(p, ellipse(QPointF(0, 130), 46, 34), QColor(120, 40, 56));
        fill(p, ellipse(QPointF(0, 146), 26, 14), QColor(220, 110, 120));
    } else {
        QPainterPath smile;
        smile.moveTo(-50, 120);
        smile.quadTo(0, 165, 50, 120);
        // Stroked, because filling this open curve would give a solid crescent. drawPath also uses
        // the current brush, which is left at its default of none, so only the line shows.
        p.setPen(QPen(QColor(120, 40, 56), 12, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(smile);
        p.setPen(Qt::NoPen);
    }
    p.restore();
}

// An arm from the shoulder to a hand at `to`.
void arm(QPainter& p, const Palette& c, QPointF from, QPointF to)
{
    // The sleeve is one thick line whose round end has a radius of 55. The hand, with a radius of
    // 62, is drawn second and hides that end.
    p.setPen(QPen(c.shirt.darker(108), 110, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(Qt::NoPen);
    fill(p, ellipse(to, 62, 62), c.skin);
}

// A glass of the drink, `level` full (0 to 1).
void glass(QPainter& p, QPointF base, double scale, double level, const QColor& drink)
{
    // The origin is the middle of the glass's bottom and the rim lies at y -420, so base is the
    // point it stands on. At scale 0.75 the glass is 315 tall.
    p.save();
    p.translate(base);
    p.scale(scale, scale);
    QPainterPath cup;
    cup.moveTo(-110, -420);
    cup.lineTo(110, -420);
    cup.lineTo(85, 0);
    cup.lineTo(-85, 0);
    cup.closeSubpath();
    fill(p, cup, QColor(255, 255, 255, 150));
    // The surface widens with the cup so that the drink meets its sloping walls: level 0.6 gives a
    // top of -252 and a half width of 100, between 85 at the bottom and 110 at the rim. The level
    // is not clamped, so above 1 the drink would rise over the rim.
    const double top = -420 * level;
    QPainterPath liquid;
    liquid.moveTo(-85 - 25 * level, top);
    liquid.lineTo(85 + 25 * level, top);
    liquid.lineTo(85, 0);
    liquid.lineTo(-85, 0);
    liquid.closeSubpath();
    fill(p, liquid, drink);
    p.setPen(QPen(QColor(255, 255, 255, 220), 10));
    p.drawLine(QPointF(-60, -380), QPointF(-48, -40));
    p.setPen(Qt::NoPen);
    p.restore();
}

// The powder's pouch with its label.
void pouch(QPainter& p, QPointF centre, double scale, double angle, const QColor& colour)
{
    // Drawn around its own centre, so the pouch turns in place. At scale 1.3 the body of 280 by
    // 400 becomes 364 by 520.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.scale(scale, scale);
    fill(p, roundRect(QRectF(-140, -200, 280, 400), 36), colour);
    fill(p, roundRect(QRectF(-140, -200, 280, 50), 20), colour.darker(125));
    fill(p, ellipse(QPointF(0, 30), 90, 90), QColor(255, 250, 240));
    QPainterPath leaf;
    leaf.moveTo(-40, 60);
    leaf.cubicTo(-40, -20, 30, -30, 45, -10);
    leaf.cubicTo(40, 40, -10, 70, -40, 60);
    fill(p, leaf, QColor(86, 150, 96));
    p.restore();
}

// The bowl is the pivot: it stays at the given point while the handle, reaching 420 above it,
// leans right for a positive angle. The bowl is drawn last and covers the handle's lower end.
void spoon(QPainter& p, QPointF bowl, double angle)
{
    p.save();
    p.translate(bowl);
    p.rotate(angle);
    fill(p, roundRect(QRectF(-10, -420, 20, 400), 10), QColor(200, 204, 214));
    fill(p, ellipse(QPointF(0, 0), 34, 48), QColor(200, 204, 214));
    p.restore();
}

// Little motion marks around a point.
void sparkles(QPainter& p, QPointF centre, const QColor& colour)
{
    p.setPen(QPen(colour, 14, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // The angles are -0.9, -0.2 and 0.5 radians. As y grows downwards, the first two marks
        // point up and to the right, the third slightly down.
        const double a = -0.9 + i * 0.7;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(centre + dir * 60, centre + dir * 120);
    }
    p.setPen(Qt::NoPen);
}

const Palette peach{QColor(250, 222, 204), QColor(222, 176, 150), QColor(92, 120, 214), QColor(236, 190, 160),
                    QColor(72, 48, 44), QColor(240, 120, 110)};
const Palette mint{QColor(208, 236, 224), QColor(150, 196, 178), QColor(236, 112, 96), QColor(210, 160, 124),
                   QColor(40, 36, 40), QColor(250, 170, 90)};
const Palette lilac{QColor(226, 218, 246), QColor(176, 160, 214), QColor(248, 196, 80), QColor(244, 204, 176),
                    QColor(148, 84, 52), QColor(200, 110, 200)};
const QColor drink(246, 150, 120);
const QColor pouchColour(96, 190, 160);

// The name becomes the file name, without its extension. The function paints on a fresh painter
// that has antialiasing on and no pen.
struct Still {
    const char* name;
    std::function<void(QPainter&)> draw;
};

const Still stills[] = {
    {"welcome-hook",
     [](QPainter& p) {
         room(p, peach, 1500);
         creator(p, peach, QPointF(540, 760), true);
         arm(p, peach, QPointF(300, 1150), QPointF(250, 860));
         fill(p, roundRect(QRectF(640, 260, 330, 200), 60), QColor(255, 255, 255));
         // drawText takes its colour from the pen. It can stay set, as nothing follows in this
         // scene and the next still gets its own painter.
         p.setPen(QColor(240, 120, 110));
         // The font is made only when the scene is drawn, by which time main has created the
         // application that Qt's fonts need.
         p.setFont(QFont(QStringLiteral("DejaVu Sans"), 120, QFont::Bold));
         p.drawText(QRectF(640, 250, 330, 200), Qt::AlignCenter, QStringLiteral("?!"));
     }},
    {"welcome-talk",
     [](QPainter& p) {
         room(p, mint, 1560);
         creator(p, mint, QPointF(540, 780), true, -4);
         arm(p, mint, QPointF(780, 1180), QPointF(860, 960));
         sparkles(p, QPointF(860, 960), mint.accent);
     }},
    {"welcome-sip",
     [](QPainter& p) {
         room(p, lilac, 1520);
         creator(p, lilac, QPointF(520, 760), false, 6);
         arm(p, lilac, QPointF(760, 1180), QPointF(640, 1000));
         // Comes after the arm, so the glass, spanning y 745 to 1060, stands in front of the hand
         // at 1000.
         glass(p, QPointF(660, 1060), 0.75, 0.6, drink);
     }},
    {"welcome-point",
     [](QPainter& p) {
         room(p, peach, 1480);
         creator(p, peach, QPointF(420, 760), true, -6);
         arm(p, peach, QPointF(640, 1160), QPointF(860, 1020));
         pouch(p, QPointF(860, 1320), 0.9, 8, pouchColour);
         sparkles(p, QPointF(900, 1000), peach.accent);
     }},
    {"welcome-pour",
     [](QPainter& p) {
         room(p, mint, 1300);
         pouch(p, QPointF(420, 760), 1.3, -50, pouchColour);
         // The falling powder is a dotted line that ends at y 1280, inside the glass, whose rim is
         // at 1700 - 420 × 1.2 = 1196. The glass is drawn later, so its translucent side covers
         // the end of the stream.
         p.setPen(QPen(QColor(240, 226, 210), 22, Qt::DotLine, Qt::RoundCap));
         p.drawLine(QPointF(560, 900), QPointF(600, 1280));
         p.setPen(Qt::NoPen);
         glass(p, QPointF(600, 1700), 1.2, 0.45, drink);
     }},
    {"welcome-stir",
     [](QPainter& p) {
         room(p, lilac, 1300);
         glass(p, QPointF(540, 1700), 1.3, 0.7, drink);
         // Drawn over the glass, so the bowl stays visible although it lies below the drink's
         // surface at y 1318. The handle ends near 1012, above the rim at 1154.
         spoon(p, QPointF(560, 1420), 14);
         sparkles(p, QPointF(700, 1250), lilac.accent);
     }},
    {"welcome-counter",
     [](QPainter& p) {
         room(p, peach, 1240);
         pouch(p, QPointF(330, 1080), 1.0, -6, pouchColour);
         glass(p, QPointF(720, 1400), 1.0, 0.8, drink);
         fill(p, ellipse(QPointF(540, 1600), 300, 40), peach.floor.darker(115));
     }},
    {"welcome-hand",
     [](QPainter& p) {
         room(p, mint, 1700);
         QPainterPath forearm;
         forearm.addRoundedRect(QRectF(420, 1180, 240, 800), 110, 110);
         fill(p, forearm, mint.skin);
         fill(p, roundRect(QRectF(360, 1000, 360, 300), 140), mint.skin);
         pouch(p, QPointF(540, 860), 1.2, 4, pouchColour);
         // The thumb follows the pouch while the palm precedes it, which makes the hand appear to
         // grip the pouch.
         fill(p, roundRect(QRectF(330, 980, 120, 220), 60), mint.skin.darker(104));
     }},
};

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before the application is constructed, which is when Qt picks its platform. A
    // value already set is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Without an argument the stills go to the current directory. The folder is not created, so a
    // missing one makes the first save fail.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    for (const Still& still : stills) {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        still.draw(painter);
        // Ends painting before the image is converted and saved.
        painter.end();
        const QString file = folder.filePath(QString::fromLatin1(still.name) + QStringLiteral(".png"));
        // The stills are opaque, so they are stored without an alpha channel. For PNG a low
        // quality number means stronger compression, not lost detail.
        if (!image.convertToFormat(QImage::Format_RGB888).save(file, "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            // Stops at the first failure; stills written before it stay in the folder.
            return 1;
        }
    }
    return 0;
}

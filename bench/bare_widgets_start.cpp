// The anchor of app_start_bench: a Qt Widgets program that makes its QApplication and ends;
// with --window it shows a window holding one button and ends once the button has first
// drawn (a bare Qt program's first window).
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace {

class EndAtFirstPaint final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(this, [] { std::_Exit(0); }, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "--window") != 0)
        std::_Exit(0);
    QWidget window;
    window.resize(1440, 900);
    auto* button = new QPushButton(QStringLiteral("Sign in"), &window);
    button->move(660, 430);
    button->installEventFilter(new EndAtFirstPaint(&app));
    window.show();
    return app.exec();
}

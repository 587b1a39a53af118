// The anchor of app_start_bench: a Qt Widgets program that makes its QApplication and ends.
#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::_Exit(0);
}

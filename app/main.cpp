/*
 * Starts the Qt application, registers a message-box reporter for tag errors, then shows an empty
 * 1000 by 700 main window and runs the event loop.
 */
#include "app/orvTagErrorBox.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Orvalin"));
  QApplication::setApplicationName(QStringLiteral("Lyrano3.7"));
  TMessageBoxTagErrorReporter reporter;
  SetTagErrorReporter(&reporter);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Lyrano"));
  window.resize(1000, 700);
  window.show();
  return app.exec();
}

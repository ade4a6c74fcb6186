// The floor for the time to ready: a program that only loads a page in Qt
// WebEngine off screen and reads its table texts with one script, then
// writes them to standard output; exits 3 when the renderer ends first.
// Usage: bare_page_reader URL
#include <unistd.h>

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <cstdio>

#include "table_texts_script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_page_reader URL\n");
    return 2;
  }
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);

  QWebEnginePage page;
  // A renderer that ends (a page too large for it) answers nothing more: the
  // run has failed, and says so.
  QObject::connect(&page, &QWebEnginePage::renderProcessTerminated,
                   [](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                     std::fprintf(stderr, "bare_page_reader: the renderer ended (%d)\n", code);
                     QCoreApplication::exit(3);
                   });
  QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) {
    if (!ok) QCoreApplication::exit(1);
    page.runJavaScript(QString::fromUtf8(kTableTextsScript), QWebEngineScript::ApplicationWorld,
                       [](const QVariant& texts) {
                         const QByteArray bytes = texts.toString().toUtf8();
                         std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
                         QCoreApplication::exit(0);
                       });
  });
  page.load(QUrl(QString::fromLocal8Bit(argv[1])));
  return app.exec();
}

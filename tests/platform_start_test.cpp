// The one line that tells why the window's platform could not start.
#include "app/platform_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using quorvane::NoPlatformProblem;

// Checks the texts that explain why a window cannot be shown: one built from the plug-ins Qt did
// not find and the environment, the other from the chosen platform and the device files under a
// given directory. Qt Test runs each _data function once and then its namesake for each row. The
// two tests share the process environment, so each sets the variables its row depends on before it
// asks for the text.
class PlatformStartTest : public QObject {
  Q_OBJECT

 private slots:
  void theLineNamesWhatIsMissing_data() {
    QTest::addColumn<QStringList>("missing");   // the plug-ins that Qt did not find
    QTest::addColumn<QStringList>("settings");  // NAME=value
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("unsaid");
    QTest::newRow("wayland") << QStringList{"wayland"} << QStringList{"QT_QPA_PLATFORM=wayland"}
                             << "Qt のプラットフォームプラグイン wayland が入っていません (QT_QPA_PLATFORM=wayland)。"
                                "qt6-wayland パッケージにあります。"
                             << "ディスプレイを開けません";
    // QT_QPA_PLATFORM is unset here, so the parentheses must name WAYLAND_DISPLAY as the setting
    // that led to the plug-in.
    QTest::newRow("wayland in a Wayland session") << QStringList{"wayland"} << QStringList{"WAYLAND_DISPLAY=wayland-0"}
                                                  << "wayland が入っていません (WAYLAND_DISPLAY=wayland-0)。qt6-wayland"
                                                  << "ディスプレイを開けません";
    QTest::newRow("wayland-egl") << QStringList{"wayland-egl"} << QStringList{"QT_QPA_PLATFORM=wayland-egl"}
                                 << "qt6-wayland パッケージにあります。"
                                 << "ディスプレイを開けません";
    QTest::newRow("xcb") << QStringList{"xcb"} << QStringList{"DISPLAY=:0"}
                         << "xcb が入っていません (DISPLAY=:0)。libqt6gui6 パッケージにあります。"
                         << "ディスプレイを開けません";
    // Packages are listed in the order of the missing plug-ins, joined by the same mark.
    QTest::newRow("two, one package each") << QStringList{"wayland", "xcb"} << QStringList{"WAYLAND_DISPLAY=wayland-0"}
                                           << "wayland、xcb が入っていません (WAYLAND_DISPLAY=wayland-0)。"
                                              "qt6-wayland、libqt6gui6 パッケージにあります。"
                                           << "ディスプレイを開けません";
    // The expected text runs straight on into the closing sentence, which proves that nothing
    // stands where the package would be named.
    QTest::newRow("one that no package has") << QStringList{"nosuch"} << QStringList{"QT_QPA_PLATFORM=nosuch"}
                                             << "nosuch が入っていません (QT_QPA_PLATFORM=nosuch)。ウィンドウ"
                                             << "パッケージ";
    // With an empty list of missing plug-ins the display is to blame, so the text must not mention
    // plug-ins.
    QTest::newRow("a display that does not open")
        << QStringList() << QStringList{"DISPLAY=:99"} << "ディスプレイを開けません (DISPLAY=:99)。"
        << "プラグイン";
    QTest::newRow("no display at all") << QStringList() << QStringList()
                                       << "ディスプレイが見つかりません (DISPLAY も WAYLAND_DISPLAY もありません)。"
                                       << "プラグイン";
  }
  void theLineNamesWhatIsMissing() {
    QFETCH(QStringList, missing);
    QFETCH(QStringList, settings);
    QFETCH(QString, said);
    QFETCH(QString, unsaid);
    // Clears what the desktop session or an earlier row left behind; otherwise the row without any
    // display would find one.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) qunsetenv(name);
    // Splits at the first equals sign only: "DISPLAY=:99" gives the name DISPLAY and the value
    // ":99", and a later equals sign would stay in the value.
    for (const QString& setting : settings)
      qputenv(setting.section(u'=', 0, 0).toLatin1().constData(), setting.section(u'=', 1).toUtf8());
    const QString line = QString::fromUtf8(NoPlatformProblem(missing));
    QVERIFY2(line.contains(said), qPrintable(line));
    // Each row needs a non-empty text here, because every string contains the empty one and the
    // check would fail.
    QVERIFY2(!line.contains(unsaid), qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral("ウィンドウを出さない --print ならディスプレイは要りません。")),
             qPrintable(line));
    QVERIFY(!line.contains(u'\n'));
  }

  // A plug-in that draws on a device of the machine, asked for where the
  // device is missing, is told in one line; where it is there, or for a
  // plug-in of a display server, nothing is said.
  void aMissingScreenDeviceIsTold_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("device");  // made under the scratch /dev, if any
    QTest::addColumn<QString>("said");    // empty: nothing
    QTest::newRow("eglfs without a card") << "eglfs" << QString() << "dri/card* がありません";
    QTest::newRow("eglfs with a card") << "eglfs"
                                       << "dri/card0" << QString();
    // The dri directory exists but holds only a render node, which must not count as a card.
    QTest::newRow("minimalegl without a card") << "minimalegl"
                                               << "dri/renderD128"
                                               << "dri/card* がありません";
    QTest::newRow("vkkhrdisplay without a card") << "vkkhrdisplay" << QString() << "dri/card* がありません";
    // A card does not stand in for a frame buffer, and the option after the colon must not hide
    // the platform's name.
    QTest::newRow("linuxfb without a frame buffer") << "linuxfb:fb=/dev/fb0"
                                                    << "dri/card0"
                                                    << "/fb* がありません";
    QTest::newRow("linuxfb with one") << "linuxfb"
                                      << "fb0" << QString();
    QTest::newRow("xcb") << "xcb" << QString() << QString();
  }
  void aMissingScreenDeviceIsTold() {
    QFETCH(QString, platform);
    QFETCH(QString, device);
    QFETCH(QString, said);
    QTemporaryDir devices;
    if (!device.isEmpty()) {
      // For "dri/card0" this makes "dri"; for "fb0" the path is ".", which already exists, so
      // mkpath succeeds.
      QVERIFY(QDir(devices.path()).mkpath(QFileInfo(device).path()));
      QFile made(devices.filePath(device));
      // Opening for writing creates the empty file, which stays until the temporary directory is
      // removed at the end of the row.
      QVERIFY(made.open(QIODevice::WriteOnly));
    }
    qputenv("QT_QPA_PLATFORM", platform.toUtf8());
    const QString line = QString::fromUtf8(quorvane::NoScreenDeviceProblem(devices.path()));
    // Unset before the checks, since a failing QVERIFY2 returns at once and would leave the
    // variable set.
    qunsetenv("QT_QPA_PLATFORM");
    if (said.isEmpty()) {
      QVERIFY2(line.isEmpty(), qPrintable(line));
      return;
    }
    // The setting is expected whole, options included, as in
    // "QT_QPA_PLATFORM=linuxfb:fb=/dev/fb0".
    QVERIFY2(line.contains(said) && line.contains(QStringLiteral("QT_QPA_PLATFORM=") + platform) &&
                 line.endsWith(QStringLiteral("--print ならディスプレイは要りません。")) && !line.contains(u'\n'),
             qPrintable(line));
  }
};

// Creates no application object, so both texts must be obtainable before one exists.
QTEST_APPLESS_MAIN(PlatformStartTest)
#include "platform_start_test.moc"

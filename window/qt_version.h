// Where the Qt that the window layer is built against changed what it tells
// a screen reader. Every test of Qt's version for the window is here: Debian
// 12 has 6.4, Debian 13 and its backports 6.8.
#pragma once

#include <QtGlobal>

// From 6.8 Qt has an announcement, which a screen reader speaks wherever the
// focus is (Orca from 46). Before, the window shows a notification instead,
// which Orca speaks as it shows up.
#define QUORVANE_QT_ANNOUNCES (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0))

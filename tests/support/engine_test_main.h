// main() for a QtTest that runs the real browser engine, which must be set up
// before the application object exists.
#pragma once

#include <QApplication>
#include <QTest>

#include "browser/engine_process.h"
#include "browser/web_engine_browser.h"

#define QUORVANE_ENGINE_TEST_MAIN(TestClass) \
  int main(int argc, char** argv) {          \
    quorvane::PrepareEngineProcess();        \
    QApplication app(argc, argv);            \
    TestClass test;                          \
    return QTest::qExec(&test, argc, argv);  \
  }

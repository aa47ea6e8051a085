// Test entry: a QApplication (offscreen unless told otherwise) around GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Started by hand: the tools the tests run are built beside the test binaries.
  if (!qEnvironmentVariableIsSet("ZQ_BIN_DIR")) qputenv("ZQ_BIN_DIR", QCoreApplication::applicationDirPath().toLocal8Bit());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

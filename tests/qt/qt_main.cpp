#include <gtest/gtest.h>

#include <QApplication>

#include "forms/qt/qt_platform.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    forms::qt::configureApplication();
    return RUN_ALL_TESTS();
}

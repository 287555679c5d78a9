// The entry of the Qt host's tests: a QGuiApplication on a display, a virtual one if none is set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "app/wiring.h"
#include "hosts/qt/qt_platform.h"

int main(int argc, char** argv)
{
    // Started from a shell without a display (to replay a monkey run, say),
    // the tests run again on a virtual X server of their own.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::string self = std::filesystem::read_symlink("/proc/self/exe");
        std::vector<char*> command{const_cast<char*>(HOROTE2_WITH_DISPLAY), self.data()};
        command.insert(command.end(), argv + 1, argv + argc + 1);
        execv(command[0], command.data());
        return 127;
    }
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    forms::qt::configureApplication(app::identity());
    return RUN_ALL_TESTS();
}

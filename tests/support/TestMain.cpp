// Every test program starts here: a QApplication exists before any test runs,
// so widget tests and plain tests share one main. A box or dialog that opens
// while the database write lock is held fails the test that opened it.
#include "platform/base/AskGuard.h"
#include "platform/ui/ItemSizes.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // List rows as the program lays them out.
    vtr::ui::UseListRowsForTheirFont();
    vtr::setAskedUnderLockHandler([](const QString &what, const QString &database) {
        ADD_FAILURE() << "A person is asked while the write lock of " << database.toStdString()
                      << " is held: " << what.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The maintenance programs are windows: started where no display can be
// reached, they say so in German on standard error and end with status 1
// (Qt itself would abort in English).
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MaintenanceWithoutDisplay, SayItNeedsOneAndEnd)
{
    QTemporaryDir folder; // no program folder of a shop: the display is asked for first
    ASSERT_TRUE(folder.isValid());
    struct Program {
        const char *name, *path;
    };
    const Program programs[] = {{"TLRABackup", VTR_TLRABACKUP}, {"Purgelet", VTR_PURGELET}};
    const char *displays[] = {nullptr, ":97"}; // none set, and one that does not answer
    for (const Program &p : programs) {
        for (const char *display : displays) {
            SCOPED_TRACE(std::string(p.name) + " DISPLAY=" + (display ? display : "(none)"));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                env.remove(QLatin1String(name));
            if (display)
                env.insert(QStringLiteral("DISPLAY"), QLatin1String(display));
            env.insert(QStringLiteral("VTRNTLRA_APPDIR"), folder.path());
            QProcess program;
            program.setProcessEnvironment(env);
            program.start(QLatin1String(p.path), QStringList{});
            ASSERT_TRUE(program.waitForFinished(20000));
            const QString err = QString::fromLocal8Bit(program.readAllStandardError());
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
            EXPECT_EQ(program.exitCode(), 1);
            EXPECT_TRUE(err.startsWith(QLatin1String(p.name) + QStringLiteral(" braucht einen Bildschirm: Auf "
                                                                               "diesem Rechner ist keine grafische "
                                                                               "Oberfläche erreichbar")))
                << err.toStdString();
            EXPECT_FALSE(err.contains(QStringLiteral("Reinstalling"))) << err.toStdString();
            EXPECT_FALSE(err.contains(QStringLiteral("could not connect"))) << err.toStdString();
        }
    }
}

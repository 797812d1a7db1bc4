/*
 * Checks how the cash drawer is opened for each kind of port number: over a serial line, a
 * parallel port, a control font on the receipt printer or an outside program. Two routines do
 * this: OpenKassenLadeKasse lets failures reach its caller, OpenKassenLadeMain swallows them.
 * settings() builds the input for both, while pseudo-terminals, a recording print sink and a
 * replaceable program starter catch what would go outside. The printers, the sink and the starter
 * are global, so TearDown takes them out again.
 */
#include "app/till/devices/KassenLade.h"

#include "app/closing/AbschlussDruck.h"
#include "app/till/window/frmKasse.h"
#include "components/utils/CSystem.h"
#include "platform/print/PrintSink.h"
#include "platform/print/Printers.h"
#include "platform/serial/CommControl.h"
#include "platform/serial/DeviceMap.h"
#include "platform/serial/PseudoTerminal.h"
#include "tests/app/till/TillFixture.h"
#include "tests/platform/serial/ErrorNumber.h"

#include <QFile>
#include <QSocketNotifier>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using vtr::serial::CommControl;
using vtr::serial::DeviceMap;
using vtr::serial::PseudoTerminal;

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// The drawer on COM3 and LPT1, both pseudo-terminals; COM4 does not exist.
class KassenLadeTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        map.setComPath(3, com3.devicePath());
        map.setLptPath(1, lpt1.devicePath());
        map.setComPath(4, folder + QStringLiteral("ttyS3"));
        com.setSettings(QStringLiteral("9600,n,8,1"));
    }
    void TearDown() override
    {
        // The starters set by the tests capture local variables by reference; one left in place
        // would write into dead variables when a later test opens the drawer.
        setKassenLadeProgramStarter(nullptr);
        vtr::print::setPrinters(nullptr);
        vtr::print::setPrintSink(nullptr);
        TillFixture::TearDown();
    }
    // The port picks the way: 3 is COM3, 10 goes to LPT1, 12 prints with a font, 13 starts
    // OKL.exe, and 0 or -1 mean no drawer.
    KassenLadeSettings settings(int port, const QString &code = QStringLiteral("112"), bool direct = false,
                                bool im = false)
    {
        KassenLadeSettings s;
        s.Port = port;
        s.OpenCode = code;
        s.PrintDirectIO = direct;
        s.EnabledIMDisplayModus = im;
        s.BonDrucker = QStringLiteral("Bon");
        s.AppPfad = folder;
        s.devices = map;
        return s;
    }
    PseudoTerminal com3, lpt1;
    DeviceMap map;
    CommControl com;
};

TEST_F(KassenLadeTest, TillRoutineWritesTheCommandByPort)
{
    struct Case {
        int port;
        bool direct, im;
        PseudoTerminal *device;
        QByteArray expected;
    };
    // The code 112 is 70 in hexadecimal, so the command is 1b 70 00, followed here by 0d 0a. With
    // im set, COM3 gets 1b 3d 00 before it and 1b 3d 01 after it, each with its own line end. LPT1
    // ignores im, and direct drops the two extra commands on COM3 as well.
    const Case cases[] = {
        {10, false, true, &lpt1, hex("1b70000d0a")},
        {3, false, false, &com3, hex("1b70000d0a")},
        {3, false, true, &com3, hex("1b3d000d0a1b70000d0a1b3d010d0a")},
        {3, true, true, &com3, hex("1b70000d0a")},
    };
    for (const Case &c : cases) {
        OpenKassenLadeKasse(settings(c.port, QStringLiteral("112"), c.direct, c.im), nullptr);
        EXPECT_EQ(c.device->takeOutput().toHex(), c.expected.toHex()) << c.port << c.direct << c.im;
    }
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(KassenLadeTest, MainRoutineUsesTheSerialControlWithoutLineEnds)
{
    OpenKassenLadeMain(settings(3, QStringLiteral("112"), false, true), com, nullptr);
    EXPECT_EQ(com3.takeOutput().toHex(), hex("1b3d001b70001b3d01").toHex());
    EXPECT_FALSE(com.portOpen());
    // With direct output the main routine gives the same bytes as the till routine: a line end,
    // and no extra commands although im is set.
    OpenKassenLadeMain(settings(3, QStringLiteral("112"), true, true), com, nullptr);
    EXPECT_EQ(com3.takeOutput().toHex(), hex("1b70000d0a").toHex());
    OpenKassenLadeMain(settings(10, QStringLiteral("7")), com, nullptr);
    EXPECT_EQ(lpt1.takeOutput().toHex(), hex("1b07000d0a").toHex());
}

TEST_F(KassenLadeTest, NoDrawerSendsNothing)
{
    for (int port : {0, -1}) {
        OpenKassenLadeKasse(settings(port), nullptr);
        OpenKassenLadeMain(settings(port), com, nullptr);
    }
    EXPECT_TRUE(com3.takeOutput().isEmpty());
    EXPECT_TRUE(lpt1.takeOutput().isEmpty());
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(KassenLadeTest, OpeningCodes)
{
    // The code is a decimal number that must fit one byte: 0 gives 00 and 255 gives ff, while 256
    // and -1 are refused. Text that is no number is a different error, TypeMismatch.
    EXPECT_EQ(KassenLadeCommand(QStringLiteral("0")), hex("1b0000"));
    EXPECT_EQ(KassenLadeCommand(QStringLiteral("255")), hex("1bff00"));
    EXPECT_EQ(vtr::test::errorNumberOf([] { KassenLadeCommand(QStringLiteral("abc")); }), vtr::err::TypeMismatch);
    EXPECT_EQ(vtr::test::errorNumberOf([] { KassenLadeCommand(QStringLiteral("256")); }),
              vtr::err::InvalidProcedureCall);
    EXPECT_EQ(vtr::test::errorNumberOf([] { KassenLadeCommand(QStringLiteral("-1")); }),
              vtr::err::InvalidProcedureCall);
}

TEST_F(KassenLadeTest, FailuresReachTheTillAndAreSwallowedByTheMainWindow)
{
    // A bad code, a port that does not exist here, a port number without a
    // device name.
    EXPECT_EQ(vtr::test::errorNumberOf([&] { OpenKassenLadeKasse(settings(10, QStringLiteral("x")), nullptr); }),
              vtr::err::TypeMismatch);
    EXPECT_EQ(vtr::test::errorNumberOf([&] { OpenKassenLadeKasse(settings(4), nullptr); }),
              vtr::err::DeviceUnavailable);
    EXPECT_NE(vtr::test::errorNumberOf([&] { OpenKassenLadeKasse(settings(14), nullptr); }), 0);
    // Each port is tried with the bad code x; 0 means that no error came out of the routine.
    for (int port : {10, 4, 14})
        EXPECT_EQ(vtr::test::errorNumberOf([&] { OpenKassenLadeMain(settings(port, QStringLiteral("x")), com, nullptr); }),
                  0);
    EXPECT_TRUE(lpt1.takeOutput().isEmpty());
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(KassenLadeTest, TillWindowShowsTheErrorBoxAndGoesOn)
{
    G().KassenLadePort = 10;
    // This text is no number, so building the command fails before a byte is sent. The window has
    // to catch what the till routine lets through and show it in one box.
    G().OpenCode = QStringLiteral("kein Code");
    frmKasse kasse;
    kasse.OpenKassenLade();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_TRUE(lpt1.takeOutput().isEmpty());
}

TEST_F(KassenLadeTest, ClosingSettlementOpensTheDrawerThroughTheMainWindowRoutine)
{
    G().KassenLadePort = 13;
    G().AppPfad = folder;
    QStringList started;
    setKassenLadeProgramStarter([&](const QString &p) {
        started << p;
        return true;
    });
    // The file has to exist, since the starter is not called when it is missing. Its content does
    // not run here, because the lambda above takes the place of the real start.
    vtr::test::writeFileBytes(folder + QStringLiteral("OKL.exe"), "#!/bin/sh\n");
    RegisterKassenLade();
    OpenKassenLade(); // the closing's drawer slot
    // TearDown resets the program starter but not this slot, so the test clears it itself.
    setKassenLadeOeffner(nullptr);
    EXPECT_EQ(started, QStringList{folder + QStringLiteral("OKL.exe")});
}

TEST_F(KassenLadeTest, ControlFontPrintsTheCodeOnTheReceiptPrinter)
{
    vtr::print::setPrinters(std::make_unique<vtr::print::FixedPrinterCatalog>(
        QStringList{QStringLiteral("Bon"), QStringLiteral("A4")}, QStringLiteral("A4")));
    auto sink = std::make_unique<vtr::print::RecordingSink>();
    auto *jobs = sink.get();
    vtr::print::setPrintSink(std::move(sink));
    CSystem().WriteProfileString(QStringLiteral("KassenLade"), QStringLiteral("ControlFontName"),
                                 QStringLiteral("control"), folder + QStringLiteral("konfig.ini"));
    // Port 12 prints the code as text, so a letter is allowed here, although KassenLadeCommand
    // refuses a code that is no number.
    OpenKassenLadeKasse(settings(12, QStringLiteral("A")), nullptr);
    ASSERT_EQ(jobs->jobs.size(), 1u);
    EXPECT_EQ(jobs->jobs[0].printer, QStringLiteral("Bon"));
    const auto &ops = jobs->jobs[0].document.pages.at(0).ops;
    ASSERT_EQ(ops.size(), 1u);
    const auto &t = std::get<vtr::print::TextOp>(ops[0]);
    EXPECT_EQ(t.text, QStringLiteral("A"));
    EXPECT_EQ(t.font.family(), QStringLiteral("control"));
    EXPECT_DOUBLE_EQ(t.font.pointSizeF(), 9.5);

    // No printer of that name: nothing, and no message.
    KassenLadeSettings other = settings(12, QStringLiteral("A"));
    // Printer names are matched with their case: "bon" does not find "Bon".
    other.BonDrucker = QStringLiteral("bon");
    OpenKassenLadeKasse(other, nullptr);
    EXPECT_EQ(jobs->jobs.size(), 1u);
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(KassenLadeTest, MissingOutsideProgramIsToldWithThePath)
{
    bool started = false;
    setKassenLadeProgramStarter([&](const QString &) { return started = true; });
    OpenKassenLadeKasse(settings(13), nullptr);
    OpenKassenLadeMain(settings(13), com, nullptr);
    EXPECT_FALSE(started);
    // One message from each routine: a missing program is told in a message box, so it shows even
    // from the main routine, which swallows errors.
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    for (const auto &m : ui.ui().messages) {
        EXPECT_EQ(m.title, QStringLiteral("Systemmeldung..."));
        EXPECT_EQ(m.icon, vtr::ui::Icon::Information);
        EXPECT_EQ(m.text, QStringLiteral("Das System konnte die Datei ") + folder
                              + QStringLiteral("OKL.exe zum Öffnen der Kassenlade nicht finden. Stellen Sie sicher, "
                                               "dass sich die Datei im Pfad der Anwendung befinden oder ändern Sie "
                                               "die Konfiguration entsprechend ab."));
    }
}

TEST_F(KassenLadeTest, OutsideProgramRunsWithoutArgumentsAndIsNotWaitedFor)
{
    // The program reports its arguments into a pipe that the test reads;
    // it then waits for the test, so the drawer routine has returned while
    // the program still runs.
    const QByteArray fifo = (folder + QStringLiteral("okl.fifo")).toLocal8Bit();
    const QByteArray go = (folder + QStringLiteral("go.fifo")).toLocal8Bit();
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    ASSERT_EQ(mkfifo(go.constData(), 0600), 0);
    const QString program = folder + QStringLiteral("OKL.exe");
    // $# is the number of arguments. The read from the second pipe holds the script until the test
    // writes there; a routine that waited for the program would block before the test ever got to
    // that write.
    vtr::test::writeFileBytes(program, "#!/bin/sh\necho \"args=$#\" > '" + fifo + "'\nread x < '" + go + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Opened before the program starts, because a script that writes to a pipe waits until someone
    // reads. O_NONBLOCK lets this open return although there is no writer yet.
    const int rd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(rd, 0);
    OpenKassenLadeKasse(settings(13), nullptr);
    pollfd p{rd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 20000), 1);
    char buf[32] = {};
    const ssize_t n = ::read(rd, buf, sizeof buf - 1);
    ::close(rd);
    // A failed read returns -1. It becomes length 0, because QByteArray takes a negative size as a
    // sign to look for the terminating zero.
    EXPECT_EQ(QByteArray(buf, int(std::max<ssize_t>(n, 0))).trimmed(), QByteArray("args=0"));
    // Let the program end.
    const int wr = ::open(go.constData(), O_WRONLY);
    ASSERT_GE(wr, 0);
    ASSERT_EQ(::write(wr, "\n", 1), 1);
    ::close(wr);
    EXPECT_TRUE(ui.ui().messages.empty());
}

} // namespace

// Sales booked through the till window as staff book them (the input line,
// quantities with "*", the weighing pad, price codes, the discount and free
// price keys, deposits, credit notes, cash and card), then read back from
// the program's own receipt print and A4 invoice: every printed line is its
// printed quantity times its printed unit price, and per tax rate net plus
// tax is the rate's gross, the rates adding up to the total; and the till
// closing of the random sales adds up to what their receipts printed.
#include "PrintedFigures.h"
#include "PrintingTillFixture.h"

#include "app/closing/KassenAbschluss.h"
#include "app/closing/ReportBericht.h"
#include "app/kit/KeyPad.h"
#include "tests/support/PrintedClosingCheck.h"
#include "app/till/receipt/ReceiptPrint.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "app/till/window/frmKasse.h"
#include "app/till/dialogs/frmKasseTotal.h"
#include "components/utils/CSystem.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <random>

using vtr::Currency;
using vtr::ui::Answer;

namespace {

Currency eur(double v) { return Currency::fromDouble(v); }

std::string join(const QStringList &l) { return l.join(QStringLiteral("\n")).toStdString(); }

} // namespace

class PrintedFiguresTest : public PrintingTillFixture<> {
protected:
    void SetUp() override
    {
        PrintingTillFixture::SetUp();
        GlobalData &g = G();
        g.SitzungRecord.R_Rabatt = true;
        g.SitzungRecord.R_KassenAbschluss = true;
        g.SitzungRecord.Maschine = maschine;
        g.DefaultDruckModus = 1;
        g.Kopies = 1;
        g.FormularDrucker = QStringLiteral("Formulardrucker");
        g.ShowWechselgeldDialog = false;
        g.RoundDecimal = true;
        g.VollerSteuerSatz = 19;
        g.HalberSteuerSatz = 7;
        g.SteuerText = QStringLiteral("Ust");
        g.AskSchlussText = false;
        const QString konfig = folder + QStringLiteral("konfig.ini");
        CSystem().WriteProfileString(QStringLiteral("SERVICE"), QStringLiteral("ShowManualArtikelDialog"),
                                     QStringLiteral("0"), konfig);
        CSystem().WriteProfileString(QStringLiteral("SERVICE"), QStringLiteral("LastSteuerSatz"), QStringLiteral("19"),
                                     konfig);
    }

    void setDecimals(int decimals, bool roundDecimal)
    {
        GlobalData &g = G();
        g.DecimalStellen = static_cast<qint16>(decimals);
        g.VKPreisFormat = QStringLiteral("###0.") + QString(decimals, QLatin1Char('0'));
        g.RoundDecimal = roundDecimal;
    }

    void artikel(const QString &nummer, const QString &name, double vk, double steuer, bool rabatt = true,
                 bool volumen = false, double menge = 1, const QString &einheit = QStringLiteral("Stk"))
    {
        db().execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, EKPreis, VKPreis, VKPreis2, "
                                    "VKPreis3, SteuerSatz, Menge, Einheit, Rabatt, Aktiv, PreisAngabe, "
                                    "VolumenAngabe, SNAngabe, LagerAktiv, SollBestand, IstBestand) "
                                    "VALUES (?, 'Allgemein', ?, 0, ?, 0, 0, ?, ?, ?, ?, True, False, ?, False, False, "
                                    "0, 0)"),
                     {nummer, name, vk, steuer, menge, einheit, rabatt, volumen});
    }

    void open()
    {
        recordPrinting();
        ASSERT_NO_FATAL_FAILURE(showTill(std::make_unique<frmKasse>()));
    }

    // --- the till's paths, as the cashier takes them -----------------------

    // The window system gives the till the keyboard back once a pad closed.
    void backToTill()
    {
        if (QApplication::activeWindow() != kasse)
            QApplication::setActiveWindow(kasse);
        if (QApplication::focusWidget() != kasse->txtInput)
            kasse->txtInput->setFocus();
    }
    void typed(const QString &text)
    {
        backToTill();
        QTest::keyClicks(kasse->txtInput, text);
    }
    void press(Qt::Key k)
    {
        backToTill();
        key(k);
    }
    void enter() { press(Qt::Key_Return); }
    // `count` "*" and the article number, Enter.
    void book(const QString &nummer, int count = 1)
    {
        if (count != 1)
            typed(QString::number(count) + QLatin1Char('*'));
        typed(nummer);
        enter();
    }
    // The pad named `name` takes `text` typed over its entry and Enter.
    void padTypes(const QString &name, const QString &text, Qt::Key confirm = Qt::Key_Return)
    {
        modal.on(name, [text, confirm](QDialog &d) {
            QLineEdit *field = static_cast<KeyPad &>(d).entryField();
            field->selectAll();
            QTest::keyClicks(field, text);
            QTest::keyClick(field, confirm);
        });
    }
    // A weighed article: the weighing pad takes the weight.
    void weigh(const QString &nummer, const QString &weight, int count = 1)
    {
        padTypes(QStringLiteral("frmKasseVolumenAngabe"), weight);
        book(nummer, count);
    }
    // F2 on the selected position or, with `all`, on every position.
    void discount(int percent, bool all)
    {
        ui.ui().answers.push_back(all ? Answer::Yes : Answer::No);
        padTypes(QStringLiteral("frmKasseRabatt"), QString::number(percent));
        press(Qt::Key_F2);
    }
    // F1 on the selected position.
    void freePrice(const QString &price)
    {
        padTypes(QStringLiteral("frmKasseFreierPreis"), price);
        press(Qt::Key_F1);
    }
    // F8, the deposit pad: `count` pieces at `price`, deposit (F4) or empties (F2).
    void deposit(int count, const QString &price, bool empties)
    {
        modal.on(QStringLiteral("frmKassePfand"), [count, price, empties](QDialog &d) {
            QLineEdit *field = static_cast<KeyPad &>(d).entryField();
            field->selectAll();
            QTest::keyClicks(field, QString::number(count) + QLatin1Char('*'));
            QTest::keyClicks(field, price);
            QTest::keyClick(field, empties ? Qt::Key_F2 : Qt::Key_F4);
        });
        press(Qt::Key_F8);
    }
    // The function menu's credit note, its pad takes the amount.
    void credit(const QString &amount)
    {
        padTypes(QStringLiteral("frmKasseGutschrift"), amount);
        kasse->mainToolBar->click(QStringLiteral("popFunction"), QStringLiteral("FileGutschrift"));
    }
    // F10 (paid exactly) or F11 and "VISA" in the card menu, confirmed.
    qint32 pay(bool card)
    {
        const qint32 before = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
        if (card) {
            press(Qt::Key_F11);
            QMenu *menu = kasse->mainToolBar->lastPopup();
            if (!menu)
                return 0;
            ui.ui().answers.push_back(Answer::OK);
            for (QAction *a : menu->actions())
                if (a->text() == QLatin1String("VISA"))
                    a->trigger();
        } else {
            press(Qt::Key_F10);
        }
        const qint32 id = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
        return id > before ? id : 0;
    }

    // --- what the program prints --------------------------------------------

    QStringList receiptTexts(qint32 id)
    {
        ::Print_BON(db(), id, bonPrinter, bonLayout, ReceiptSettings::fromGlobalData(), kasse);
        return recorder->jobs.empty() ? QStringList() : recorder->jobs.back().document.texts();
    }
    QStringList invoiceTexts(qint32 id, bool brutto)
    {
        G().PrintBruttoToFormular = brutto;
        kasse->Print_Formular(id, QStringLiteral("Rechnung.pld"), 0);
        return recorder->jobs.empty() ? QStringList() : recorder->jobs.back().document.texts();
    }

    // The till closing of these receipts, its report checked against their
    // printed receipts: every sum of the report is the sum of what they
    // printed.
    QStringList checkClosing(const std::vector<qint32> &ids)
    {
        const qint32 nr = NeuerKassenAbschluss(db());
        StempleKassenAbschluss(db(), maschine, nr);
        vtr::print::PrintSurface surface;
        vtr::proplist::PropertyList store;
        if (!ZeigeAbschlussVorschau(nullptr, store, surface, nr) || !surface.document())
            return {QStringLiteral("closing %1 shows no report").arg(nr)};
        ReceiptSettings s = ReceiptSettings::fromGlobalData();
        return vtr::test::CheckClosingAgainstReceipts(db(), vtr::test::PrintedRows(*surface.document()),
                                                      QList<qint32>(ids.begin(), ids.end()), s);
    }

    // Rules 1 to 3 on every given receipt: its receipt print and its A4
    // invoice with gross and with net prices.
    QStringList checkPrinted(const std::vector<qint32> &ids)
    {
        QStringList out;
        for (const qint32 id : ids) {
            const auto report = [&](const char *what, const QStringList &faults, const QStringList &texts) {
                if (!faults.isEmpty())
                    out << QStringLiteral("receipt %1, %2: %3\n%4")
                               .arg(id)
                               .arg(QLatin1String(what), faults.join(QStringLiteral("; ")),
                                    texts.join(QStringLiteral("\n")));
            };
            const QStringList bon = receiptTexts(id);
            report("receipt", printed::faults(printed::readReceipt(bon)), bon);
            const QStringList brutto = invoiceTexts(id, true);
            report("A4 invoice, gross prices", printed::faults(printed::readA4(brutto)), brutto);
            const QStringList netto = invoiceTexts(id, false);
            report("A4 invoice, net prices", printed::faults(printed::readA4(netto), true), netto);
        }
        return out;
    }

    vtr::print::PrintSurface bonPrinter;
    vtr::proplist::PropertyList bonLayout;
};

// The worked cases, each booked at the till and checked on the printed
// receipt and the printed A4 invoice: the figures a customer reads, and
// that they add up. On the file and on a server database.
using PrintedFiguresOn = vtr::test::OnBothBackends<PrintedFiguresTest>;
INSTANTIATE_TEST_SUITE_P(Backends, PrintedFiguresOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(PrintedFiguresOn, WorkedCasesOnTheReceiptAndTheInvoice)
{
    artikel(QStringLiteral("A01"), QStringLiteral("Apfelsaft"), 2.49, 19);
    artikel(QStringLiteral("B01"), QStringLiteral("Brause"), 1.99, 19);
    artikel(QStringLiteral("C01"), QStringLiteral("Chips"), 3.33, 19);
    artikel(QStringLiteral("K01"), QStringLiteral("Käse"), 19.90, 7, true, true, 1, QStringLiteral("kg"));
    artikel(QStringLiteral("@@21"), QStringLiteral("Käse vom Stück"), 19.90, 7, true, true, 1, QStringLiteral("kg"));
    artikel(QStringLiteral("M01"), QStringLiteral("Milch"), 1.29, 7);
    artikel(QStringLiteral("W01"), QStringLiteral("Wein"), 4.99, 19);
    ASSERT_NO_FATAL_FAILURE(open());

    struct Case {
        const char *what;
        std::function<void()> sale;
        bool card;
        // On the receipt: a line's article texts and amount, the total, the
        // tax rows (rate, tax, net) and the net line.
        std::vector<std::pair<QStringList, const char *>> lines;
        const char *summe;
        std::vector<std::tuple<const char *, const char *, const char *>> steuern;
        const char *netto;
    };
    const Case cases[] = {
        {"5 % on 2 × 2,49", [&] { book("A01", 2); discount(5, false); }, false,
         {{{"Apfelsaft (je 2,37)"}, "4,74 €"}}, "4,74 €", {{"19,0 %", "0,76 €", "3,98 €"}}, "3,98 €"},
        {"10 × 2,49 and 1,99 with 5 % on everything",
         [&] { book("A01", 10); book("B01"); discount(5, true); }, false,
         {{{"Apfelsaft (je 2,37)"}, "23,70 €"}, {{"Brause"}, "1,89 €"}}, "25,59 €",
         {{"19,0 %", "4,09 €", "21,50 €"}}, "21,50 €"},
        {"3 × 3,33 with 15 % off, by card", [&] { book("C01", 3); discount(15, false); }, true,
         {{{"Chips (je 2,83)"}, "8,49 €"}}, "8,49 €", {{"19,0 %", "1,36 €", "7,13 €"}}, "7,13 €"},
        {"0,35 kg at 19,90 €/kg", [&] { weigh("K01", "0,35"); }, false,
         {{{"Käse", "0,350 kg × 19,90 €/kg"}, "6,97 €"}}, "6,97 €", {{"7,0 %", "0,46 €", "6,51 €"}}, "6,51 €"},
        {"0,35 kg at 19,90 €/kg less 10 %", [&] { weigh("K01", "0,35"); discount(10, false); }, false,
         {{{"Käse", "0,350 kg × 17,91 €/kg"}, "6,27 €"}}, "6,27 €", {{"7,0 %", "0,41 €", "5,86 €"}}, "5,86 €"},
        {"0,35 kg at a free price of 18,00 €/kg", [&] { weigh("K01", "0,35"); freePrice("18,00"); }, false,
         {{{"Käse", "0,350 kg × 18,00 €/kg"}, "6,30 €"}}, "6,30 €", {{"7,0 %", "0,41 €", "5,89 €"}}, "5,89 €"},
        {"2 × 0,35 kg at 19,90 €/kg", [&] { weigh("K01", "0,35", 2); }, false,
         {{{"Käse (je 6,97)", "0,350 kg × 19,90 €/kg"}, "13,94 €"}}, "13,94 €", {{"7,0 %", "0,91 €", "13,03 €"}},
         "13,03 €"},
        {"0,35 kg at 19,90 €/kg as a price code", [&] { book("2100000006970"); }, false,
         {{{"Käse vom Stück", "0,350 kg × 19,90 €/kg"}, "6,97 €"}}, "6,97 €", {{"7,0 %", "0,46 €", "6,51 €"}},
         "6,51 €"},
        {"0,055 kg at 19,90 €/kg with 10 % on everything", [&] { weigh("K01", "0,055"); discount(10, true); }, false,
         {{{"Käse", "0,055 kg × 17,91 €/kg"}, "0,99 €"}}, "0,99 €", {{"7,0 %", "0,06 €", "0,93 €"}}, "0,93 €"},
        {"0,060 kg at 19,90 €/kg less 25 %", [&] { weigh("K01", "0,06"); discount(25, false); }, false,
         {{{"Käse", "0,060 kg × 14,93 €/kg"}, "0,90 €"}}, "0,90 €", {{"7,0 %", "0,06 €", "0,84 €"}}, "0,84 €"},
        {"7 % and 19 % mixed", [&] { book("W01"); book("M01", 3); }, false,
         {{{"Wein"}, "4,99 €"}, {{"Milch (je 1,29)"}, "3,87 €"}}, "8,86 €",
         {{"7,0 %", "0,25 €", "3,62 €"}, {"19,0 %", "0,80 €", "4,19 €"}}, "7,81 €"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorder->jobs.clear();
        ui.ui().messages.clear();
        c.sale();
        const qint32 id = pay(c.card);
        ASSERT_GT(id, 0) << join(ui.ui().texts()) << " lines " << kasse->lvwBestellung->topLevelItemCount() << " "
                         << kasse->lblGesamt->text().toStdString() << " focus "
                         << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        for (const auto &m : ui.ui().messages)
            EXPECT_NE(m.icon, vtr::ui::Icon::Critical) << m.text.toStdString();
        ASSERT_EQ(recorder->jobs.size(), 1u) << "the receipt of the sale";

        const QStringList bon = recorder->jobs[0].document.texts();
        const printed::Document r = printed::readReceipt(bon);
        EXPECT_EQ(printed::faults(r), QStringList()) << join(bon);
        ASSERT_EQ(r.lines.size(), c.lines.size()) << join(bon);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(printed::joined(r.lines[i]), c.lines[i].first.join(QLatin1Char(' '))) << join(bon);
            EXPECT_EQ(r.lines[i].betrag, *printed::money(QString::fromUtf8(c.lines[i].second))) << join(bon);
        }
        EXPECT_EQ(r.summe, *printed::money(QString::fromUtf8(c.summe))) << join(bon);
        ASSERT_EQ(r.steuern.size(), c.steuern.size()) << join(bon);
        for (size_t i = 0; i < c.steuern.size(); ++i) {
            const auto &[satz, steuer, netto] = c.steuern[i];
            EXPECT_EQ(r.steuern[i].satz, printed::number(QString::fromUtf8(satz).chopped(2)).value());
            EXPECT_EQ(r.steuern[i].steuer, *printed::money(QString::fromUtf8(steuer))) << join(bon);
            EXPECT_EQ(r.steuern[i].netto, *printed::money(QString::fromUtf8(netto))) << join(bon);
        }
        EXPECT_EQ(r.netto, printed::money(QString::fromUtf8(c.netto))) << join(bon);

        // The A4 invoice of the same sale, with gross prices: its total is
        // the receipt's, its tax rows the receipt's.
        const QStringList brutto = invoiceTexts(id, true);
        const printed::Document a = printed::readA4(brutto);
        EXPECT_EQ(printed::faults(a), QStringList()) << join(brutto);
        EXPECT_EQ(a.summe, r.summe) << join(brutto);
        EXPECT_EQ(a.gesamt, r.summe) << join(brutto);
        ASSERT_EQ(a.steuern.size(), r.steuern.size()) << join(brutto);
        for (size_t i = 0; i < a.steuern.size(); ++i) {
            EXPECT_EQ(a.steuern[i].netto, r.steuern[i].netto) << join(brutto);
            EXPECT_EQ(a.steuern[i].steuer, r.steuern[i].steuer) << join(brutto);
        }
        // A weighed line in the receipt's form, with the price per unit it
        // was charged at.
        ASSERT_EQ(a.lines.size(), r.lines.size()) << join(brutto);
        for (size_t i = 0; i < a.lines.size(); ++i) {
            EXPECT_EQ(a.lines[i].menge, r.lines[i].menge) << join(brutto);
            EXPECT_EQ(a.lines[i].proEinheit, r.lines[i].proEinheit) << join(brutto);
        }
        // With net prices: the positions (and a rate's rounding difference)
        // add up to the receipt's net per rate, the tax rows and the total
        // are the receipt's.
        const QStringList netto = invoiceTexts(id, false);
        const printed::Document n = printed::readA4(netto);
        EXPECT_EQ(printed::faults(n, true), QStringList()) << join(netto);
        EXPECT_EQ(n.gesamt, r.summe) << join(netto);
        ASSERT_EQ(n.steuern.size(), r.steuern.size()) << join(netto);
        for (size_t i = 0; i < n.steuern.size(); ++i) {
            EXPECT_EQ(n.steuern[i].netto, r.steuern[i].netto) << join(netto);
            EXPECT_EQ(n.steuern[i].steuer, r.steuern[i].steuer) << join(netto);
        }
    }
}

// A few hundred sales of every kind through the till's paths, at two and
// four price decimals, each checked on its printed receipt and its printed
// A4 invoices. A failure names the seed that made the sale.
TEST_F(PrintedFiguresTest, RandomSalesAddUpOnEveryPrintout)
{
    const unsigned seed = qEnvironmentVariableIsSet("VTR_SEED") ? qEnvironmentVariableIntValue("VTR_SEED")
                                                                 : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VTR_SEED repeats it)");
    std::mt19937 rnd(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    const auto chance = [&](int percent) { return pick(1, 100) <= percent; };

    G().DefaultDruckModus = 0; // printed by the check, sale by sale
    struct Setting {
        int decimals;
        bool roundDecimal;
        int sales;
    };
    const Setting settings[] = {{2, true, 90}, {4, true, 70}, {4, false, 70}, {2, false, 70}};
    const double rates[] = {19, 7, 19, 0};
    int made = 0;
    for (const Setting &set : settings) {
        SCOPED_TRACE(QStringLiteral("%1 decimals, RoundDecimal %2").arg(set.decimals).arg(set.roundDecimal).toStdString());
        setDecimals(set.decimals, set.roundDecimal);
        // The articles of this setting: prices with its decimals.
        const QString prefix = QStringLiteral("S%1").arg(made);
        const double scale = std::pow(10.0, set.decimals);
        std::vector<QString> stueck;
        for (int i = 0; i < 6; ++i) {
            const QString nummer = prefix + QStringLiteral("A%1").arg(i);
            artikel(nummer, QStringLiteral("Artikel %1").arg(i), pick(1, int(40 * scale)) / scale, rates[i % 4],
                    i != 5);
            stueck.push_back(nummer);
        }
        const double kilo = pick(int(2 * scale), int(40 * scale)) / scale;
        artikel(prefix + QStringLiteral("K"), QStringLiteral("Aufschnitt"), kilo, 7, true, true, 1,
                QStringLiteral("kg"));
        // A price code of its own per setting ("@@9" and two digits).
        const QString code = QStringLiteral("9%1").arg(&set - settings);
        artikel(QStringLiteral("@@") + code, QStringLiteral("Waage"), std::round(kilo * 100) / 100, 7, true, true, 1,
                QStringLiteral("kg"));
        if (!kasse) {
            ASSERT_NO_FATAL_FAILURE(open());
        }

        std::vector<qint32> ids;
        for (int s = 0; s < set.sales; ++s, ++made) {
            SCOPED_TRACE("sale " + std::to_string(s));
            book(stueck[size_t(pick(0, 4))], pick(1, 3));
            const int positions = pick(0, 4);
            for (int p = 0; p < positions; ++p) {
                switch (pick(0, 9)) {
                case 0: case 1: case 2: case 3:
                    book(stueck[size_t(pick(0, 5))], chance(50) ? 1 : pick(2, 12));
                    break;
                case 4: {
                    const int grams = pick(5, 2500);
                    weigh(prefix + QStringLiteral("K"), vtr::text::vbFormat(QVariant(grams / 1000.0), QStringLiteral("0.000")),
                          chance(80) ? 1 : 2);
                    if (chance(25)) // a new price per kilogram
                        freePrice(QString::number(pick(1, 40)) + QLatin1Char(',')
                                  + QStringLiteral("%1").arg(pick(0, 99), 2, 10, QLatin1Char('0')));
                    break;
                }
                case 5: {
                    // What a scale prints for a weight, as a price code.
                    const Currency perKg = eur(std::round(kilo * 100) / 100);
                    const Currency price = vtr::VolumePiecePrice(pick(20, 2000) / 1000.0, perKg, 1, 2);
                    if (price.raw() > 0 && price.raw() < 9990000)
                        book(code + QStringLiteral("00000")
                             + QStringLiteral("%1").arg(price.raw() / 100, 5, 10, QLatin1Char('0'))
                             + QStringLiteral("0"));
                    break;
                }
                case 6:
                    typed(QString::number(pick(1, 99)) + QLatin1Char(',') + QStringLiteral("%1").arg(pick(0, 99), 2, 10, QLatin1Char('0')));
                    enter();
                    break;
                case 7:
                    deposit(pick(1, 6), chance(50) ? QStringLiteral("0,25") : QStringLiteral("0,08"), chance(40));
                    break;
                case 8:
                    credit(QString::number(pick(0, 4)) + QLatin1Char(',') + QStringLiteral("%1").arg(pick(1, 99), 2, 10, QLatin1Char('0')));
                    break;
                default:
                    book(stueck[size_t(pick(0, 5))], pick(2, 4));
                    freePrice(QString::number(pick(0, 30)) + QLatin1Char(',') + QStringLiteral("%1").arg(pick(0, 99), 2, 10, QLatin1Char('0')));
                    break;
                }
            }
            if (chance(30) && kasse->lvwBestellung->topLevelItemCount() > 0)
                discount(pick(1, 30), chance(50));
            if (kasse->lvwBestellung->topLevelItemCount() == 0)
                continue;
            const bool positive = printed::money(kasse->lblGesamt->text()).value_or(Currency()) > Currency();
            const qint32 id = pay(positive && chance(40));
            ASSERT_GT(id, 0) << join(ui.ui().texts());
            ids.push_back(id);
            ui.ui().messages.clear();
            ui.ui().answers.clear();
        }
        EXPECT_GE(ids.size(), size_t(set.sales) * 9 / 10);
        recorder->jobs.clear();
        const QStringList faults = checkPrinted(ids);
        if (!faults.isEmpty() && qEnvironmentVariableIsSet("VTR_FAULTS"))
            vtr::test::writeFileBytes(qEnvironmentVariable("VTR_FAULTS") + QString::number(&set - settings),
                                      faults.join(QStringLiteral("\n\n")).toUtf8());
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " printouts do not add up; the first:\n"
                                      << (faults.isEmpty() ? std::string() : faults.first().toStdString());
        const QStringList closing = checkClosing(ids);
        EXPECT_TRUE(closing.isEmpty()) << "the closing of these receipts:\n" << join(closing);
    }
}

// An invoice on account for a customer with 10 % discount, printed with net
// prices and with gross prices: it asks for the amount the till took and
// stored; with net prices the positions and a rate's rounding difference add
// up to the rate's net, and the closing's "Auf Rechnung" is what the
// invoices printed.
TEST_P(PrintedFiguresOn, NetInvoiceAsksForTheStoredTotal)
{
    artikel(QStringLiteral("1002"), QStringLiteral("Tee"), 2.99, 7);
    artikel(QStringLiteral("4001234567891"), QStringLiteral("Rotwein"), 0.99, 19);
    artikel(QStringLiteral("5001"), QStringLiteral("Mineralwasser"), 0.89, 19);
    artikel(QStringLiteral("2001"), QStringLiteral("Käse"), 19.90, 7, true, true, 1, QStringLiteral("kg"));
    db().execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Name_1, Rabatt) VALUES ('K7', 'Hans Beispiel', 10)"));
    ASSERT_NO_FATAL_FAILURE(open());
    SitzungRecordType &s = G().SitzungRecord;
    s.KundenID = db().scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden")).toInt();
    s.KundenNummer = QStringLiteral("K7");
    s.Name_1 = QStringLiteral("Hans Beispiel");
    s.Rabatt = 10;

    book(QStringLiteral("1002"), 3);
    book(QStringLiteral("4001234567891"));
    book(QStringLiteral("5001"), 7);
    weigh(QStringLiteral("2001"), QStringLiteral("0,35"));
    EXPECT_EQ(kasse->lblGesamt->text(), QStringLiteral("20,83"));
    recorder->jobs.clear();
    ui.ui().answers.push_back(Answer::No); // not printed now: printed below, both ways
    const qint32 before = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
    kasse->mainToolBar->click(QStringLiteral("popAuftrag"), QStringLiteral("Auftrag_Rechnung"));
    const qint32 id = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
    ASSERT_GT(id, before) << join(ui.ui().texts());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ZahlArt FROM Rechnung WHERE RechnungID = ?"), {id}).toString(),
              QStringLiteral("RECHNUNG_OFFEN"));
    const Currency stored =
        Currency::fromDouble(db().scalar(QStringLiteral("SELECT Betrag_Gesamt FROM Rechnung WHERE RechnungID = ?"), {id}).toDouble());
    EXPECT_EQ(stored, eur(20.83));

    const QStringList bon = receiptTexts(id);
    const printed::Document r = printed::readReceipt(bon);
    EXPECT_EQ(r.summe, stored) << join(bon);

    const QStringList netto = invoiceTexts(id, false);
    const printed::Document n = printed::readA4(netto);
    EXPECT_EQ(printed::faults(n, true), QStringList()) << join(netto);
    EXPECT_EQ(n.gesamt, stored) << join(netto);
    // "[SUMME]" of the closing text is the stored total too.
    EXPECT_TRUE(netto.join(QLatin1Char(' ')).contains(QStringLiteral("Betrag in Höhe von 20,83 €"))) << join(netto);
    // Each position its net unit price with four decimals, the weighed one
    // by its net price per kilogram; 0,89 + 7 × 0,80 at 19 % are 6,49 gross,
    // 5,45 net, whose positions 0,75 and 4,71 miss it by a cent.
    ASSERT_EQ(n.lines.size(), 5u) << join(netto);
    EXPECT_EQ(n.lines[0].einzelpreis, eur(2.5140)) << join(netto);
    EXPECT_EQ(n.lines[0].einzelpreisDecimals, 4);
    EXPECT_EQ(n.lines[0].betrag, eur(7.54));
    EXPECT_EQ(printed::joined(n.lines[4]), QStringLiteral("Käse 0,350 kg × 16,7383 €/kg")) << join(netto);
    EXPECT_EQ(n.lines[4].einzelpreis, eur(5.8584));
    const auto differenz = std::find_if(n.lines.begin(), n.lines.end(), [](const printed::Line &l) { return l.differenz; });
    ASSERT_NE(differenz, n.lines.end()) << join(netto);
    EXPECT_EQ(differenz->satz, 19);
    EXPECT_EQ(differenz->betrag, eur(-0.01));
    EXPECT_EQ(differenz - n.lines.begin(), 3) << "under the last position at 19 %";
    ASSERT_EQ(n.steuern.size(), 2u) << join(netto);
    EXPECT_EQ(n.steuern[0].netto, eur(13.40));
    EXPECT_EQ(n.steuern[0].steuer, eur(0.94));
    EXPECT_EQ(n.steuern[1].netto, eur(5.45));
    EXPECT_EQ(n.steuern[1].steuer, eur(1.04));
    EXPECT_EQ(n.netto, eur(18.85));

    const QStringList brutto = invoiceTexts(id, true);
    const printed::Document b = printed::readA4(brutto);
    EXPECT_EQ(printed::faults(b), QStringList()) << join(brutto);
    EXPECT_EQ(b.gesamt, stored) << join(brutto);
    EXPECT_EQ(printed::joined(b.lines[3]), QStringLiteral("Käse 0,350 kg × 17,91 €/kg")) << join(brutto);

    // The closing's "Auf Rechnung" rows are the receipts', and so the
    // invoices' printed figures.
    const QStringList closing = checkClosing({id});
    EXPECT_TRUE(closing.isEmpty()) << join(closing);
}

// With four price decimals and RoundDecimal the till's list, its total and
// the pay pad show amounts with two decimals; unit prices keep four.
TEST_F(PrintedFiguresTest, FourPriceDecimalsShowAmountsWithTwo)
{
    setDecimals(4, true);
    G().ShowWechselgeldDialog = true;
    artikel(QStringLiteral("A04"), QStringLiteral("Schrauben"), 2.3712, 19);
    ASSERT_NO_FATAL_FAILURE(open());
    book(QStringLiteral("A04"), 3);
    ASSERT_EQ(kasse->lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(kasse->lvwBestellung->topLevelItem(0)->text(4), QStringLiteral("2,3712"));
    EXPECT_EQ(kasse->lvwBestellung->topLevelItem(0)->text(5), QStringLiteral("7,11"));
    EXPECT_EQ(kasse->lblGesamt->text(), QStringLiteral("7,11"));

    QString summe, gegeben;
    modal.on(QStringLiteral("frmKasseTotal"), [&](QDialog &d) {
        auto &pad = static_cast<frmKasseTotal &>(d);
        summe = pad.txtSumme->text();
        gegeben = pad.txtGegeben->text();
        QTest::keyClick(pad.entryField(), Qt::Key_Return);
    });
    const qint32 id = pay(false);
    EXPECT_EQ(summe, QStringLiteral("7,11"));
    EXPECT_EQ(gegeben, QStringLiteral("7,11"));
    ASSERT_GT(id, 0) << join(ui.ui().texts());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Betrag_Gesamt FROM Rechnung WHERE RechnungID = ?"), {id}).toDouble(),
              7.11);
}

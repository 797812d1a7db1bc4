// Every way the till settles its open order writes a head whose total is
// the sum of its lines as the till rounds them, at two and four price
// decimals, with and without rounding the amount to pay.
#include "TillFixture.h"

#include "app/till/sale/BookingPrice.h"
#include "app/till/window/frmKasse.h"
#include "app/till/dialogs/frmKasseTotal.h"
#include "platform/terminal/FakeTerminal.h"
#include "platform/text/VbFormat.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using vtr::Currency;
using vtr::ui::Answer;

namespace {

// One row of the test's table. The table and column names are spliced into the SQL text, since
// identifiers can't be bound as parameters. The rounding value does double duty: it picks the
// expected total and also decides whether the pad or the terminal is switched on for the run.
struct Path {
    const char *what;
    const char *head;  // table of the written head
    const char *lines; // table of its lines
    const char *id;    // their key column
    bool emptyOrder;   // the path starts on an empty order (the payout)
    // Rounds the amount to two decimals: always, with RoundDecimal, or never.
    enum class Rounding { Never, WithRoundDecimal, Always } rounding;
};

class SettlementPathsTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        GlobalData &g = G();
        g.SitzungRecord.Maschine = maschine;
        g.SitzungRecord.R_KassenAbschluss = true;
        g.GutscheinEinloesen = g.GutscheinAuszahlung = g.Auftrag = true;
        // With mode 0 a sale prints nothing, so no print target is needed here.
        g.DruckModus = 0;
    }
    void TearDown() override
    {
        // The terminal registration outlives a single test, so it is taken back before the base
        // fixture goes down.
        vtr::terminal::unregisterComponent(vtr::terminal::ComponentName);
        TillFixture::TearDown();
    }

    // The sum of the written lines, each as the till's list shows it.
    Currency linesTotal(const Path &p, qint32 id)
    {
        const GlobalData &g = G();
        Currency sum;
        // Only the document id is bound; table and key column come from the row of the path under
        // test.
        vtr::db::Recordset rs = db().openRecordset(
            QStringLiteral("SELECT VKPreis_Brutto, Buchungs_Menge, SteuerSatz FROM %1 WHERE %2 = ?")
                .arg(QLatin1String(p.lines), QLatin1String(p.id)),
            {id});
        // Each line is formatted as text and parsed back before it is added, so rounding happens
        // per line and not on the sum. Adding the raw products would hide a head that was rounded
        // the wrong way.
        for (; !rs.eof(); rs.moveNext())
            sum += Currency::fromDouble(
                vtr::text::parseGermanNumber(
                    BookingLineTotalText(rs.currency(QStringLiteral("VKPreis_Brutto")),
                                         rs.value(QStringLiteral("Buchungs_Menge")).toInt(),
                                         g.VKPreisFormat, g.RoundDecimal))
                    .value());
        return sum;
    }
};

} // namespace

// Runs nine paths under four settings on one database that is not emptied in between, so each run
// finds its own document by the highest id.
TEST_F(SettlementPathsTest, EveryHeadTotalIsTheSumOfItsLinesAsTheTillRoundsThem)
{
    using R = Path::Rounding;
    // The first column is the trace label and also the key that the if-chain below compares, so a
    // renamed row must be renamed there too. A label the chain doesn't know ends in
    // CreateLieferschein.
    const Path paths[] = {
        {"cash through the pad", "Rechnung", "RechnungsDetail", "RechnungID", false, R::WithRoundDecimal},
        {"cash paid exactly", "Rechnung", "RechnungsDetail", "RechnungID", false, R::Never},
        {"card by hand", "Rechnung", "RechnungsDetail", "RechnungID", false, R::Never},
        {"card on the terminal", "Rechnung", "RechnungsDetail", "RechnungID", false, R::Always},
        {"voucher, rest in cash", "Rechnung", "RechnungsDetail", "RechnungID", false, R::Never},
        {"voucher payout", "Rechnung", "RechnungsDetail", "RechnungID", true, R::Never},
        {"on account", "Rechnung", "RechnungsDetail", "RechnungID", false, R::Never},
        {"offer", "Angebote", "AngebotsDetail", "AngebotID", false, R::Never},
        {"delivery note", "Lieferung", "LieferungDetail", "LieferungID", false, R::Never},
    };
    for (const int decimals : {2, 4}) {
        for (const bool roundDecimal : {false, true}) {
            for (const Path &p : paths) {
                SCOPED_TRACE(QStringLiteral("%1, %2 decimals, RoundDecimal %3")
                                 .arg(QLatin1String(p.what))
                                 .arg(decimals)
                                 .arg(roundDecimal)
                                 .toStdString());
                GlobalData &g = G();
                g.DecimalStellen = decimals;
                // Gives "###0.00" for two decimals and "###0.0000" for four.
                g.VKPreisFormat = QStringLiteral("###0.") + QString(decimals, QLatin1Char('0'));
                g.RoundDecimal = roundDecimal;
                // The pad opens only for the row that pays through it; "cash paid exactly" settles
                // with the dialog off.
                g.ShowWechselgeldDialog = p.rounding == R::WithRoundDecimal;
                g.ZVTEnabled = p.rounding == R::Always;
                // Drops the terminal of the previous run, so the manual card row has none to fall
                // back on.
                g.ZVTObjekt.reset();
                if (g.ZVTEnabled)
                    g.ZVTObjekt = std::make_shared<vtr::terminal::FakeTerminal>();
                // The last three rows set customer 1; without this the next round of settings
                // would start with it.
                g.SitzungRecord.KundenID = 0;
                // Takes the pad's preset amount by clicking at once. It is registered for each run
                // but called only when the pad opens.
                vtr::ui::setModalHandler(QStringLiteral("frmKasseTotal"),
                                         [](QDialog &d) { static_cast<frmKasseTotal &>(d).cmdBar->click(); });

                // Built after the settings above, so loading the form already sees them.
                frmKasse kasse;
                ASSERT_TRUE(kasse.Form_Load());
                if (!p.emptyOrder) {
                    // Unrounded, the lines come to 5.9970, 0.6666 and 12.4567, together 19.1203.
                    // Rounded to cents one by one they give 6.00 + 0.67 + 12.46 = 19.13, but the
                    // rounded sum is 19.12, so these prices tell the two ways apart.
                    bookAtTill(kasse, QStringLiteral("K1"), 1.9990, 3, 19);
                    bookAtTill(kasse, QStringLiteral("K2"), 0.3333, 2, 7);
                    bookAtTill(kasse, QStringLiteral("K3"), 12.4567, 1, 19);
                }
                // Read before paying, because the settlement empties the order.
                const QString shownBefore = kasse.lblGesamt->text();
                const QString what = QLatin1String(p.what);
                // On an empty table the maximum is null and converts to 0, so the first document
                // written still counts as newer.
                const qint32 before = db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2")
                                                      .arg(QLatin1String(p.id), QLatin1String(p.head)))
                                          .toInt();
                if (what == QLatin1String("cash through the pad") || what == QLatin1String("cash paid exactly")) {
                    kasse.PayBar();
                } else if (what.startsWith(QLatin1String("card"))) {
                    ui.ui().answers = {Answer::OK};
                    kasse.PayKarte(QStringLiteral("VISA"));
                } else if (what == QLatin1String("voucher, rest in cash")) {
                    // The voucher is worth less than the order, which leaves a rest to pay in
                    // cash.
                    ui.ui().inputAnswers.push_back(QString::number(addVoucher(1.2345)));
                    ui.ui().answers = {Answer::Yes};
                    kasse.PayGutschein();
                } else if (what == QLatin1String("voucher payout")) {
                    ui.ui().inputAnswers.push_back(QString::number(addVoucher(12.3456)));
                    kasse.PayOutGutschein();
                } else {
                    g.SitzungRecord.KundenID = 1;
                    ui.ui().answers = {Answer::No}; // no print
                    if (what == QLatin1String("on account"))
                        kasse.CreateRechnung();
                    else if (what == QLatin1String("offer"))
                        kasse.CreateAngebot();
                    else
                        kasse.CreateLieferschein();
                }

                const qint32 id = db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2")
                                                  .arg(QLatin1String(p.id), QLatin1String(p.head)))
                                      .toInt();
                // Without a new id the checks below would compare the document of an earlier run;
                // the box texts say why nothing was written.
                ASSERT_GT(id, before) << "nothing written; " << ui.ui().texts().join('|').toStdString();
                // Compared as Currency, in whole ten-thousandths, so binary fractions of the
                // stored double don't matter.
                const Currency head = Currency::fromDouble(
                    db().scalar(QStringLiteral("SELECT Betrag_Gesamt FROM %1 WHERE %2 = ?")
                                    .arg(QLatin1String(p.head), QLatin1String(p.id)),
                                {id})
                        .toDouble());
                const Currency lines = linesTotal(p, id);
                // With RoundDecimal the line amounts already have two decimals and rounding the
                // sum changes nothing. It shows for the terminal at four decimals without
                // RoundDecimal, where 19.1203 becomes 19.12.
                const bool rounds = p.rounding == R::Always || (p.rounding == R::WithRoundDecimal && roundDecimal);
                if (rounds) {
                    EXPECT_EQ(head, lines.rounded(2)) << head.toDouble() << " vs " << lines.toDouble();
                } else {
                    EXPECT_EQ(head, lines) << head.toDouble() << " vs " << lines.toDouble();
                }
                // The till showed the total its lines add up to.
                if (!p.emptyOrder && what != QLatin1String("voucher, rest in cash")) {
                    EXPECT_EQ(shownBefore,
                              vtr::text::vbFormat(lines, vtr::AmountTextPattern(g.VKPreisFormat, g.RoundDecimal)));
                }
                EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 0);
                // The handler is registered globally and the messages pile up across runs; both
                // are cleared so that the next run starts with its own.
                vtr::ui::clearModalHandlers();
                ui.ui().messages.clear();
            }
        }
    }
}

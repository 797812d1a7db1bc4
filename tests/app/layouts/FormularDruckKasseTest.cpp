// The till window prints its A4 documents with the A4 document printer, on
// the form printer and with the till's current settings and customer.
#include "tests/app/till/TillFixture.h"

#include "app/layouts/FormularDruck.h"
#include "app/layouts/Vorlagen.h"
#include "app/till/window/frmKasse.h"
#include "platform/print/PrintSink.h"

class FormularDruckKasseTest : public TillFixture {};

TEST_F(FormularDruckKasseTest, TillPrintsAStoredInvoiceOnTheFormPrinter)
{
    GlobalData &g = G();
    g.FormularDrucker = QStringLiteral("Formulardrucker");
    g.Kopies = 1;
    g.RoundDecimal = true;
    g.SteuerText = QStringLiteral("MwSt");
    g.FirmaRecord.Kopf1 = QStringLiteral("Getränke Lindner");
    InstallVorlagen(folder);
    auto sink = std::make_unique<vtr::print::RecordingSink>();
    vtr::print::RecordingSink *recorder = sink.get();
    vtr::print::setPrintSink(std::move(sink));

    db().execute(QStringLiteral("INSERT INTO Rechnung (Maschine, Datum, PersonalNummer, KundenNummer, Betrag_Gesamt) "
                                "VALUES ('KASSE1', ?, 1, 0, 11.9)"),
                 {QDate(2026, 3, 1)});
    const qint32 id = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
    db().execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, ArtikelName, Buchungs_Menge, "
                                "Menge, Einheit, VKPreis_Brutto, VKPreis_Netto, SteuerSatz, BestellNummer) "
                                "VALUES (?, '1000', 'Kaffee', 1, 1, 'Stk', 11.9, 10, 19, '')"),
                 {id});
    g.SitzungRecord.KundenID = 7;
    g.SitzungRecord.Name_1 = QStringLiteral("Kundin der Kasse");
    {
        frmKasse kasse;
        ASSERT_TRUE(kasse.Form_Load());
        kasse.Print_Formular(id, QString::fromLatin1(RechnungVorlage), FormularRechnung);
    }
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(recorder->jobs[0].printer, QStringLiteral("Formulardrucker"));
    const QStringList t = recorder->jobs[0].document.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("Getränke Lindner")));
    EXPECT_TRUE(t.contains(QStringLiteral("zzgl. 19,0 % MwSt auf")));
    EXPECT_TRUE(t.contains(QStringLiteral("Erika Muster")));
    EXPECT_EQ(g.SitzungRecord.KundenID, 0);
    EXPECT_EQ(g.SitzungRecord.Name_1, QStringLiteral("Standardkunde"));
    EXPECT_TRUE(ui.ui().messages.empty());
    vtr::print::setPrintSink(nullptr);
}

// The A4 document printer: stored invoices, offers and delivery notes of a
// fresh shop database printed from the shipped A4 layouts, read back as the
// texts, tables and positions of the recorded print jobs.
#include "app/core/GlobalData.h"
#include "tests/support/ScriptedUi.h"
#include "app/core/NewDatabase.h"
#include "app/layouts/FormularDruck.h"
#include "app/layouts/Vorlagen.h"
#include "platform/db/Database.h"
#include "platform/print/PrintSink.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Render.h"
#include "platform/proplist/PropertyList.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "tests/app/ShopCopyFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vtr::print::Document;
using vtr::print::RecordingSink;
using vtr::print::TextOp;

namespace {

const QString CrLf = QStringLiteral("\r\n");

struct Zeile {
    QString name = QStringLiteral("Artikel");
    double anzahl = 1;
    double brutto = 11.9;
    double netto = 10;
    double steuer = 19;
    double menge = 1;
    QString einheit = QStringLiteral("Stück");
    QString nummer = QStringLiteral("1000");
    QString bestellNummer = QStringLiteral("nicht verfügbar");
    QString sn{};
    QString langText{};
    QString zusatz1{};
    QString zusatz2{};
    QString preisInfo{};
};

class FormularDruckTest : public shoptest::ShopCopyFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShopCopyFixture::SetUp());
        db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, Land, "
                                  "Rabatt, Gesperrt, EKPreis, PreisGruppe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, False, "
                                  "False, 1)"),
                   {QStringLiteral("K-1001"), QStringLiteral("Herrn"), QStringLiteral("Hans Beispiel"),
                    QStringLiteral("   "), QStringLiteral("Hauptstraße 5"), QStringLiteral("12345"),
                    QStringLiteral("Musterstadt"), QStringLiteral("Deutschland"), 10});
        kunde = db.scalar(QStringLiteral("SELECT MAX(KundenID) FROM Kunden")).toInt();

        s.DBPfad = dataFolder();
        s.FormularDrucker = QStringLiteral("Formulardrucker");
        s.FirmaRecord.USt = QStringLiteral("DE123456789");
        s.FirmaRecord.Kopf1 = QStringLiteral("Lindner && Sohn");
        s.FirmaRecord.Kopf2 = QStringLiteral("Marktplatz 3 && 4");
        s.FirmaRecord.Kopf3 = QString();
        s.FirmaRecord.Kopf4 = QStringLiteral("12345 Musterstadt");
        s.FirmaRecord.Kopf5 = QStringLiteral("Tel. 01234 5678");

        // The till meanwhile has its own cashier and customer.
        sitzung.Vorname = QStringLiteral("Erika");
        sitzung.Name = QStringLiteral("Muster");
        sitzung.KundenID = 4711;
        sitzung.KundenNummer = QStringLiteral("K-4711");
        sitzung.Name_1 = QStringLiteral("Kundin der Kasse");
        sitzung.Kennzeichen = QStringLiteral("M-AB 123");

        auto sink = std::make_unique<RecordingSink>();
        recorder = sink.get();
        vtr::print::setPrintSink(std::move(sink));
    }
    void TearDown() override
    {
        vtr::print::setPrintSink(nullptr);
        resetGlobalData();
    }

    // A stored document of kind `art` with its lines.
    qint32 beleg(int art, qint32 kundenID, const std::vector<Zeile> &zeilen, double gesamt = -1,
                 const QString &zusatz = QString())
    {
        static const char *const kopf[] = {"Rechnung", "Angebote", "Lieferung"};
        static const char *const detail[] = {"RechnungsDetail", "AngebotsDetail", "LieferungDetail"};
        static const char *const id[] = {"RechnungID", "AngebotID", "LieferungID"};
        double summe = 0;
        for (const Zeile &z : zeilen)
            summe += z.brutto * z.anzahl;
        db.execute(QStringLiteral("INSERT INTO %1 (Maschine, Datum, PersonalNummer, KundenNummer, Betrag_Gesamt) "
                                  "VALUES ('KASSE1', ?, 1, ?, ?)")
                       .arg(QLatin1String(kopf[art])),
                   {QDate(2026, 3, 1), kundenID, vtr::db::currencyValue(vtr::Currency::fromDouble(gesamt < 0 ? summe : gesamt))});
        const qint32 neu = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(id[art]), QLatin1String(kopf[art]))).toInt();
        if (art == 0)
            db.execute(QStringLiteral("UPDATE Rechnung SET Zusatz=? WHERE RechnungID=?"), {zusatz, neu});
        for (const Zeile &z : zeilen)
            db.execute(QStringLiteral("INSERT INTO %1 (%2, ArtikelNummer, ArtikelName, Buchungs_Menge, Menge, Einheit, "
                                      "VKPreis_Brutto, VKPreis_Netto, SteuerSatz, SNNummer, LangText, BestellNummer, "
                                      "Zusatz1, Zusatz2, PreisInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(QLatin1String(detail[art]), QLatin1String(id[art])),
                       {neu, z.nummer, z.name, z.anzahl, z.menge, z.einheit,
                        vtr::db::currencyValue(vtr::Currency::fromDouble(z.brutto)), z.netto, z.steuer, z.sn,
                        z.langText, z.bestellNummer, z.zusatz1, z.zusatz2, z.preisInfo});
        return neu;
    }

    // Changes items of an installed layout.
    void aendereVorlage(const char *datei, const std::vector<std::pair<const char *, QVariant>> &werte)
    {
        vtr::proplist::PropertyList l;
        const QString pfad = dataFolder() + QString::fromLatin1(datei);
        ASSERT_TRUE(LoadVorlage(l, pfad));
        for (const auto &[key, value] : werte)
            l.item(QString::fromLatin1(key)).setValue(value);
        ASSERT_TRUE(SaveVorlage(l, pfad));
    }

    void drucke(qint32 id, int art = 0, const char *vorlage = "Rechnung.pld")
    {
        Print_Formular(db, id, QString::fromLatin1(vorlage), art, surface, layout, s, sitzung, nullptr);
    }
    // Prints one copy and gives the texts of the one job.
    QStringList texte(qint32 id, int art = 0, const char *vorlage = "Rechnung.pld")
    {
        drucke(id, art, vorlage);
        EXPECT_EQ(recorder->jobs.size(), 1u);
        return recorder->jobs.empty() ? QStringList() : recorder->jobs.back().document.texts();
    }
    const Document &letztes() const { return recorder->jobs.back().document; }

    qint32 kunde = 0;
    FormularDruckSettings s;
    SitzungRecordType sitzung;
    vtr::print::PrintSurface surface;
    vtr::proplist::PropertyList layout;
    RecordingSink *recorder = nullptr;
    vtr::ui::ScriptedUiGuard guard;
};

// The texts between `from` (first occurrence) and `to` (the next one after it).
QStringList zwischen(const QStringList &t, const QString &from, const QString &to)
{
    const qsizetype a = t.indexOf(from);
    const qsizetype b = t.indexOf(to, a + 1);
    if (a < 0 || b < 0)
        return {QStringLiteral("<nicht gefunden: ") + from + QStringLiteral(" / ") + to + QStringLiteral(">")};
    return t.mid(a + 1, b - a - 1);
}

const TextOp *finde(const Document &doc, const QString &text)
{
    for (const auto &page : doc.pages)
        for (const auto &op : page.ops)
            if (const auto *t = std::get_if<TextOp>(&op); t && t->text == text)
                return t;
    return nullptr;
}

TEST_F(FormularDruckTest, InvoiceOfACustomerPrintsEveryBlockAndLeavesTheWalkInCustomer)
{
    const qint32 id = beleg(0, kunde,
                            {Zeile{}, Zeile{.name = QStringLiteral("Brot"), .brutto = 2.14, .netto = 2, .steuer = 7}});
    const QStringList t = texte(id);
    EXPECT_EQ(recorder->jobs.back().printer, QStringLiteral("Formulardrucker"));

    // letterhead: "&&" becomes "&" in the first line only; the empty third line keeps its place
    EXPECT_EQ(t.mid(0, 4), (QStringList{QStringLiteral("Lindner & Sohn"), QStringLiteral("Marktplatz 3 && 4"),
                                        QStringLiteral("12345 Musterstadt"), QStringLiteral("Tel. 01234 5678")}));
    const Document &d = letztes();
    EXPECT_EQ(finde(d, QStringLiteral("Lindner & Sohn"))->box.topLeft(), QPointF(1088, 544));
    const double zeile = finde(d, QStringLiteral("12345 Musterstadt"))->box.top()
        - finde(d, QStringLiteral("Marktplatz 3 && 4"))->box.top();
    EXPECT_NEAR(zeile, 2 * finde(d, QStringLiteral("Marktplatz 3 && 4"))->box.height(), 1);

    // sender line, then the address of the document's customer (a blank second name is left out)
    EXPECT_EQ(t.mid(4, 6), (QStringList{QStringLiteral("Musterfirma, Musterstrasse 1 - 12345 Musterhausen"),
                                        QStringLiteral("Herrn"), QStringLiteral("Hans Beispiel"),
                                        QStringLiteral("Hauptstraße 5"), QStringLiteral("12345 Musterstadt"),
                                        QStringLiteral("Deutschland")}));
    EXPECT_TRUE(finde(d, QStringLiteral("Musterfirma, Musterstrasse 1 - 12345 Musterhausen"))->font.underline());
    EXPECT_TRUE(finde(d, QStringLiteral("Deutschland"))->font.bold());
    EXPECT_EQ(finde(d, QStringLiteral("Deutschland"))->box.left(), 1088); // the page's left margin

    // info field: the document customer's number, the cashier at the till, the document date
    EXPECT_EQ(zwischen(t, QStringLiteral("Deutschland"), QStringLiteral("Bestell-Nr")),
              (QStringList{QStringLiteral("Rechnung Nr:"), QString::number(id), QStringLiteral("Kunden Nr:"),
                           QStringLiteral("K-1001"), QStringLiteral("Bearbeiter:"), QStringLiteral("Erika Muster"),
                           QStringLiteral("Datum:"), QStringLiteral("01.03.2026"), QStringLiteral("USt-ID:"),
                           QStringLiteral("DE123456789"), QStringLiteral("Rechnung")}));
    EXPECT_EQ(finde(d, QString::number(id))->align, 2);

    // totals: net sums, the tax rows in ascending rate, the stored total in bold
    EXPECT_EQ(zwischen(t, QStringLiteral("7,0 %"), QStringLiteral("Zahlbar innerhalt 10 Tagen ohne Abzug. Bitte zahlen Sie den Betrag in Höhe von 14,04 € bis zum 11.03.2026 auf")),
              (QStringList{QStringLiteral("2,00 €"), QStringLiteral("Zwischensumme Netto"), QStringLiteral("12,00 €"),
                           QStringLiteral("Gesamt Netto"), QStringLiteral("12,00 €"),
                           QStringLiteral("zzgl. 7,0 % Ust auf"), QStringLiteral("2,00 €"), QStringLiteral("0,14 €"),
                           QStringLiteral("zzgl. 19,0 % Ust auf"), QStringLiteral("10,00 €"), QStringLiteral("1,90 €"),
                           QStringLiteral("Gesamtbetrag"), QStringLiteral("14,04 €")}));
    EXPECT_TRUE(finde(d, QStringLiteral("Gesamtbetrag"))->font.bold());

    EXPECT_EQ(sitzung.KundenID, 0);
    EXPECT_EQ(sitzung.KundenNummer, QStringLiteral("0"));
    EXPECT_EQ(sitzung.Name_1, QStringLiteral("Standardkunde"));
    EXPECT_EQ(sitzung.Strasse, QString());
    EXPECT_EQ(sitzung.Kennzeichen, QString());
    EXPECT_EQ(sitzung.Rabatt, 0);
    EXPECT_TRUE(guard.ui().messages.empty());
}

TEST_F(FormularDruckTest, WalkInDocumentPrintsEmptyCustomerFields)
{
    aendereVorlage("Quittung.pld", {{"infofeld_kundenrabatt_visible", true}, {"adressfenster_leerzeile", true}});
    s.ShowKundenKFZInfo = true;
    // the print sees the cleared customer; the till's registration is gone too
    const qint32 id = beleg(0, 0, {Zeile{}});
    const QStringList t = texte(id, 0, "Quittung.pld");
    EXPECT_EQ(zwischen(t, QStringLiteral("Kunden Nr:"), QStringLiteral("Bearbeiter:")),
              (QStringList{QStringLiteral("Amtl. Kennz.:"), QStringLiteral("Kd Rabatt:"), QStringLiteral("0,0 %")}));
    // the address window prints empty lines only
    EXPECT_EQ(zwischen(t, QStringLiteral("Musterfirma, Musterstrasse 1 - 12345 Musterhausen"),
                       QStringLiteral("Quittung Nr:")),
              QStringList());
    EXPECT_EQ(sitzung.Name_1, QStringLiteral("Standardkunde"));
}

TEST_F(FormularDruckTest, RegistrationRowOnlyOnInvoicesOfACustomer)
{
    s.ShowKundenKFZInfo = true;
    const QStringList rechnung = texte(beleg(0, kunde, {Zeile{}}));
    EXPECT_EQ(zwischen(rechnung, QStringLiteral("K-1001"), QStringLiteral("Bearbeiter:")),
              (QStringList{QStringLiteral("Amtl. Kennz.:"), QStringLiteral("M-AB 123")}));

    sitzung.Kennzeichen = QStringLiteral("M-AB 123");
    recorder->jobs.clear();
    const QStringList angebot = texte(beleg(1, kunde, {Zeile{}}), 1, "Angebot.pld");
    EXPECT_FALSE(angebot.contains(QStringLiteral("Amtl. Kennz.:")));
    EXPECT_TRUE(angebot.contains(QStringLiteral("Angebot Nr:")));
    EXPECT_EQ(sitzung.Name_1, QStringLiteral("Standardkunde"));
}

TEST_F(FormularDruckTest, EveryCopyIsAJobOfItsOwnAndNoCopyStillResetsTheCustomer)
{
    const qint32 id = beleg(2, kunde, {Zeile{.anzahl = 2}});
    s.Kopies = 3;
    drucke(id, 2, "Lieferschein.pld");
    ASSERT_EQ(recorder->jobs.size(), 3u);
    EXPECT_EQ(recorder->jobs[0].document.dump(), recorder->jobs[2].document.dump());
    EXPECT_TRUE(recorder->jobs[2].document.texts().contains(QStringLiteral("20,00 €"))); // sums start anew

    recorder->jobs.clear();
    layout.reset();
    s.Kopies = 0;
    sitzung.Name_1 = QStringLiteral("Kundin der Kasse");
    drucke(id, 2, "Lieferschein.pld");
    EXPECT_TRUE(recorder->jobs.empty());
    EXPECT_TRUE(layout.contains(QStringLiteral("page_size")));
    EXPECT_EQ(sitzung.Name_1, QStringLiteral("Standardkunde"));
}

TEST_F(FormularDruckTest, RefusalsAndErrorsLeaveTheTillsCustomer)
{
    struct Fall {
        const char *name;
        qint32 id; // 0: a stored invoice
        const char *vorlage;
        int art;
        const char *titel;
        vtr::ui::Icon icon;
        bool layoutGeladen;
    };
    const Fall faelle[] = {
        {"unknown id", 999, "Rechnung.pld", 0, "Systemmeldung...", vtr::ui::Icon::Critical, false},
        {"missing layout", 0, "Fehlt.pld", 0, "Systemmeldung...", vtr::ui::Icon::Information, false},
        {"unknown kind", 0, "Rechnung.pld", 5, "Unerwarteter Fehler...", vtr::ui::Icon::Critical, false},
    };
    const qint32 id = beleg(0, kunde, {Zeile{}});
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        guard.ui().messages.clear();
        layout.reset();
        drucke(f.id ? f.id : id, f.art, f.vorlage);
        EXPECT_TRUE(recorder->jobs.empty());
        ASSERT_EQ(guard.ui().messages.size(), 1u);
        EXPECT_EQ(guard.ui().messages[0].title, QString::fromUtf8(f.titel));
        EXPECT_EQ(guard.ui().messages[0].icon, f.icon);
        EXPECT_EQ(layout.count() > 0, f.layoutGeladen);
        EXPECT_EQ(sitzung.Name_1, QStringLiteral("Kundin der Kasse"));
    }
    EXPECT_EQ(guard.ui().messages.size(), 1u);
    drucke(999);
    EXPECT_EQ(guard.ui().messages.back().text,
              QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden."));
    drucke(id, 0, "Fehlt.pld");
    EXPECT_EQ(guard.ui().messages.back().text,
              QStringLiteral("Das Formular kann nicht gedruckt werden, da das System die dafür nötige Druckvorlage "
                             "nicht finden, oder öffnen konnte."));
}

TEST_F(FormularDruckTest, PaperAndMarginsComeFromTheLayout)
{
    const qint32 id = beleg(0, 0, {Zeile{}});
    aendereVorlage("Rechnung.pld", {{"page_size", 3}, {"page_width", 10.0}, {"page_height", 15.0}, {"page_margintop", 2.5}});
    drucke(id);
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(letztes().paperCode, 256);
    EXPECT_EQ(letztes().paper, QSizeF(4800, 7200));
    EXPECT_EQ(letztes().margins.top, 1360);

    // another size sets no paper: the surface keeps what it had
    recorder->jobs.clear();
    surface.setPaperSize(vtr::print::PaperA5);
    aendereVorlage("Rechnung.pld", {{"page_size", 4}});
    drucke(id);
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(letztes().paperCode, vtr::print::PaperA5);
}

TEST_F(FormularDruckTest, PositionRowsByPriceSettingsAndLineTexts)
{
    struct Fall {
        const char *name;
        Zeile zeile;
        bool brutto, runden, specialBon, torvik, zusatzInfo, langText;
        QStringList zelle; // the row's texts from the count to the line total
    };
    const QString st = QStringLiteral("Stück");
    const Fall faelle[] = {
        {"gross, rounded", Zeile{.anzahl = 2}, true, true, false, false, false, false,
         {"2", "1 " + st, "Artikel", "11,90 €", "19,0 %", "23,80 €"}},
        // a net unit price shows four decimals: the gross price / (1 + rate)
        {"net, rounded", Zeile{.anzahl = 2}, false, true, false, false, false, false,
         {"2", "1 " + st, "Artikel", "10,0000 €", "19,0 %", "20,00 €"}},
        {"grouped total", Zeile{.brutto = 1234.5, .netto = 1234.5}, true, true, false, false, false, false,
         {"1", "1 " + st, "Artikel", "1234,50 €", "19,0 %", "1.234,50 €"}},
        {"total in VKPreisFormat", Zeile{.brutto = 1234.5, .netto = 1234.5}, true, false, false, false, false, false,
         {"1", "1 " + st, "Artikel", "1234,50 €", "19,0 %", "1234,50 €"}},
        {"voucher", Zeile{.name = "Gutschein", .nummer = "401-Gutschein", .sn = "17", .langText = "Gilt ein Jahr"},
         true, true, false, false, false, true,
         {"1", "1 " + st, "Gutschein", "Gutschein Nr.: 17", "Gilt ein Jahr", "11,90 €", "19,0 %", "11,90 €"}},
        {"serial number and price info", Zeile{.sn = "SN-9", .preisInfo = "  Aktion  "}, true, true, false, false,
         false, false, {"1", "1 " + st, "Artikel", "Aktion", "SN: SN-9", "11,90 €", "19,0 %", "11,90 €"}},
        {"blank serial number and long text", Zeile{.sn = "   ", .langText = "   "}, true, true, false, false, false,
         true, {"1", "1 " + st, "Artikel", "11,90 €", "19,0 %", "11,90 €"}},
        {"long text", Zeile{.langText = "Zeile eins"}, true, true, false, false, false, true,
         {"1", "1 " + st, "Artikel", "Zeile eins", "11,90 €", "19,0 %", "11,90 €"}},
        {"special receipt", Zeile{.zusatz1 = "rot"}, true, true, true, false, false, false,
         {"1", "1 " + st, "Artikel rot", "ArtNr. 1000", "11,90 €", "19,0 %", "11,90 €"}},
        {"seller mode and extra info", Zeile{.bestellNummer = "V-12", .zusatz1 = "rot", .zusatz2 = "XL"}, true, true,
         false, true, true, false,
         {"1", "1 " + st, "Artikel", "Verkäufer Nr:V-12 rot XL", "11,90 €", "19,0 %", "11,90 €"}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        recorder->jobs.clear();
        s.PrintBruttoToFormular = f.brutto;
        s.RoundDecimal = f.runden;
        s.PrintSpecialBon = f.specialBon;
        s.Torvik = f.torvik;
        s.PrintZusatzInfo = f.zusatzInfo;
        aendereVorlage("Rechnung.pld", {{"tabelle_printlangtext", f.langText}});
        const QStringList t = texte(beleg(0, 0, {f.zeile}));
        const qsizetype a = t.indexOf(QStringLiteral("Gesamtpreis"));
        ASSERT_GE(a, 0);
        EXPECT_EQ(t.mid(a + 1, 1), QStringList{f.zeile.bestellNummer});
        EXPECT_EQ(t.mid(a + 2, f.zelle.size()), f.zelle);
    }
}

TEST_F(FormularDruckTest, TableFormatsFollowTheColumnWidths)
{
    // the widths of the table columns, seen in the cells' boxes: 1 mm = 1440 / 25.4 twips
    const double mm = 1440 / 25.4;
    aendereVorlage("Rechnung.pld", {{"tabelle_bestellnummer_width", 2.25}});
    drucke(beleg(0, 0, {Zeile{}}));
    ASSERT_EQ(recorder->jobs.size(), 1u);
    const TextOp *bestell = finde(letztes(), QStringLiteral("Bestell-Nr"));
    const TextOp *anz = finde(letztes(), QStringLiteral("Anz"));
    ASSERT_TRUE(bestell && anz);
    EXPECT_NEAR(anz->box.left() - bestell->box.left(), 22.5 * mm, 2);
    const TextOp *netto = finde(letztes(), QStringLiteral("Gesamt Netto"));
    EXPECT_NEAR(netto->box.width() + 2 * vtr::print::PrintSurface::CellPadX, (22.5 + 10 + 30 + 61 + 25 + 20) * mm, 3);

    // an old layout without the order-number column: that column has no width
    vtr::proplist::PropertyList alt, neu;
    ASSERT_TRUE(LoadVorlage(alt, dataFolder() + QStringLiteral("Rechnung.pld")));
    for (int i = 1; i <= alt.count(); ++i) {
        const auto &item = alt.itemAt(i);
        if (item.key() != QStringLiteral("tabelle_bestellnummer_width"))
            neu.add(item.key(), item.caption(), item.type(), item.value());
    }
    ASSERT_TRUE(SaveVorlage(neu, dataFolder() + QStringLiteral("Rechnung.pld")));
    recorder->jobs.clear();
    const QStringList t = texte(beleg(0, 0, {Zeile{}}));
    const TextOp *b2 = finde(letztes(), QStringLiteral("Bestell-Nr"));
    const TextOp *a2 = finde(letztes(), QStringLiteral("Anz"));
    ASSERT_TRUE(b2 && a2);
    EXPECT_EQ(b2->box.width(), 0);
    EXPECT_EQ(b2->box.left(), a2->box.left());
    EXPECT_TRUE(t.contains(QStringLiteral("nicht verfügbar")));
}

TEST_F(FormularDruckTest, TotalsByTaxAndAmountSettings)
{
    // no lines: zero sums, no tax row, the stored total
    QStringList t = texte(beleg(0, 0, {}, 5));
    EXPECT_EQ(zwischen(t, QStringLiteral("Gesamtpreis"), QStringLiteral("Zahlbar innerhalt 10 Tagen ohne Abzug. Bitte zahlen Sie den Betrag in Höhe von 5,00 € bis zum 11.03.2026 auf")),
              (QStringList{QStringLiteral("Zwischensumme Netto"), QStringLiteral("0,00 €"), QStringLiteral("Gesamt Netto"),
                           QStringLiteral("0,00 €"), QStringLiteral("Gesamtbetrag"), QStringLiteral("5,00 €")}));

    // lines at 0 %: a tax row only with PrintSteuerNull
    const qint32 null = beleg(0, 0, {Zeile{.brutto = 4, .netto = 4, .steuer = 0}});
    recorder->jobs.clear();
    EXPECT_FALSE(texte(null).contains(QStringLiteral("zzgl. 0,0 % Ust auf")));
    s.PrintSteuerNull = true;
    recorder->jobs.clear();
    t = texte(null);
    EXPECT_EQ(zwischen(t, QStringLiteral("zzgl. 0,0 % Ust auf"), QStringLiteral("Gesamtbetrag")),
              (QStringList{QStringLiteral("4,00 €"), QStringLiteral("0,00 €")}));

    // gross subtotal
    s.PrintBruttoToFormular = true;
    recorder->jobs.clear();
    t = texte(beleg(0, 0, {Zeile{.anzahl = 2}}));
    EXPECT_EQ(zwischen(t, QStringLiteral("Zwischensumme Brutto"), QStringLiteral("zzgl. 19,0 % Ust auf")),
              (QStringList{QStringLiteral("23,80 €"), QStringLiteral("Gesamt Netto"), QStringLiteral("20,00 €")}));

    // three decimals, not rounded: no grouping, the tax from the net prices
    s.PrintBruttoToFormular = false;
    s.RoundDecimal = false;
    s.DecimalStellen = 3;
    s.VKPreisFormat = QStringLiteral("###0.000");
    s.SteuerText = QStringLiteral("MwSt");
    recorder->jobs.clear();
    t = texte(beleg(0, 0, {Zeile{.brutto = 1469.135, .netto = 1234.567}}));
    EXPECT_EQ(zwischen(t, QStringLiteral("zzgl. 19,0 % MwSt auf"), QStringLiteral("Gesamtbetrag")),
              (QStringList{QStringLiteral("1234,567 €"), QStringLiteral("234,568 €")}));
    EXPECT_TRUE(t.contains(QStringLiteral("MwSt")));
}

TEST_F(FormularDruckTest, AdditionalTextAndClosingTextAlignment)
{
    aendereVorlage("Rechnung.pld", {{"schlusstext_text", QStringLiteral("Fällig am DateAdd[10], DateAdd[5]: [SUMME]")},
                                    {"schlusstext_align", 3}});
    QStringList t = texte(beleg(0, 0, {Zeile{}}, -1, QStringLiteral("  Lieferscheine 4, 7")));
    EXPECT_EQ(t.mid(t.size() - 2), (QStringList{QStringLiteral("  Lieferscheine 4, 7"),
                                                QStringLiteral("Fällig am 11.03.2026, DateAdd[5]: 11,90 €")}));
    EXPECT_NEAR(finde(letztes(), QStringLiteral("  Lieferscheine 4, 7"))->box.right(), 11906 - 816, 1);

    for (int align : {0, 4}) {
        SCOPED_TRACE(align);
        aendereVorlage("Rechnung.pld", {{"schlusstext_align", align}});
        recorder->jobs.clear();
        t = texte(beleg(0, 0, {Zeile{}}, -1, QStringLiteral("   ")));
        EXPECT_EQ(t.last(), QStringLiteral("Fällig am 11.03.2026, DateAdd[5]: 11,90 €"));
        EXPECT_EQ(t.at(t.size() - 2), QStringLiteral("11,90 €")); // a blank additional text prints nothing
        EXPECT_EQ(finde(letztes(), t.last())->box.left(), 1088);
    }
}

TEST_F(FormularDruckTest, ClosingTextDialogOncePerInvoiceCopy)
{
    aendereVorlage("Angebot.pld", {{"schlusstext_text", QStringLiteral("Angebot gültig bis DateAdd[14]")}});
    s.AskSchlussText = true;
    std::vector<RechnungsVorlageRecordType> antworten;
    int gefragt = 0;
    s.SchlussTextDialog = [&](QWidget *) {
        EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
        ++gefragt;
        RechnungsVorlageRecordType r = antworten.front();
        antworten.erase(antworten.begin());
        return r;
    };

    // offers never ask
    QStringList t = texte(beleg(1, kunde, {Zeile{}}), 1, "Angebot.pld");
    EXPECT_EQ(gefragt, 0);
    EXPECT_EQ(t.last(), QStringLiteral("Angebot gültig bis 15.03.2026"));

    // the chosen text, then the layout's own
    const qint32 id = beleg(0, kunde, {Zeile{}});
    s.Kopies = 2;
    antworten = {{2, QStringLiteral("Danke, [SUMME]")}, {1, QString()}};
    recorder->jobs.clear();
    drucke(id);
    ASSERT_EQ(recorder->jobs.size(), 2u);
    EXPECT_EQ(gefragt, 2);
    EXPECT_EQ(recorder->jobs[0].document.texts().last(), QStringLiteral("Danke, 11,90 €"));
    EXPECT_EQ(recorder->jobs[1].document.texts().last(), QStringLiteral("Vielen Dank für Ihren Auftrag!"));

    // cancelling the second time: the first copy stays printed, the customer stays the document's
    antworten = {{2, QString()}, {0, QString()}};
    recorder->jobs.clear();
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    drucke(id);
    EXPECT_EQ(recorder->jobs.size(), 1u);
    EXPECT_FALSE(surface.isDocOpen());
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    EXPECT_EQ(sitzung.Name_1, QStringLiteral("Hans Beispiel"));
    EXPECT_TRUE(guard.ui().messages.empty());
}

TEST_F(FormularDruckTest, MissingValuesSkipOnlyTheirStep)
{
    // a customer without country and town: those fields keep what the till had
    db.execute(QStringLiteral("UPDATE Kunden SET Land=?, Ort=? WHERE KundenID=?"), {QVariant(), QVariant(), kunde});
    sitzung.Land = QStringLiteral("Österreich");
    sitzung.Ort = QStringLiteral("Wien");
    // a line without count: empty count and total, the sums leave it out
    const qint32 id = beleg(0, kunde, {Zeile{}, Zeile{.name = QStringLiteral("Ohne Anzahl")}});
    db.execute(QStringLiteral("UPDATE RechnungsDetail SET Buchungs_Menge=? WHERE ArtikelName=?"),
               {QVariant(), QStringLiteral("Ohne Anzahl")});
    const QStringList t = texte(id);
    EXPECT_TRUE(t.contains(QStringLiteral("12345 Wien")));
    EXPECT_TRUE(t.contains(QStringLiteral("Österreich")));
    EXPECT_EQ(zwischen(t, QStringLiteral("Ohne Anzahl"), QStringLiteral("Zwischensumme Netto")),
              (QStringList{QStringLiteral("10,0000 €"), QStringLiteral("19,0 %"), QStringLiteral(" €")}));
    EXPECT_EQ(zwischen(t, QStringLiteral("Zwischensumme Netto"), QStringLiteral("Gesamt Netto")),
              QStringList{QStringLiteral("10,00 €")});
    EXPECT_TRUE(guard.ui().messages.empty());
}

TEST_F(FormularDruckTest, InvoiceRendersForReview)
{
    s.PrintBruttoToFormular = true;
    const qint32 id = beleg(0, kunde,
                            {Zeile{.name = QStringLiteral("Mineralwasser 12 x 0,7 l"), .anzahl = 3, .brutto = 5.99,
                                   .netto = 5.0336, .menge = 12, .einheit = QStringLiteral("Flasche"),
                                   .preisInfo = QStringLiteral("inkl. Pfand")},
                             Zeile{.name = QStringLiteral("Vollkornbrot"), .anzahl = 2, .brutto = 3.21, .netto = 3,
                                   .steuer = 7, .langText = QStringLiteral("frisch vom Bäcker")},
                             Zeile{.name = QStringLiteral("Gutschein"), .brutto = -10, .netto = -8.4034,
                                   .nummer = QStringLiteral("401-Gutschein"), .sn = QStringLiteral("17")}},
                            -1, QStringLiteral("Lieferscheine: 4, 7"));
    drucke(id);
    ASSERT_EQ(recorder->jobs.size(), 1u);
    const QDir review(vtr::test::reviewDir());
    ASSERT_TRUE(vtr::print::writePdf(letztes(), review.filePath(QStringLiteral("a4-rechnung.pdf"))));
    ASSERT_TRUE(vtr::print::renderPageImage(letztes(), 0, 150).save(review.filePath(QStringLiteral("a4-rechnung.png"))));
    ASSERT_TRUE(vtr::test::writeFileBytes(review.filePath(QStringLiteral("a4-rechnung.txt")), letztes().dump().toUtf8()));
}

} // namespace

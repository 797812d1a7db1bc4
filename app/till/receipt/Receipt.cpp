#include "app/till/receipt/Receipt.h"

#include "app/core/GlobalData.h"
#include "app/core/KundenFelder.h"
#include "app/layouts/Vorlagen.h"
#include "platform/print/PrintSurface.h"
#include "platform/text/VbFormat.h"

#include <algorithm>

using vtr::Currency;
using vtr::db::Database;
using vtr::db::Recordset;
using vtr::db::RecordsetType;
using vtr::print::PrintSurface;
using vtr::text::vbFormat;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Gutschein = QStringLiteral("401-Gutschein");

QVariant wert(const vtr::proplist::PropertyList &layout, const char *key)
{
    return GetVorlageWert(layout, QString::fromLatin1(key));
}

// A layout width in single-precision millimetres.
float breite(const vtr::proplist::PropertyList &layout, const char *key)
{
    return VorlageBreiteMm(wert(layout, key));
}

QString mm(float v) { return VorlageBreiteText(v) + QStringLiteral("mm"); }

// One row printed as a table of its own.
void zeile(PrintSurface &p, int rahmen, const QString &format, const QString &body)
{
    p.startTable();
    p.setTableBorder(rahmen);
    p.addTable(format, QString(), body);
    p.endTable();
}

// The article column's text of one line. A volume-priced line shows its
// quantity and the price per unit it was charged at in place of its pack
// quantity and price information ("0,350 kg × 19,90 €/kg"), so that its
// amount is what the receipt shows it to be.
QString artikelText(const ReceiptLine &l, const ReceiptSettings &s, bool printLangText, int amountDecimals)
{
    const QString name = l.ArtikelName.left(100);
    const QString je = QStringLiteral(" (je ") + vbFormat(l.VKPreis_Brutto, s.VKPreisFormat) + QStringLiteral(")");
    const QString inhalt = QStringLiteral(" ") + vbFormat(QVariant(l.Menge)) + QStringLiteral(" ") + l.Einheit;
    const QString volumen = ReceiptVolumeText(l, s, amountDecimals, s.WaehrungsSymbol);
    QString t;
    if (!volumen.isEmpty())
        t = name + (l.Buchungs_Menge > 1 ? je : QString()) + CrLf + volumen;
    else if (l.Buchungs_Menge == 1 && l.Menge > 1)
        t = name + inhalt;
    else if (l.Buchungs_Menge > 1 && l.Menge > 1)
        t = name + inhalt + je;
    else if (l.Buchungs_Menge > 1)
        t = name + je;
    else
        t = name;

    if (volumen.isEmpty() && !l.PreisInfo.trimmed().isEmpty())
        t += CrLf + l.PreisInfo.trimmed();
    if (s.PrintSpecialBon)
        t += QStringLiteral(" ") + l.Zusatz1 + CrLf + QStringLiteral("ArtNr. ") + l.ArtikelNummer;
    if (s.Torvik)
        t += CrLf + QStringLiteral("Verkäufer Nr: ") + l.BestellNummer;
    if (s.PrintZusatzInfo)
        t += QStringLiteral(" ") + l.Zusatz1 + QStringLiteral(" ") + l.Zusatz2;
    const bool gutschein = l.ArtikelNummer == Gutschein;
    if (!l.SNNummer.trimmed().isEmpty())
        t += CrLf + (gutschein ? QStringLiteral("Gutschein Nr.: ") : QStringLiteral("SN: ")) + l.SNNummer;
    if (gutschein)
        t += CrLf + l.LangText;
    if (printLangText && !l.LangText.trimmed().isEmpty() && !gutschein)
        t += CrLf + l.LangText;
    return t;
}

} // namespace

ReceiptSettings ReceiptSettings::fromGlobalData()
{
    const GlobalData &g = G();
    ReceiptSettings s;
    s.DBPfad = g.DBPfad;
    s.BonDrucker = g.BonDrucker;
    s.Kopies = g.Kopies;
    s.FirmaRecord = g.FirmaRecord;
    s.SteuerText = g.SteuerText;
    s.WaehrungsSymbol = g.WaehrungsSymbol;
    s.DecimalStellen = g.DecimalStellen;
    s.VKPreisFormat = g.VKPreisFormat;
    s.RoundDecimal = g.RoundDecimal;
    s.ShowWechselgeldDialog = g.ShowWechselgeldDialog;
    s.PrintSpecialBon = g.PrintSpecialBon;
    s.PrintZusatzInfo = g.PrintZusatzInfo;
    s.PrintSteuerNull = g.PrintSteuerNull;
    s.Torvik = g.Torvik;
    s.PrintDirectIOPort = g.PrintDirectIOPort;
    return s;
}

int ReceiptCopies(qint16 kopies)
{
    return std::max<int>(1, kopies);
}

std::optional<ReceiptHead> ReadReceiptHead(Database &db, qint32 rechnungID)
{
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Rechnung WHERE RechnungID=?;"),
                                    RecordsetType::Snapshot, {rechnungID});
    if (rs.eof())
        return std::nullopt;
    return ReadRechnungRow(rs);
}

std::optional<ReceiptCustomer> ReadReceiptCustomer(Database &db, qint32 kundenID)
{
    if (kundenID == 0)
        return std::nullopt;
    const std::optional<KundenRecordType> row = LadeKunde(db, kundenID);
    if (!row)
        return std::nullopt;
    ReceiptCustomer k;
    k.KundenID = row->KundenID;
    k.KundenNummer = row->KundenNummer;
    k.Name_1 = row->Name_1;
    k.Strasse = row->Strasse;
    k.PLZ = row->PLZ;
    k.Ort = row->Ort;
    k.Rabatt = row->Rabatt;
    return k;
}

QString ReceiptCashier(Database &db, qint32 personalNummer)
{
    Recordset rs = db.openRecordset(QStringLiteral("SELECT Vorname, Name FROM Personal WHERE ID=?;"),
                                    RecordsetType::Snapshot, {personalNummer});
    if (rs.eof())
        return {};
    return rs.text(QStringLiteral("Vorname")) + QStringLiteral(" ") + rs.text(QStringLiteral("Name"));
}

std::vector<ReceiptLine> ReadReceiptLines(Database &db, qint32 rechnungID)
{
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM RechnungsDetail WHERE RechnungID=?;"),
                                    RecordsetType::Snapshot, {rechnungID});
    std::vector<ReceiptLine> lines;
    for (; !rs.eof(); rs.moveNext()) {
        lines.push_back(ReadRechnungsDetailRow(rs));
    }
    return lines;
}

int ReceiptAmountDecimals(const ReceiptSettings &s)
{
    return vtr::AmountDecimals(s.DecimalStellen, s.RoundDecimal);
}

Currency ReceiptLineAmount(const ReceiptLine &l, int amountDecimals)
{
    return vtr::LineAmount(l.Buchungs_Menge, l.VKPreis_Brutto, amountDecimals);
}

vtr::RateSums ReceiptRateSums(const std::vector<ReceiptLine> &lines, int amountDecimals)
{
    vtr::RateSums sums(amountDecimals);
    for (const ReceiptLine &l : lines)
        sums.addGross(l.SteuerSatz, ReceiptLineAmount(l, amountDecimals));
    return sums;
}

QString ReceiptVolumeText(const ReceiptLine &l, const ReceiptSettings &s, int amountDecimals, const QString &currency,
                          const QString &times)
{
    const std::optional<vtr::VolumePrice> list = vtr::ParseVolumePrice(l.PreisInfo);
    if (!list || l.Menge == 0)
        return {};
    const std::optional<Currency> charged =
        vtr::ChargedVolumePrice(*list, l.Menge, l.VKPreis_Brutto, l.VKPreisOrg, s.DecimalStellen,
                                vtr::VolumePieceDecimals(s.DecimalStellen, amountDecimals), l.VKPreisEinheit);
    if (!charged)
        return {};
    return vtr::VolumeLineText(l.Menge, *charged, *list, s.VKPreisFormat, currency, times);
}

void PrintReceiptBody(PrintSurface &p, const vtr::proplist::PropertyList &layout, Database &db,
                      const ReceiptHead &head, const ReceiptSettings &s, ReceiptCopyState &copy)
{
    const QString F = vtr::AmountPattern(s.VKPreisFormat, s.RoundDecimal);
    const QString symbol = QStringLiteral(" ") + s.WaehrungsSymbol;
    auto geld = [&](Currency v) { return vbFormat(v, F) + symbol; };
    auto rate = [](double v) { return vbFormat(QVariant(v), QStringLiteral("0.0")); };

    const float A = breite(layout, "tabelle_anzahl_width");
    const float N = breite(layout, "tabelle_artikelname_width");
    const float S = breite(layout, "tabelle_steuer_width");
    const float G = breite(layout, "tabelle_gpreis_width");
    const bool langText = VorlageJa(wert(layout, "tabelle_printlangtext"));
    const QString zeilenFormat = QStringLiteral("<") + mm(A) + QStringLiteral("|<") + mm(N) + QStringLiteral("|>")
        + mm(S) + QStringLiteral("|>") + mm(G);
    const QString summenFormat = QStringLiteral("<") + mm(A + N) + QStringLiteral("|>") + mm(G + S);
    const QString kopfFormat = QStringLiteral("<") + mm(A + N + G + S);
    const QString steuerFormat = QStringLiteral("<") + mm(A + N - 20) + QStringLiteral("|>") + mm(S + 12)
        + QStringLiteral("|>") + mm(G + 8);

    double top = VorlageZahl(wert(layout, "tabelle_top"));
    if (copy.KundenZeilen)
        top += 1.5;
    p.setCurrentY(top * CmFaktor);
    zeile(p, 1, zeilenFormat,
          QStringLiteral("Anz|Artikelname|") + s.SteuerText + QStringLiteral("|G-Preis"));

    // Every amount is the one the till added up: a line is its count times
    // its printed price, rounded to the amount's decimals, and the tax rows
    // split the sums of these lines by rate.
    const int decimals = ReceiptAmountDecimals(s);
    const std::vector<ReceiptLine> lines = ReadReceiptLines(db, head.RechnungID);
    Currency listenSumme;
    for (const ReceiptLine &l : lines) {
        const QString betragText = vbFormat(ReceiptLineAmount(l, decimals), s.DecimalStellen > 2 ? F : s.VKPreisFormat);
        zeile(p, 0, zeilenFormat,
              vbFormat(QVariant(l.Buchungs_Menge)) + QStringLiteral("|") + artikelText(l, s, langText, decimals)
                  + QStringLiteral("|") + rate(l.SteuerSatz) + QStringLiteral("|") + betragText + symbol);
        listenSumme += vtr::LineAmount(l.Buchungs_Menge, l.VKPreisOrg, decimals);
    }

    p.text(QStringLiteral(" ") + CrLf);
    if (!copy.UsePrinterFont)
        p.setFontBold(true);
    zeile(p, 2, summenFormat, QStringLiteral("Summe|") + geld(head.Betrag_Gesamt));
    if (!copy.UsePrinterFont)
        p.setFontBold(false);
    zeile(p, 0, summenFormat,
          head.ZahlArt + QStringLiteral(" ") + head.KartenTyp + QStringLiteral("|")
              + geld(head.Betrag_Gegeben));
    // A return receipt shows the payout alone: its Betrag_Zurueck is the
    // amount paid out, no change, and nothing on it was discounted.
    const bool rueckgabe = head.ZahlArt == QLatin1String(ZahlArtRueckgabe);
    if (s.ShowWechselgeldDialog && !rueckgabe)
        zeile(p, 0, summenFormat, QStringLiteral("Rückgeld|") + geld(head.Betrag_Zurueck));
    if (!rueckgabe && listenSumme > head.Betrag_Gesamt)
        zeile(p, 0, summenFormat,
              QStringLiteral("Rabattinfo|") + geld(listenSumme - head.Betrag_Gesamt));

    p.text(CrLf);
    zeile(p, 1, kopfFormat, QStringLiteral("Enthaltene ") + s.SteuerText);
    for (const vtr::RateRow &g : ReceiptRateSums(lines, decimals).rows()) {
        if (g.SteuerSatz != 0 || s.PrintSteuerNull)
            zeile(p, 0, steuerFormat,
                  rate(g.SteuerSatz) + QStringLiteral(" %|") + geld(g.Steuer) + QStringLiteral("|") + geld(g.Netto));
        copy.NettoSumme += g.Netto;
    }
    zeile(p, 0, steuerFormat, QStringLiteral("Netto||") + geld(copy.NettoSumme));
}

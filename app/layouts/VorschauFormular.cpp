// The sample page of the A4 layouts, built block by block as the A4 document
// printer builds an invoice, with fixed sample contents.
#include "app/core/Helpers.h"
#include "app/layouts/DruckSteuerung.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/VorlagenDruck.h"
#include "app/layouts/Vorschau.h"
#include "app/layouts/WarenankaufFormular.h"
#include "platform/base/AppError.h"
#include "platform/base/Currency.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"
#include "platform/text/VbFormat.h"

#include <QFont>
#include <QImage>
#include <limits>

using vtr::proplist::PropertyList;
using vorlagendruck::wert;
using vorlagendruck::ja;

namespace {

const QString CrLf = QStringLiteral("\r\n");

double cm(const PropertyList &s, const char *key) { return vorlagendruck::laenge(s, key) * CmFaktor; }

QFont font(const PropertyList &s, const char *key)
{
    const QVariant v = wert(s, key);
    if (!v.canConvert<QFont>() || v.typeId() != QMetaType::QFont)
        throw vtr::AppError(vtr::err::TypeMismatch, QStringLiteral("frmFormularEdit"),
                            QStringLiteral("Typen unverträglich"));
    return v.value<QFont>();
}

} // namespace

namespace vorschau {

qint16 breite(const PropertyList &layout, const char *key) { return VorlageBreiteMmGanz(wert(layout, key)); }

qint16 summe(std::initializer_list<int> teile)
{
    int s = 0;
    for (int t : teile) {
        s += t;
        if (s > std::numeric_limits<qint16>::max() || s < std::numeric_limits<qint16>::min())
            throw vtr::AppError(vtr::err::Overflow, QStringLiteral("frmFormularEdit"), QStringLiteral("Überlauf"));
    }
    return static_cast<qint16>(s);
}

QString betrag(double wert) { return vtr::text::vbFormat(QVariant(wert), QStringLiteral("###0.00")) + QStringLiteral(" €"); }

} // namespace vorschau

VorschauDaten VorschauDaten::fromGlobalData()
{
    VorschauDaten d;
    d.Drucker = G().FormularEditRecord.Drucker;
    d.FirmaRecord = G().FirmaRecord;
    d.SteuerText = G().SteuerText;
    d.WaehrungsSymbol = G().WaehrungsSymbol;
    d.PrintBruttoToFormular = G().PrintBruttoToFormular;
    return d;
}

namespace {

// Page set-up, letterhead, logo and sender line, as the A4 documents and
// the goods-purchase form share them.
void seitenKopf(const PropertyList &s, vtr::print::PrintSurface &p, const QString &drucker,
                const FirmaRecordType &firma)
{
    // page set-up
    p.setDevice(drucker);
    p.setDeviceSetting(4);
    RichteVorlagenSeiteEin(p, s);
    p.startDoc();

    // letterhead and logo
    if (ja(s, "kopfzeile_visible")) {
        p.setCurrentX(cm(s, "kopfzeile_left"));
        p.setCurrentY(cm(s, "kopfzeile_top"));
        p.setFont(font(s, "kopfzeile_font1"));
        p.text(firma.Kopf1 + CrLf);
        p.setFont(font(s, "kopfzeile_font"));
        for (const QString *zeile : {&firma.Kopf2, &firma.Kopf3, &firma.Kopf4, &firma.Kopf5}) {
            p.setCurrentX(cm(s, "kopfzeile_left"));
            p.text(*zeile + CrLf);
        }
    }
    const QVariant logo = wert(s, "kopfzeile_logo");
    if (logo.typeId() == QMetaType::QImage && !logo.value<QImage>().isNull())
        p.drawPicture(logo.value<QImage>(), cm(s, "kopfzeile_logo_left"), cm(s, "kopfzeile_logo_top"));

    // sender line
    if (ja(s, "absenderzeile_visible")) {
        p.setCurrentX(cm(s, "absenderzeile_left"));
        p.setCurrentY(cm(s, "absenderzeile_top"));
        p.setFont(font(s, "absenderzeile_font"));
        p.setFontUnderline(VorlageJa(wert(s, "absenderzeile_underline")));
        p.text(wert(s, "absenderzeile_text").toString());
    }
}

// The address window: its lines, the first at the window's position and
// each further one back at its left edge, an optional blank line, then the
// bold postcode-and-town line and, where given, the country below it.
void adressFenster(const PropertyList &s, vtr::print::PrintSurface &p, const QStringList &zeilen,
                   const QString &plzOrt, const QString &land = QString())
{
    if (!ja(s, "adressfenster_visible"))
        return;
    p.setCurrentX(cm(s, "adressfenster_left"));
    p.setCurrentY(cm(s, "adressfenster_top"));
    p.setFont(font(s, "adressfenster_font"));
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        if (i > 0)
            p.setCurrentX(cm(s, "adressfenster_left"));
        p.text(zeilen[i] + CrLf);
    }
    if (ja(s, "adressfenster_leerzeile"))
        p.text(CrLf);
    p.setCurrentX(cm(s, "adressfenster_left"));
    p.setFontBold(true);
    if (land.isEmpty()) {
        p.text(plzOrt);
    } else {
        p.text(plzOrt + CrLf);
        p.text(land);
    }
    p.setFontBold(false);
}

void infoZeile(vtr::print::PrintSurface &p, const QString &format, const QString &body)
{
    p.startTable();
    p.setTableBorder(0);
    p.addTable(format, QString(), body);
    p.endTable();
}

void tabelle(vtr::print::PrintSurface &p, const QString &format, const QString &body)
{
    p.startTable();
    p.setTableBorder(7);
    p.addTable(format, QString(), body);
    p.endTable();
}

// The closing text in its font and alignment with the amount of its
// "[SUMME]"; the alignment is left again afterwards, and the document ends.
void schlusstext(const PropertyList &s, vtr::print::PrintSurface &p, const QDate &heute, vtr::Currency summe,
                 const QString &waehrungsSymbol)
{
    p.setFont(font(s, "schlusstext_font"));
    const int align = VorlageAusrichtung(wert(s, "schlusstext_align"));
    p.setTextAlign(align < 0 ? 0 : align);
    p.text(ReplacePlaceholders(wert(s, "schlusstext_text").toString(), heute, summe, waehrungsSymbol));
    p.setTextAlign(0);
    p.endDoc();
}

// The form's title at its place, then the top and font of the item table,
// which starts with its column titles.
void formularTitelUndTabelle(const PropertyList &s, vtr::print::PrintSurface &p)
{
    p.setCurrentX(cm(s, "formulartitel_left"));
    p.setCurrentY(cm(s, "formulartitel_top"));
    p.setFont(font(s, "formulartitel_font"));
    p.text(wert(s, "formulartitel_text").toString());
    p.setCurrentY(cm(s, "tabelle_top"));
    p.setFont(font(s, "tabelle_font"));
}

QString infoFormat(const PropertyList &s)
{
    return QStringLiteral("<25mm|>") + VorlageBreiteText(VorlageZahl(wert(s, "infofeld_width")) * 10)
        + QStringLiteral("mm");
}

QString mm(int v) { return QString::number(v) + QStringLiteral("mm"); }

} // namespace

void ZeichneFormularVorschau(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d)
{
    using vorschau::betrag;
    using vorschau::breite;
    using vorschau::summe;

    seitenKopf(s, p, d.Drucker, d.FirmaRecord);
    adressFenster(s, p,
                  {QStringLiteral("Firma"), QStringLiteral("Muster & Partner GmbH"), QStringLiteral("Herrn Mustermann"),
                   QStringLiteral("Beispielweg 12")},
                  QStringLiteral("12345 Musterstadt"), QStringLiteral("Deutschland"));

    // info field
    p.setCurrentY(cm(s, "infofeld_top"));
    p.setFont(font(s, "infofeld_font"));
    p.setTextAlign(2);
    const QString format = infoFormat(s);
    auto infoZeile = [&](const QString &body) { ::infoZeile(p, format, body); };
    if (ja(s, "infofeld_auftragnr_visible"))
        infoZeile(wert(s, "formulartitel_text").toString() + QStringLiteral(" Nr:|12345"));
    if (ja(s, "infofeld_kundennr_visible"))
        infoZeile(QStringLiteral("Kunden Nr:|12345"));
    if (ja(s, "infofeld_kundenrabatt_visible"))
        infoZeile(QStringLiteral("Kd Rabatt:|10,0 %"));
    if (ja(s, "infofeld_bearbeiter_visible"))
        infoZeile(QStringLiteral("Bearbeiter:|Benutzername"));
    if (ja(s, "infofeld_datum_visible"))
        infoZeile(QStringLiteral("Datum:|") + d.Heute.toString(QStringLiteral("dd.MM.yyyy")));
    if (ja(s, "infofeld_ust_visible"))
        infoZeile(wert(s, "infofeld_ust_text").toString() + QStringLiteral("|") + d.FirmaRecord.USt);
    p.setTextAlign(0);

    formularTitelUndTabelle(s, p);

    // column titles
    const int B = s.contains(QStringLiteral("tabelle_bestellnummer_width")) ? breite(s, "tabelle_bestellnummer_width") : 0;
    const int A = breite(s, "tabelle_anzahl_width");
    const int E = breite(s, "tabelle_einheit_width");
    const int N = breite(s, "tabelle_artikelname_width");
    const int P = breite(s, "tabelle_epreis_width");
    const int S = breite(s, "tabelle_steuer_width");
    const int G = breite(s, "tabelle_gpreis_width");
    const QString F7 = QStringLiteral("<") + mm(B) + QStringLiteral("|<") + mm(A) + QStringLiteral("|<") + mm(E)
        + QStringLiteral("|<") + mm(N) + QStringLiteral("|>") + mm(P) + QStringLiteral("|>") + mm(S)
        + QStringLiteral("|>") + mm(G);
    const QString F2 = QStringLiteral("<") + mm(summe({B, A, N, E, P, S})) + QStringLiteral("|>") + mm(G);
    const QString F3 = QStringLiteral("<") + mm(summe({B, A, N, E})) + QStringLiteral("|>") + mm(summe({P, S}))
        + QStringLiteral("|>") + mm(G);
    auto tabelle = [&](const QString &format, const QString &body) { ::tabelle(p, format, body); };
    p.setFontBold(true);
    tabelle(F7, QStringLiteral("BestellNr|Anz|Einheit|Artikelname") + CrLf + QStringLiteral(" |Einzelpreis|")
                    + d.SteuerText + QStringLiteral("|Gesamtpreis"));
    p.setFontBold(false);

    // sample position
    const double preis = d.PrintBruttoToFormular ? 99.90 : 86.12;
    const QString name = QStringLiteral("Musterartikel");
    const QString lang = ja(s, "tabelle_printlangtext") ? CrLf + QStringLiteral("Langtext zum Musterartikel") : QString();
    tabelle(F7, QStringLiteral("1040|1|1 Stück|") + name + lang + QStringLiteral("|") + betrag(preis)
                    + QStringLiteral("|16,0 %|") + betrag(preis));

    // totals and tax
    tabelle(F2, QStringLiteral(" ") + CrLf
                    + (d.PrintBruttoToFormular ? QStringLiteral("Zwischensumme Brutto| ") : QStringLiteral("Zwischensumme Netto| "))
                    + CrLf + betrag(preis));
    tabelle(F2, QStringLiteral("Gesamt Netto|") + betrag(86.12));
    tabelle(F3, QStringLiteral(" ") + CrLf + QStringLiteral("zzgl. 16,0 % ") + d.SteuerText + QStringLiteral(" auf| ")
                    + CrLf + betrag(86.12) + QStringLiteral("|") + CrLf + QStringLiteral("13,78 €"));
    p.setFontBold(true);
    tabelle(F2, QStringLiteral(" ") + CrLf + QStringLiteral("Gesamtbetrag| ") + CrLf + betrag(99.90));
    p.setFontBold(false);

    // closing text
    p.text(QStringLiteral(" ") + CrLf + CrLf);
    schlusstext(s, p, d.Heute, vtr::Currency::fromDouble(99.90), d.WaehrungsSymbol);
}

void ZeichneWarenankaufVorschau(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d)
{
    WarenankaufFormularDaten f;
    f.Drucker = d.Drucker;
    f.FirmaRecord = d.FirmaRecord;
    f.WaehrungsSymbol = d.WaehrungsSymbol;
    f.Heute = d.Heute;
    f.Anrede = QStringLiteral("Firma");
    f.Name_1 = QStringLiteral("Muster & Partner GmbH");
    f.Name_2 = QStringLiteral("Herrn Mustermann");
    f.Strasse = QStringLiteral("Beispielweg 12");
    f.PLZ = QStringLiteral("12345");
    f.Ort = QStringLiteral("Musterstadt");
    f.LieferantNr = QStringLiteral("12345");
    f.Bearbeiter = QStringLiteral("Benutzername");
    const vtr::Currency betrag = vtr::Currency::fromDouble(50);
    f.Zeilen.push_back({QStringLiteral("1"), QStringLiteral("1 Stück"),
                        QStringLiteral("PS 2 Spielekonsole") + CrLf + QStringLiteral("SN Nummer: 1232456643"), betrag,
                        betrag});
    f.SchlussBetrag = vtr::Currency::fromDouble(99.90);
    ZeichneWarenankaufFormular(s, p, f);
}

QString WarenankaufBetrag(vtr::Currency betrag, const QString &waehrungsSymbol)
{
    return vtr::text::vbFormat(betrag, QStringLiteral("###0.00")) + QLatin1Char(' ') + waehrungsSymbol;
}

void ZeichneWarenankaufFormular(const PropertyList &s, vtr::print::PrintSurface &p, const WarenankaufFormularDaten &d)
{
    using vorschau::breite;
    using vorschau::summe;

    seitenKopf(s, p, d.Drucker, d.FirmaRecord);

    // address window: no line for an empty second name
    QStringList adresse{d.Anrede, d.Name_1};
    if (!d.Name_2.trimmed().isEmpty())
        adresse << d.Name_2;
    adresse << d.Strasse;
    adressFenster(s, p, adresse, d.PLZ + QLatin1Char(' ') + d.Ort);

    // info field: the seller, not a customer
    p.setCurrentY(cm(s, "infofeld_top"));
    p.setFont(font(s, "infofeld_font"));
    p.setTextAlign(2);
    const QString format = infoFormat(s);
    if (ja(s, "infofeld_kundennr_visible"))
        infoZeile(p, format, QStringLiteral("Lieferant Nr:|") + d.LieferantNr);
    if (ja(s, "infofeld_bearbeiter_visible"))
        infoZeile(p, format, QStringLiteral("Bearbeiter:|") + d.Bearbeiter);
    if (ja(s, "infofeld_datum_visible"))
        infoZeile(p, format, QStringLiteral("Datum:|") + d.Heute.toString(QStringLiteral("dd.MM.yyyy")));
    if (ja(s, "infofeld_ust_visible"))
        infoZeile(p, format, wert(s, "infofeld_ust_text").toString() + QStringLiteral("|") + d.FirmaRecord.USt);
    p.setTextAlign(0);

    formularTitelUndTabelle(s, p);

    const int Anz = breite(s, "tabelle_anzahl_width");
    const int Einheit = breite(s, "tabelle_einheit_width");
    const int E = breite(s, "tabelle_epreis_width");
    const int G = breite(s, "tabelle_gpreis_width");
    const int Name = breite(s, "tabelle_artikelname_width");
    const QString spalten = QStringLiteral("<") + mm(Anz) + QStringLiteral("|<") + mm(Einheit) + QStringLiteral("|<")
        + mm(Name) + QStringLiteral("|>") + mm(E) + QStringLiteral("|>") + mm(G);
    p.setFontBold(true);
    tabelle(p, spalten, QStringLiteral("Anz|Einheit|Artikelname") + CrLf + QStringLiteral(" |Einzelpreis|Gesamtpreis"));
    p.setFontBold(false);
    vtr::Currency gesamt;
    for (const WarenankaufFormularZeile &z : d.Zeilen) {
        tabelle(p, spalten, z.Anzahl + QLatin1Char('|') + z.MengeEinheit + QLatin1Char('|') + z.Name
                                + QLatin1Char('|') + WarenankaufBetrag(z.EinzelPreis, d.WaehrungsSymbol)
                                + QLatin1Char('|') + WarenankaufBetrag(z.Gesamt, d.WaehrungsSymbol));
        gesamt = gesamt + z.Gesamt;
    }
    p.setFontBold(true);
    tabelle(p, QStringLiteral("<") + mm(summe({Anz, Name, Einheit, E})) + QStringLiteral("|>") + mm(G),
            QStringLiteral(" ") + CrLf + QStringLiteral("Gesamtbetrag des Ankaufs| ") + CrLf
                + WarenankaufBetrag(gesamt, d.WaehrungsSymbol));
    p.setFontBold(false);

    p.text(QStringLiteral(" ") + CrLf + CrLf);
    schlusstext(s, p, d.Heute, d.SchlussBetrag.value_or(gesamt), d.WaehrungsSymbol);
}

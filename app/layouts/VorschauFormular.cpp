// The sample page of the A4 layouts, built block by block as the A4 document
// printer builds an invoice, with fixed sample contents.
#include "app/core/Helpers.h"
#include "app/layouts/DruckSteuerung.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/VorlagenDruck.h"
#include "app/layouts/Vorschau.h"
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

// Page set-up, letterhead, logo, sender line and address window, as the A4
// documents and the goods-purchase form share them; `land` adds the
// country line below the postcode and town.
void seitenKopf(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d, bool land)
{
    // page set-up
    p.setDevice(d.Drucker);
    p.setDeviceSetting(4);
    RichteVorlagenSeiteEin(p, s);
    p.startDoc();

    // letterhead and logo
    if (ja(s, "kopfzeile_visible")) {
        p.setCurrentX(cm(s, "kopfzeile_left"));
        p.setCurrentY(cm(s, "kopfzeile_top"));
        p.setFont(font(s, "kopfzeile_font1"));
        p.text(d.FirmaRecord.Kopf1 + CrLf);
        p.setFont(font(s, "kopfzeile_font"));
        for (const QString *zeile : {&d.FirmaRecord.Kopf2, &d.FirmaRecord.Kopf3, &d.FirmaRecord.Kopf4,
                                     &d.FirmaRecord.Kopf5}) {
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

    // address window
    if (ja(s, "adressfenster_visible")) {
        p.setCurrentX(cm(s, "adressfenster_left"));
        p.setCurrentY(cm(s, "adressfenster_top"));
        p.setFont(font(s, "adressfenster_font"));
        p.text(QStringLiteral("Firma") + CrLf);
        for (const char *zeile : {"Muster & Partner GmbH", "Herrn Mustermann", "Beispielweg 12"}) {
            p.setCurrentX(cm(s, "adressfenster_left"));
            p.text(QString::fromUtf8(zeile) + CrLf);
        }
        if (ja(s, "adressfenster_leerzeile"))
            p.text(CrLf);
        p.setFontBold(true);
        p.setCurrentX(cm(s, "adressfenster_left"));
        if (land) {
            p.text(QStringLiteral("12345 Musterstadt") + CrLf);
            p.text(QStringLiteral("Deutschland"));
        } else {
            p.text(QStringLiteral("12345 Musterstadt"));
        }
        p.setFontBold(false);
    }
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

// The closing text in its font and alignment with the sample amount; the
// alignment is left again afterwards, and the document ends.
void schlusstext(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d)
{
    p.setFont(font(s, "schlusstext_font"));
    const int align = VorlageAusrichtung(wert(s, "schlusstext_align"));
    p.setTextAlign(align < 0 ? 0 : align);
    p.text(ReplacePlaceholders(wert(s, "schlusstext_text").toString(), d.Heute, vtr::Currency::fromDouble(99.90),
                               d.WaehrungsSymbol));
    p.setTextAlign(0);
    p.endDoc();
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

    seitenKopf(s, p, d, true);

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

    // title
    p.setCurrentX(cm(s, "formulartitel_left"));
    p.setCurrentY(cm(s, "formulartitel_top"));
    p.setFont(font(s, "formulartitel_font"));
    p.text(wert(s, "formulartitel_text").toString());

    // column titles
    p.setCurrentY(cm(s, "tabelle_top"));
    p.setFont(font(s, "tabelle_font"));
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
    schlusstext(s, p, d);
}

void ZeichneWarenankaufVorschau(const PropertyList &s, vtr::print::PrintSurface &p, const VorschauDaten &d)
{
    using vorschau::betrag;
    using vorschau::breite;
    using vorschau::summe;

    seitenKopf(s, p, d, false);

    // info field: the seller, not a customer
    p.setCurrentY(cm(s, "infofeld_top"));
    p.setFont(font(s, "infofeld_font"));
    p.setTextAlign(2);
    const QString format = infoFormat(s);
    if (ja(s, "infofeld_kundennr_visible"))
        infoZeile(p, format, QStringLiteral("Lieferant Nr:|12345"));
    if (ja(s, "infofeld_bearbeiter_visible"))
        infoZeile(p, format, QStringLiteral("Bearbeiter:|Benutzername"));
    if (ja(s, "infofeld_datum_visible"))
        infoZeile(p, format, QStringLiteral("Datum:|") + d.Heute.toString(QStringLiteral("dd.MM.yyyy")));
    if (ja(s, "infofeld_ust_visible"))
        infoZeile(p, format, wert(s, "infofeld_ust_text").toString() + QStringLiteral("|") + d.FirmaRecord.USt);
    p.setTextAlign(0);

    p.setCurrentX(cm(s, "formulartitel_left"));
    p.setCurrentY(cm(s, "formulartitel_top"));
    p.setFont(font(s, "formulartitel_font"));
    p.text(wert(s, "formulartitel_text").toString());

    p.setCurrentY(cm(s, "tabelle_top"));
    p.setFont(font(s, "tabelle_font"));
    const int Anz = breite(s, "tabelle_anzahl_width");
    const int Einheit = breite(s, "tabelle_einheit_width");
    const int E = breite(s, "tabelle_epreis_width");
    const int G = breite(s, "tabelle_gpreis_width");
    const int Name = breite(s, "tabelle_artikelname_width");
    const QString spalten = QStringLiteral("<") + mm(Anz) + QStringLiteral("|<") + mm(Einheit) + QStringLiteral("|<")
        + mm(Name) + QStringLiteral("|>") + mm(E) + QStringLiteral("|>") + mm(G);
    const QString betragText = betrag(50);
    p.setFontBold(true);
    tabelle(p, spalten, QStringLiteral("Anz|Einheit|Artikelname") + CrLf + QStringLiteral(" |Einzelpreis|Gesamtpreis"));
    p.setFontBold(false);
    tabelle(p, spalten, QStringLiteral("1|1 Stück|PS 2 Spielekonsole") + CrLf + QStringLiteral("SN Nummer: 1232456643|")
                            + betragText + QStringLiteral("|") + betragText);
    p.setFontBold(true);
    tabelle(p, QStringLiteral("<") + mm(summe({Anz, Name, Einheit, E})) + QStringLiteral("|>") + mm(G),
            QStringLiteral(" ") + CrLf + QStringLiteral("Gesamtbetrag des Ankaufs| ") + CrLf + betragText);
    p.setFontBold(false);

    p.text(QStringLiteral(" ") + CrLf + CrLf);
    schlusstext(s, p, d);
}

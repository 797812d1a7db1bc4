// Item sets of new layouts: the default A4 set and the shipped files.
#include "app/layouts/Vorlagen.h"

#include "platform/base/AppError.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

using vtr::AppError;
using vtr::proplist::Item;
using vtr::proplist::ItemType;
using vtr::proplist::PropertyList;
using vtr::proplist::Value;

namespace {

const QString Cm = QStringLiteral("0.0 cm");
const QString CrLf = QStringLiteral("\r\n");

QFont schrift(const QString &name, double size, bool bold = false, bool underline = false)
{
    QFont f(name);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}
Value arial(double size, bool bold = false, bool underline = false)
{
    return schrift(QStringLiteral("Arial"), size, bold, underline);
}
Value zahl(double v) { return v; }
Value ja(bool v) { return v; }
Value wahl(int v) { return v; }
Value text(const QString &v) { return v; }

void ausrichtungen(Item &i)
{
    i.addChoice(QStringLiteral("Links"), 1);
    i.addChoice(QStringLiteral("Zentriert"), 2);
    i.addChoice(QStringLiteral("Rechts"), 3);
}

// Adds a value item; `def` is the item's default when it differs from the value.
Item &wert(PropertyList &s, const char *key, const char *caption, ItemType type, const Value &value,
           const char *description, const QString &format = {})
{
    Item &i = s.add(QString::fromUtf8(key), QString::fromUtf8(caption), type, value,
                    QString::fromUtf8(description));
    i.setFormat(format);
    return i;
}

Item &gruppe(PropertyList &s, const char *key, const char *caption)
{
    Item &i = s.add(QString::fromUtf8(key), QString::fromUtf8(caption), ItemType::GroupHeader, Value());
    i.setVisible(false);
    return i;
}

QString schlusstextRechnung()
{
    return QStringLiteral("Zahlbar innerhalt 10 Tagen ohne Abzug. Bitte zahlen Sie den Betrag in Höhe von [SUMME] "
                          "bis zum DateAdd[10] auf folgendes Konto:");
}

QString schlusstextRechnungVoll()
{
    const QStringList konto{
        QStringLiteral("Bank:\t\tIhr Bankname"),
        QStringLiteral("Inhaber:\tIhr Name"),
        QStringLiteral("BLZ:\t\tBankleitzahl"),
        QStringLiteral("Konto:\t\tKontonummer"),
        QStringLiteral("IBAN\t\tInternationale Bankverbindung"),
        QStringLiteral("BIC\t\tInternationale Bankverbindung"),
    };
    return schlusstextRechnung() + CrLf + CrLf + konto.join(CrLf) + CrLf + CrLf
        + QStringLiteral("Vielen Dank für Ihren Auftrag!");
}

// Keys of the receipt-style kinds and the closing layout that the A4 set lacks.
void zusatzSchluessel(PropertyList &s)
{
    wert(s, "page_useprinterfont", "Druckerschrift verwenden", ItemType::YesNo, ja(false),
         "Bestimmt, ob statt der Schriftart die eingebaute Schrift des Druckers (Name und Größe) verwendet wird.");
    wert(s, "page_font", "Schriftart", ItemType::Font, arial(9), "Schriftart des Belegs.");
    wert(s, "page_fontname", "Druckerschrift", ItemType::Text, text(QStringLiteral("Arial")),
         "Name der Druckerschrift. Es werden die Schriften des gewählten Druckers angeboten.");
    wert(s, "page_fontsize", "Schriftgröße", ItemType::Number, zahl(9), "Größe der Druckerschrift in Punkt.",
         QStringLiteral("0.0 pt"));
    ausrichtungen(wert(s, "page_align", "Ausrichtung", ItemType::Choice, wahl(1),
                       "Ausrichtung der Textzeilen und Tabellen."));
    ausrichtungen(wert(s, "kopfzeile_align", "Ausrichtung", ItemType::Choice, wahl(2),
                       "Ausrichtung der Kopfzeilen."));
    ausrichtungen(wert(s, "infofeld_align", "Ausrichtung", ItemType::Choice, wahl(1),
                       "Ausrichtung des Infofeldes und der folgenden Zeilen."));
    wert(s, "formulartitel_fontsize", "Schriftgröße Titel", ItemType::Number, zahl(16),
         "Schriftgröße des Titels in Punkt.", QStringLiteral("0.0 pt"));
    wert(s, "gutschein_fontsize", "Schriftgröße Betrag", ItemType::Number, zahl(12),
         "Schriftgröße der Betragszeilen in Punkt.", QStringLiteral("0.0 pt"));
    wert(s, "table_warengruppe_visible", "Warengruppen drucken", ItemType::YesNo, ja(true),
         "Bestimmt, ob die Tabelle der Warengruppen gedruckt wird.");
    wert(s, "table_warengruppe_name", "Breite Warengruppe", ItemType::Number, zahl(6),
         "Breite der Spalte Warengruppe", Cm);
    wert(s, "table_warengruppe_summe", "Breite Summe", ItemType::Number, zahl(3),
         "Breite der Spalte Summe", Cm);
    wert(s, "table_steuer", "Breite Steuersatz", ItemType::Number, zahl(2.5), "Breite der Spalte Steuersatz", Cm);
    wert(s, "table_netto", "Breite Netto", ItemType::Number, zahl(3), "Breite der Spalte Netto", Cm);
    wert(s, "table_ust", "Breite USt.", ItemType::Number, zahl(3), "Breite der Spalte Steuerbetrag", Cm);
    wert(s, "table_brutto", "Breite Brutto", ItemType::Number, zahl(3), "Breite der Spalte Brutto", Cm);
}

// Group header of a key's family; empty for the families without one.
QString gruppeVon(const QString &key)
{
    static const QHash<QString, QString> gruppen{
        {QStringLiteral("page"), QStringLiteral("pagelayout")},
        {QStringLiteral("kopfzeile"), QStringLiteral("formularkopf")},
        {QStringLiteral("absenderzeile"), QStringLiteral("absenderzeile")},
        {QStringLiteral("adressfenster"), QStringLiteral("adressfenster")},
        {QStringLiteral("infofeld"), QStringLiteral("infofeld")},
        {QStringLiteral("formulartitel"), QStringLiteral("formulartitel")},
        {QStringLiteral("tabelle"), QStringLiteral("tabelle")},
        {QStringLiteral("schlusstext"), QStringLiteral("schlusstext")},
    };
    return gruppen.value(key.section(QLatin1Char('_'), 0, 0));
}

const QStringList &kassenbonSchluessel()
{
    static const QStringList keys = QStringLiteral(
        "page_size page_width page_height page_margintop page_marginbottom page_marginleft page_marginright "
        "page_useprinterfont page_font page_fontname page_fontsize kopfzeile_visible kopfzeile_top "
        "kopfzeile_align kopfzeile_logo kopfzeile_logo_top kopfzeile_logo_left infofeld_top infofeld_width "
        "infofeld_align infofeld_auftragnr_visible infofeld_kundennr_visible infofeld_kundenrabatt_visible "
        "infofeld_bearbeiter_visible infofeld_datum_visible infofeld_ust_visible infofeld_ust_text "
        "formulartitel_text tabelle_top tabelle_anzahl_width tabelle_artikelname_width tabelle_steuer_width "
        "tabelle_gpreis_width tabelle_printlangtext schlusstext_align schlusstext_text")
                                        .split(QLatin1Char(' '));
    return keys;
}

// Builds a layout of `keys` in that order from the items of `quelle`, with a
// group header before the first key of each family that has one.
void ausSchluesseln(PropertyList &ziel, const PropertyList &quelle, const QStringList &keys)
{
    ziel.reset();
    for (const QString &key : keys) {
        const QString g = gruppeVon(key);
        if (!g.isEmpty() && !ziel.contains(g)) {
            const Item &src = quelle.item(g);
            gruppe(ziel, g.toUtf8().constData(), src.caption().toUtf8().constData());
        }
        const Item &src = quelle.item(key);
        Item &i = ziel.add(key, src.caption(), src.type(), src.value(), src.description());
        i.setDefaultValue(src.defaultValue());
        i.setFormat(src.format());
        for (const auto &c : src.choices())
            i.addChoice(c.name, c.value);
    }
}

// Sets a value and the item's default together.
void setze(PropertyList &s, const char *key, const Value &v)
{
    Item &i = s.item(QString::fromUtf8(key));
    i.setValue(v);
    i.setDefaultValue(v);
}

// The visible flags the layout editor keeps for the current values.
void sichtbarkeit(PropertyList &s)
{
    const bool benutzer = s.contains(QStringLiteral("page_size"))
        && VorlageZahl(s.value(QStringLiteral("page_size"))) == 3;
    for (const char *k : {"page_width", "page_height"})
        if (s.contains(QLatin1String(k)))
            s.item(QLatin1String(k)).setVisible(benutzer);
    if (s.contains(QStringLiteral("page_useprinterfont"))) {
        const bool drucker = VorlageJa(s.value(QStringLiteral("page_useprinterfont")));
        s.item(QStringLiteral("page_font")).setVisible(!drucker);
        s.item(QStringLiteral("page_fontname")).setVisible(drucker);
        s.item(QStringLiteral("page_fontsize")).setVisible(drucker);
    }
}

// The title and closing text of a shipped A4 layout that is no invoice; the
// defaults stay the invoice's.
void titelUndSchlusstext(PropertyList &s, const QString &titel, const QString &schlusstext)
{
    s.item(QStringLiteral("formulartitel_text")).setValue(text(titel));
    s.item(QStringLiteral("schlusstext_text")).setValue(text(schlusstext));
}

void belegPapier(PropertyList &s)
{
    setze(s, "page_size", wahl(3));
    setze(s, "page_width", zahl(9));
    setze(s, "page_height", zahl(30));
    setze(s, "page_margintop", zahl(0.2));
    setze(s, "page_marginbottom", zahl(0.2));
    setze(s, "page_marginleft", zahl(0.2));
    setze(s, "page_marginright", zahl(0.2));
    setze(s, "kopfzeile_top", zahl(0.5));
    setze(s, "kopfzeile_logo", Value());
    setze(s, "kopfzeile_logo_top", zahl(0.2));
    setze(s, "kopfzeile_logo_left", zahl(1));
    setze(s, "infofeld_width", zahl(3.5));
}

void kassenbon(PropertyList &s, const PropertyList &alle)
{
    ausSchluesseln(s, alle, kassenbonSchluessel());
    belegPapier(s);
    setze(s, "infofeld_top", zahl(3));
    setze(s, "formulartitel_text", text(QStringLiteral("Bon")));
    setze(s, "tabelle_top", zahl(6));
    setze(s, "tabelle_anzahl_width", zahl(0.8));
    setze(s, "tabelle_artikelname_width", zahl(3.2));
    setze(s, "tabelle_steuer_width", zahl(1.2));
    setze(s, "tabelle_gpreis_width", zahl(1.8));
    setze(s, "schlusstext_align", wahl(2));
    setze(s, "schlusstext_text", text(QStringLiteral("Vielen Dank für Ihren Einkauf!")));
}

void gutschein(PropertyList &s, const PropertyList &alle)
{
    ausSchluesseln(s, alle, VorlagenSchluessel(VorlageGutschein));
    belegPapier(s);
    setze(s, "infofeld_top", zahl(3));
    setze(s, "formulartitel_text", text(QStringLiteral("Gutschein")));
    setze(s, "schlusstext_align", wahl(2));
    setze(s, "schlusstext_text", text(QStringLiteral("Bitte bewahren Sie diesen Gutschein sorgfältig auf.")));
}

void kassenabschluss(PropertyList &s, const PropertyList &alle)
{
    ausSchluesseln(s, alle, VorlagenSchluessel(VorlageKassenabschluss));
    setze(s, "page_margintop", zahl(1.5));
    setze(s, "page_marginbottom", zahl(1.5));
    setze(s, "page_marginleft", zahl(2));
    setze(s, "page_marginright", zahl(1.5));
    setze(s, "page_font", arial(10));
    setze(s, "page_fontsize", zahl(10));
}

} // namespace

QImage BeispielLogo()
{
    QImage rgb(200, 164, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        // Drawn without smoothing, so the few colours fit the 8-bit palette exactly.
        QPainter p(&rgb);
        p.setPen(QPen(QColor(30, 60, 120), 4));
        p.setBrush(QColor(225, 232, 245));
        p.drawRoundedRect(QRectF(6, 6, 188, 152), 18, 18);
        QPainterPath dach;
        dach.moveTo(40, 86);
        dach.lineTo(100, 30);
        dach.lineTo(160, 86);
        p.setBrush(QColor(200, 60, 40));
        p.setPen(Qt::NoPen);
        p.drawPath(dach);
        p.setBrush(QColor(30, 60, 120));
        p.drawRect(QRectF(56, 86, 88, 40));
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(24);
        f.setBold(true);
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        p.drawText(QRectF(56, 86, 88, 40), Qt::AlignCenter, QStringLiteral("LOGO"));
        p.setPen(QColor(30, 60, 120));
        f.setPixelSize(14);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRectF(6, 128, 188, 26), Qt::AlignCenter, QStringLiteral("Musterfirma"));
    }
    QImage logo = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    logo.setDotsPerMeterX(3780);
    logo.setDotsPerMeterY(3780);
    return logo;
}

void DefaultA4Vorlage(PropertyList &s)
{
    using T = ItemType;
    s.reset();
    gruppe(s, "pagelayout", "Seiteneinstellung");
    Item &size = wert(s, "page_size", "Seitenformat", T::Choice, wahl(1),
                      "Legt das Format für die Seite fest. Sie können aus verschiedenen Formaten wählen.");
    size.addChoice(QStringLiteral("A4"), 1);
    size.addChoice(QStringLiteral("A5"), 2);
    size.addChoice(QStringLiteral("Benutzerdefiniert"), 3);
    wert(s, "page_width", "Breite", T::Number, zahl(21), "Angabe für die Breite der Seite in cm.", Cm).setVisible(false);
    wert(s, "page_height", "Höhe", T::Number, zahl(29.7), "Angebe für die Höhe der Seite in cm.", Cm).setVisible(false);
    wert(s, "page_margintop", "Oberer Rand", T::Number, zahl(1), "Legt den oberen Rand in cm fest.", Cm);
    wert(s, "page_marginbottom", "Unterer Rand", T::Number, zahl(1), "Legt den unteren Rand in cm fest.", Cm);
    wert(s, "page_marginleft", "Linker Rand", T::Number, zahl(2), "Legt den linken Rand in cm fest.", Cm);
    wert(s, "page_marginright", "Rechter Rand", T::Number, zahl(1.5), "Legt den rechten Rand in cm fest.", Cm);

    gruppe(s, "formularkopf", "Formularkopf");
    wert(s, "kopfzeile_visible", "Kopfzeilen anzeigen", T::YesNo, ja(true),
         "Bestimmt, ob Ihre Firmendaten als Kopf angezeigt werden. Diese werden aus der Konfiguration geladen.");
    wert(s, "kopfzeile_top", "von Oben", T::Number, zahl(1), "Obere Position für den Druckbeginn.", Cm);
    wert(s, "kopfzeile_left", "von Links", T::Text, text(QStringLiteral("2")), "Linke Position für den Druckbeginn.", Cm);
    wert(s, "kopfzeile_font1", "Schriftart Kopfzeile 1", T::Font, arial(12, true),
         "Schriftart für die erste Kopfzeile. Diese ist in der Regel der Firmenname.");
    wert(s, "kopfzeile_font", "Schriftart", T::Font, arial(9.75), "Schriftart für die Kopfzeilen.");
    wert(s, "kopfzeile_logo", "Logo", T::Picture, BeispielLogo(),
         "Fügen Sie bei Bedarf Ihr Logo ein. Achten Sie darauf, dass dies im richtigen Format vorliegt.")
        .setDefaultValue(Value());
    wert(s, "kopfzeile_logo_top", "Logo Position Oben", T::Number, zahl(0.5),
         "Obere Position des Druckbeginns für das Logo", Cm)
        .setDefaultValue(zahl(1));
    wert(s, "kopfzeile_logo_left", "Logo Position Links", T::Number, zahl(15),
         "Linke Position für den Druckbeginn für das Logo", Cm)
        .setDefaultValue(zahl(14));

    gruppe(s, "absenderzeile", "Absenderzeile");
    wert(s, "absenderzeile_text", "Text", T::Text,
         text(QStringLiteral("Musterfirma, Musterstrasse 1 - 12345 Musterhausen")),
         "Legen Sie hier die Absenderadresse fest.");
    wert(s, "absenderzeile_visible", "Anzeigen", T::YesNo, ja(true), "Bestimmt, ob die Absenderadresse angezeigt wird.");
    wert(s, "absenderzeile_font", "Schriftart", T::Font, arial(6, false, true), "Schriftart für die Absenderadresse.")
        .setDefaultValue(arial(6));
    wert(s, "absenderzeile_underline", "Unterstrichen", T::YesNo, ja(true),
         "Bestimmt, ob die Absenderadresse unterstrichen wird.");
    wert(s, "absenderzeile_top", "von Oben", T::Number, zahl(5), "Obere Druckposition", Cm);
    wert(s, "absenderzeile_left", "von Links", T::Number, zahl(2), "Linke Druckposition", Cm);

    gruppe(s, "adressfenster", "Adressfenster");
    wert(s, "adressfenster_visible", "Anzeigen", T::YesNo, ja(true), "Bestimmt, ob das Adressfenster angezeigt wird.");
    wert(s, "adressfenster_font", "Schriftart", T::Font, arial(11.25), "Schriftart für die Adresse.");
    wert(s, "adressfenster_leerzeile", "Leerzeile vor PLZ", T::YesNo, ja(true),
         "Bestimmt, ob vor der PLZ und Ort eine Leerzeile gedruckt wird.");
    wert(s, "adressfenster_top", "von Oben", T::Number, zahl(5.5), "Obere Druckposition", Cm);
    wert(s, "adressfenster_left", "von Links", T::Number, zahl(2), "Linke Druckposition.", Cm);

    gruppe(s, "infofeld", "Infofeld");
    wert(s, "infofeld_font", "Schriftart", T::Font, arial(9), "Schriftart für das Infofeld.");
    wert(s, "infofeld_top", "von Oben", T::Number, zahl(8.5), "Obere Druckposition.", Cm);
    wert(s, "infofeld_width", "Breite", T::Number, zahl(3), "Legt die Breite des Infofeldes fest.", Cm);
    wert(s, "infofeld_auftragnr_visible", "Anzeige Rechnung Nr", T::YesNo, ja(true),
         "Bestimmt, ob die Auftragsnummer angezeigt wird.");
    wert(s, "infofeld_kundennr_visible", "Anzeige Kunden Nr", T::YesNo, ja(true),
         "Bestimmt, ob die Kundennummer angezeigt wird.");
    wert(s, "infofeld_kundenrabatt_visible", "Anzeige Kunden Rabatt", T::YesNo, ja(false),
         "Bestimmt, ob der Kundenrabatt angezeigt wird.");
    wert(s, "infofeld_bearbeiter_visible", "Anzeige Bearbeiter", T::YesNo, ja(true),
         "Bestimmt, ob der Mitarbeiter angezeigt wird.");
    wert(s, "infofeld_datum_visible", "Anzeige Datum", T::YesNo, ja(true), "Bestimmt, ob das Datum angezeigt wird.");
    wert(s, "infofeld_ust_visible", "Anzeige UST-EG-ID", T::YesNo, ja(true),
         "Bestimmt, ob die USt. oder Steuernummer angezeigt wird.");
    wert(s, "infofeld_ust_text", "Text USt. / MwSt.", T::Text, text(QStringLiteral("USt-ID:")),
         "Legen Sie den Text für die Steuerart fest.");

    gruppe(s, "formulartitel", "Formulartitel");
    wert(s, "formulartitel_text", "Text", T::Text, text(QStringLiteral("Rechnung")), "Titeltext des Formulars.");
    wert(s, "formulartitel_font", "Schriftart", T::Font, arial(14.25, true), "Schriftart des Titels");
    wert(s, "formulartitel_top", "von Oben", T::Number, zahl(10.5), "Obere Druckposition.", Cm);
    wert(s, "formulartitel_left", "von Links", T::Number, zahl(2), "Linke Druckposition.", Cm);

    gruppe(s, "tabelle", "Tabelle");
    wert(s, "tabelle_font", "Schriftart", T::Font, arial(9), "Schriftart der Artikeltabelle.");
    wert(s, "tabelle_top", "von Oben", T::Number, zahl(12), "Obere Druckposition.", Cm);
    wert(s, "tabelle_bestellnummer_width", "Breite Bestell-Nr", T::Number, zahl(0), "Breite des Feldes Bestellnummer", Cm);
    wert(s, "tabelle_anzahl_width", "Breite Anzahl", T::Number, zahl(1), "Breite des Feldes Anzahl", Cm);
    wert(s, "tabelle_einheit_width", "Breite Einheit", T::Number, zahl(3), "Breite des Feldes Einheit", Cm);
    wert(s, "tabelle_artikelname_width", "Breite Artikelname", T::Number, zahl(6.1), "Breite des Feldes Artikelname", Cm);
    wert(s, "tabelle_epreis_width", "Breite E-Preis", T::Number, zahl(2.5), "Breite des Feldes Einzelpreis", Cm);
    wert(s, "tabelle_steuer_width", "Breite USt.", T::Number, zahl(2), "Breite des Feldes Steuer", Cm);
    wert(s, "tabelle_gpreis_width", "Breite G-Preis", T::Number, zahl(3), "Breite des Feldes Gesamtpreis", Cm);
    wert(s, "tabelle_printlangtext", "Artikel Langtext drucken", T::YesNo, ja(false),
         "Bestimmt, ob der Langtext des Artikels gedruckt werden soll,");

    gruppe(s, "schlusstext", "Schlußtexte");
    ausrichtungen(wert(s, "schlusstext_align", "Ausrichtung", T::Choice, wahl(1), "Ausrichtung des Schlußtextes."));
    wert(s, "schlusstext_font", "Schriftart", T::Font, arial(9.75), "Schriftart des Schlußtextes");
    wert(s, "schlusstext_text", "Text", T::Text, text(schlusstextRechnungVoll()),
         "Text unter den Auftrag erscheinen soll. Der Platzhalter [SUMME] wird durch den Endbetrag ersetzt und "
         "DateAdd[10] addiert den Wert in eckigen Klammern zum Datum dazu.")
        .setDefaultValue(text(schlusstextRechnung()));
}

QStringList VorlagenSchluessel(int art)
{
    PropertyList a4;
    DefaultA4Vorlage(a4);
    QStringList a4Werte;
    for (const Item *i : a4.items())
        if (i->type() != ItemType::GroupHeader)
            a4Werte << i->key();
    auto ohne = [](QStringList keys, std::initializer_list<const char *> weg) {
        for (const char *k : weg)
            keys.removeAll(QLatin1String(k));
        return keys;
    };
    switch (art) {
    case VorlageA4:
        return a4Werte;
    case VorlageKassenbon:
        return kassenbonSchluessel();
    case VorlageGutschein: {
        QStringList keys = ohne(kassenbonSchluessel(),
                                {"infofeld_kundennr_visible", "infofeld_kundenrabatt_visible", "tabelle_top",
                                 "tabelle_anzahl_width", "tabelle_artikelname_width", "tabelle_steuer_width",
                                 "tabelle_gpreis_width", "tabelle_printlangtext"});
        const int at = keys.indexOf(QStringLiteral("formulartitel_text")) + 1;
        keys.insert(at, QStringLiteral("formulartitel_fontsize"));
        keys.insert(at + 1, QStringLiteral("gutschein_fontsize"));
        return keys;
    }
    case VorlageKassenabschluss:
        return QStringLiteral("page_size page_width page_height page_margintop page_marginbottom page_marginleft "
                              "page_marginright page_useprinterfont page_font page_fontname page_fontsize "
                              "page_align table_warengruppe_visible table_warengruppe_name "
                              "table_warengruppe_summe table_steuer table_netto table_ust table_brutto")
            .split(QLatin1Char(' '));
    case VorlageWarenankauf:
        return ohne(a4Werte, {"infofeld_auftragnr_visible", "infofeld_kundenrabatt_visible",
                              "tabelle_bestellnummer_width", "tabelle_steuer_width", "tabelle_printlangtext"});
    default:
        return {};
    }
}

void StandardVorlage(const QString &datei, PropertyList &s)
{
    PropertyList alle;
    DefaultA4Vorlage(alle);
    zusatzSchluessel(alle);

    const int art = VorlagenArtVon(datei);
    switch (art) {
    case VorlageA4:
        DefaultA4Vorlage(s);
        if (datei == QLatin1String("Angebot.pld")) {
            titelUndSchlusstext(s, QStringLiteral("Angebot"),
                                QStringLiteral("Dieses Angebot ist gültig bis zum DateAdd[30].") + CrLf + CrLf
                                    + QStringLiteral("Wir freuen uns auf Ihren Auftrag!"));
        } else if (datei == QLatin1String("Lieferschein.pld")) {
            titelUndSchlusstext(s, QStringLiteral("Lieferschein"),
                                QStringLiteral("Ware vollständig und in einwandfreiem Zustand erhalten:") + CrLf
                                    + CrLf + CrLf + QStringLiteral("______________________________") + CrLf
                                    + QStringLiteral("Datum, Unterschrift"));
        } else if (datei == QLatin1String("Quittung.pld")) {
            titelUndSchlusstext(s, QStringLiteral("Quittung"),
                                QStringLiteral("Betrag von [SUMME] dankend erhalten.") + CrLf + CrLf
                                    + QStringLiteral("Vielen Dank für Ihren Einkauf!"));
        }
        break;
    case VorlageKassenbon:
        kassenbon(s, alle);
        break;
    case VorlageGutschein:
        gutschein(s, alle);
        break;
    case VorlageKassenabschluss:
        kassenabschluss(s, alle);
        break;
    case VorlageWarenankauf:
        ausSchluesseln(s, alle, VorlagenSchluessel(VorlageWarenankauf));
        setze(s, "formulartitel_text", text(QStringLiteral("Warenankauf")));
        setze(s, "schlusstext_text",
              text(QStringLiteral("Der Verkäufer versichert, dass die angekaufte Ware sein Eigentum und frei von "
                                  "Rechten Dritter ist. Den Betrag von [SUMME] hat er bar erhalten.")
                   + CrLf + CrLf + CrLf + QStringLiteral("______________________________") + CrLf
                   + QStringLiteral("Unterschrift Verkäufer")));
        break;
    default:
        throw AppError(vtr::err::InvalidProcedureCall, QStringLiteral("Druckvorlage"),
                       QStringLiteral("\"%1\" ist keine Druckvorlage des Systems.").arg(datei));
    }
    sichtbarkeit(s);
}

QStringList InstallVorlagen(const QString &dbPfad)
{
    QStringList geschrieben;
    for (const VorlagenDatei &v : VorlagenKatalog()) {
        const QString pfad = VorlagenPfad(dbPfad, v.Datei);
        if (QFileInfo::exists(pfad))
            continue;
        PropertyList s;
        StandardVorlage(v.Datei, s);
        if (!SaveVorlage(s, pfad))
            throw AppError(vtr::err::PermissionDenied, QStringLiteral("Druckvorlage"),
                           QStringLiteral("Die Druckvorlage \"%1\" kann nicht geschrieben werden.").arg(pfad));
        geschrieben << v.Datei;
    }
    return geschrieben;
}

QStringList VorlagenTrennlinieNach()
{
    return {QStringLiteral("page_height"), QStringLiteral("kopfzeile_visible"),
            QStringLiteral("absenderzeile_visible"), QStringLiteral("absenderzeile_underline")};
}

#include "app/closing/ReportVorlage.h"

#include "app/core/GlobalData.h"
#include "app/layouts/DruckSteuerung.h"
#include "app/layouts/Vorlagen.h"

#include <QVariant>

using vtr::print::PrintSurface;
using vtr::proplist::PropertyList;

namespace {
QVariant wert(const PropertyList &store, const char *key)
{
    return GetVorlageWert(store, QString::fromLatin1(key));
}

double zahl(const PropertyList &store, const char *key) { return VorlageZahl(wert(store, key)); }
} // namespace

QString AbschlussVorlagenName() { return QStringLiteral("Kassenabschluss.pld"); }

QString AbschlussVorlageFehltMeldung()
{
    return VorlageLadeFehler(VorlagenPfad(G().DBPfad, AbschlussVorlagenName()),
                             QStringLiteral("Der Kassenabschluss kann nicht gedruckt werden, da das System die "
                                            "Druckvorlage nicht finden oder öffnen konnte."));
}

QString AbschlussBelegVorlageFehltMeldung()
{
    return VorlageLadeFehler(VorlagenPfad(G().DBPfad, AbschlussVorlagenName()),
                             QStringLiteral("Der Kassenabschlussbeleg kann nicht gedruckt werden, da das System die "
                                            "Druckvorlage nicht finden oder öffnen konnte."));
}

bool LoadAbschlussLayout(PropertyList &mainProperty, const QString &dbPfad)
{
    return LoadVorlage(mainProperty, VorlagenPfad(dbPfad, AbschlussVorlagenName()));
}

bool AbschlussUsePrinterFont(const PropertyList &mainProperty)
{
    return VorlageJa(wert(mainProperty, "page_useprinterfont"));
}

SpaltenBreiten ReadSpaltenBreiten(const PropertyList &mainProperty)
{
    SpaltenBreiten b;
    b.WGN = VorlageBreiteMmGanz(wert(mainProperty, "table_warengruppe_name"));
    b.WGS = VorlageBreiteMmGanz(wert(mainProperty, "table_warengruppe_summe"));
    b.ST = VorlageBreiteMmGanz(wert(mainProperty, "table_steuer"));
    b.NE = VorlageBreiteMmGanz(wert(mainProperty, "table_netto"));
    b.UST = VorlageBreiteMmGanz(wert(mainProperty, "table_ust"));
    b.BR = VorlageBreiteMmGanz(wert(mainProperty, "table_brutto"));
    return b;
}

AbschlussVorlagenWerte ReadAbschlussVorlagenWerte(const PropertyList &mainProperty)
{
    AbschlussVorlagenWerte w;
    w.UsePrinterFont = AbschlussUsePrinterFont(mainProperty);
    w.Breiten = ReadSpaltenBreiten(mainProperty);
    return w;
}

void AbschlussSeiteStarten(PrintSurface &mainPrinter, const PropertyList &mainProperty, const QString &drucker)
{
    SetDrucker(mainPrinter, drucker);
    // Any value but 1, 2 or 3 sets no paper: the previous document's stays.
    const int papier = VorlagePapierCode(wert(mainProperty, "page_size"));
    if (papier != 0) {
        SetPapierFormat(mainPrinter, papier);
        if (papier == vtr::print::PaperUser) {
            SetPapierBreite(mainPrinter, zahl(mainProperty, "page_width") * CmFaktorPapier);
            SetPapierHoehe(mainPrinter, zahl(mainProperty, "page_height") * CmFaktorPapier);
        }
    }
    SetRandOben(mainPrinter, zahl(mainProperty, "page_margintop") * CmFaktor);
    SetRandUnten(mainPrinter, zahl(mainProperty, "page_marginbottom") * CmFaktor);
    SetRandLinks(mainPrinter, zahl(mainProperty, "page_marginleft") * CmFaktor);
    SetRandRechts(mainPrinter, zahl(mainProperty, "page_marginright") * CmFaktor);
    StartDokument(mainPrinter);
}

void ApplyAbschlussVorlage(PrintSurface &mainPrinter, const PropertyList &mainProperty, const QString &drucker,
                           bool usePrinterFont)
{
    AbschlussSeiteStarten(mainPrinter, mainProperty, drucker);
    if (usePrinterFont) {
        SetSchriftName(mainPrinter, wert(mainProperty, "page_fontname").toString());
        SetSchriftGroesse(mainPrinter, static_cast<float>(zahl(mainProperty, "page_fontsize")));
    } else {
        SetSchrift(mainPrinter, QVariant());
        SetSchrift(mainPrinter, wert(mainProperty, "page_font"));
    }
    WriteText(mainPrinter, QStringLiteral(" \r\n"));
    const int ausrichtung = VorlageAusrichtung(wert(mainProperty, "page_align"));
    if (ausrichtung >= 0)
        SetAusrichtung(mainPrinter, ausrichtung);
}

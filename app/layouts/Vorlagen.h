#pragma once
// The print layout catalogue: the eight layout files, their kinds and
// printers, the conversions every reader applies to the stored values, the
// item sets of a new layout, and loading and reading a layout by key.
//
// The data folder (`DBPfad`) is passed in by the caller; the global data
// block provides it once it exists.
#include "platform/proplist/PropertyList.h"

#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Layout kind, from the file name.
enum VorlagenArt : int {
    VorlageA4 = 0,             // invoice, offer, delivery note, cash receipt on A4
    VorlageKassenbon = 1,      // till receipt on the Windows receipt printer
    VorlageGutschein = 2,      // voucher
    VorlageKassenabschluss = 3, // till-closing, interim and settlement reports
    VorlageWarenankauf = 4,    // goods-purchase form
};

// One layout file of the catalogue.
struct VorlagenDatei {
    QString Datei;   // file name in the data folder
    int Art;         // VorlagenArt
    QString Drucker; // key of section [DRUCKER] naming its printer
};

// The eight layout files, in the order of the settings dialog's list.
const std::vector<VorlagenDatei> &VorlagenKatalog();
// The kind of a layout file name (exact letter case); -1 for any other name.
int VorlagenArtVon(const QString &datei);

// Print-surface units per layout centimetre: positions and margins, and the
// width and height of a user-defined paper.
inline constexpr double CmFaktor = 544.0;
inline constexpr double CmFaktorPapier = 480.0;

// `DBPfad` followed by the file name (a missing trailing separator is added).
QString VorlagenPfad(const QString &dbPfad, const QString &datei);

// Loads a layout file into the item store; false (store unchanged) when the
// file is missing, unreadable or malformed.
bool LoadVorlage(vtr::proplist::PropertyList &store, const QString &pfad);
// What to tell when LoadVorlage refused `pfad`: `fehltText` when the file is
// missing; a file that is there is damaged, and the text says so and names it.
QString VorlageLadeFehler(const QString &pfad, const QString &fehltText);
// Writes the whole item set; false when it could not be written.
bool SaveVorlage(const vtr::proplist::PropertyList &store, const QString &pfad);
// The value of the item with that key in its own type (number as double,
// yes/no as bool, choice as int, text, QFont, QImage), an empty QVariant for
// an item without a value. A key the layout lacks throws AppError
// (vtr::proplist::ErrKeyNotFound).
QVariant GetVorlageWert(const vtr::proplist::PropertyList &store, const QString &key);

// --- Conversions the readers apply ---------------------------------------
// A length or number value as a double: numbers as they are, texts as the
// number they read as ("2", "2,5" or "2.5"), nothing and yes/no as 0 / -1.
// A text that is no number throws AppError(13).
double VorlageZahl(const QVariant &wert);
// Paper code of `page_size`: 1 -> 9 (A4), 2 -> 11 (A5), 3 -> 256 (user-defined);
// 0 for any other value (no paper is set).
int VorlagePapierCode(const QVariant &pageSize);
// Surface alignment of an alignment item: 1, 2, 3 -> 0, 1, 2; -1 for any
// other value (the alignment is left unchanged).
int VorlageAusrichtung(const QVariant &align);
// Whether a yes/no item counts as on (equal to true).
bool VorlageJa(const QVariant &wert);
// A column width in centimetres as single-precision millimetres (the A4
// document printer's reading: 2.25 gives 22.5).
float VorlageBreiteMm(const QVariant &cm);
// A column width in centimetres as whole millimetres, halves to even
// (previews and closing reports: 2.25 gives 22, 2.35 gives 24); throws
// AppError(6) beyond the 16-bit range.
qint16 VorlageBreiteMmGanz(const QVariant &cm);
// A millimetre value as the regional settings' default number text
// (22.5 gives "22,5" in German, 30 gives "30"), for table formats.
QString VorlageBreiteText(double mm, const QLocale &locale = QLocale());

// --- Item sets ----------------------------------------------------------
// The default item set of an A4 layout (kind 0): 61 items, the list of the
// layout editor before it loads a file.
void DefaultA4Vorlage(vtr::proplist::PropertyList &store);
// The item set a fresh installation ships for one of the eight files;
// throws AppError(5) for another name.
void StandardVorlage(const QString &datei, vtr::proplist::PropertyList &store);
// The value keys (no group headers) every layout of a kind holds, in order.
QStringList VorlagenSchluessel(int art);
// Writes every shipped layout that the data folder lacks; existing files are
// left alone. Gives the names written; throws AppError(70) when one cannot be
// written.
QStringList InstallVorlagen(const QString &dbPfad);
// The sample logo of the default A4 set (200 x 164 pixels, 8 bits per pixel).
QImage BeispielLogo();
// Keys below which the layout editor's list draws a separating line.
QStringList VorlagenTrennlinieNach();

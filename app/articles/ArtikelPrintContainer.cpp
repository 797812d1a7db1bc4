/*
 * Keeps the queue of article labels waiting to be printed and prints it through the label engine.
 * The rows of lvwPrintContainer are the queue itself; there is no second copy in memory. Rows
 * enter from the article list, the search result or the saved file, all by way of
 * InsertArtikelToPrintContainer, which also settles the label number. Printing and the designer
 * turn a row's columns into named variables with defineRow, so the column order is shared by
 * inserting, saving, loading and printing. RegisterArtikelPrintContainer connects all this to the
 * article window.
 */
#include "app/articles/ArtikelPrintContainer.h"
#include "app/core/PrintedSums.h"

#include "app/articles/frmArtikel.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/MainLabel.h"
#include "app/kit/ExportWriter.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ini/ProfileFile.h"
#include "platform/labels/ProjectLookup.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <QSaveFile>
#include <QTreeWidget>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

using vtr::labels::VariableType;

// Lies in the AppPfad folder, whereas the label project and "service.ini" are looked for under
// DBPfad.
const QString ContainerFile = QStringLiteral("ArtikelPrintContainer.dat");
const QString ProjectName = QStringLiteral("Warenetikett.lbl");
const QString ContainerTitle = QStringLiteral("Druckcontainer...");
const QString NoVariables = QStringLiteral("Das System konnte die für den Druck nötigen Variablen nicht erstellen.");

// Container columns.
enum { ColAnzahl = 0, ColLangText = 12, ContainerColumns = 13, FileFields = 12 };
// The long text's column of the article list and the search result.
constexpr int ListLangText = 16;

// A whole number as the run-time's CLng reads a text: nearest, halves to
// even; none when the text is not a number or does not fit.
std::optional<qint64> wholeNumber(const QString &text)
{
    // With halves going to even, 2.5 becomes 2 and 3.5 becomes 4. The range test keeps the result
    // within 32 bits, which is why callers may cast it to int.
    const std::optional<double> v = vtr::text::parseGermanNumber(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    const double r = std::nearbyint(*v);
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint64>(r);
}

// A shown price back to Currency; a text that is no number counts as 0.
vtr::Currency priceOf(const QString &text)
{
    // Used for prices read back from the container file, where they stand as formatted text.
    const std::optional<double> v = vtr::text::parseGermanNumber(text);
    return v ? vtr::Currency::fromDouble(*v) : vtr::Currency();
}

QString serviceIni()
{
    // The name is simply appended, so DBPfad has to end with a separator.
    return G().DBPfad + QStringLiteral("service.ini");
}

void info(frmArtikel &w, const QString &text)
{
    ShowNotice(&w, text);
}

bool ask(frmArtikel &w, const QString &text)
{
    return vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, ContainerTitle, 1, &w)
           == vtr::ui::Answer::Yes;
}

// The 13 variables of one label from a container row.
void defineRow(const QTreeWidgetItem *row, bool switchedNames)
{
    const GlobalData &g = G();
    // The two settings change only the names of three variables; the columns they are filled from
    // stay the same. With switchedNames off, the standard names are used whatever the settings
    // say.
    const bool special = switchedNames && g.PrintSpecialBon;
    const bool seller = switchedNames && g.Torvik;
    struct Var {
        QString name;
        int column;
        VariableType type;
    };
    // Column 1, the article number, is handed over twice: as a barcode and as readable text.
    // Column 0, the number of copies, is not a variable. The column numbers must match the order
    // in which InsertArtikelToPrintContainer fills a row.
    const Var vars[] = {
        {QStringLiteral("Barcode"), 1, VariableType::Barcode},
        {QStringLiteral("Artikel-Nr"), 1, VariableType::Text},
        {QStringLiteral("Warengruppe"), 2, VariableType::Text},
        {QStringLiteral("Artikelname"), 3, VariableType::Text},
        {special ? QStringLiteral("Größe") : QStringLiteral("Zusatz1"), 4, VariableType::Text},
        {special ? QStringLiteral("Liefertermin") : QStringLiteral("Zusatz2"), 5, VariableType::Text},
        {QStringLiteral("Freifeld"), 6, VariableType::Text},
        {QStringLiteral("Einheit"), 7, VariableType::Text},
        {seller ? QStringLiteral("Gebotspreis") : QStringLiteral("VKPreis1"), 8, VariableType::Numeric},
        {QStringLiteral("VKPreis2"), 9, VariableType::Numeric},
        {QStringLiteral("VKPreis3"), 10, VariableType::Numeric},
        {QStringLiteral("EtikettNummer"), 11, VariableType::Text},
        {QStringLiteral("LangText"), ColLangText, VariableType::Text},
    };
    vtr::labels::LabelEngine &engine = mainLabel();
    for (const Var &v : vars)
        engine.defineVariable(v.name, row->text(v.column), v.type);
}

int countOf(const QTreeWidgetItem *row)
{
    // Text that is no number gives 0. The copy loops start at 1, so a count of 0 or below yields
    // no label.
    return static_cast<int>(wholeNumber(row->text(ColAnzahl)).value_or(0));
}

// Adds a row of the article list or the search result. The prices are the
// article's stored gross prices: the list shows them net when sale prices
// are entered net. An article deleted meanwhile gets no label.
void insertListRow(frmArtikel &w, const QTreeWidgetItem *item, int count)
{
    // The prices are read again from the table by article number; the other values are taken from
    // the list row as shown.
    vtr::db::Recordset rs = G().Datenbank->openRecordset(
        QStringLiteral("SELECT VKPreis, VKPreis2, VKPreis3 FROM Artikel WHERE Nummer = ?"),
        vtr::db::RecordsetType::Snapshot, {item->text(0)});
    if (rs.eof())
        return;
    InsertArtikelToPrintContainer(w, count, item->text(0), item->text(1), item->text(2), item->text(3),
                                  item->text(4), item->text(5), item->text(6), rs.currency(QStringLiteral("VKPreis")),
                                  rs.currency(QStringLiteral("VKPreis2")), rs.currency(QStringLiteral("VKPreis3")),
                                  item->text(ListLangText), false, QString());
}

// The records of the container file. A line that starts with a double
// quote holds quoted fields: a doubled quote inside stands for one, and "|"
// and line breaks inside the quotes belong to the value; a quote that is
// followed by neither "|" nor the end of the line is a plain character. A
// quoted field still open at the end of the file (a file cut short) gives
// no record. Any other line was written before the fields were quoted and
// is split at every "|".
std::vector<QStringList> containerRecords(const QString &text)
{
    std::vector<QStringList> records;
    const qsizetype n = text.size();
    // The end of the text counts as a line end, so a last line without a line break is still read
    // as a whole.
    const auto lineEnd = [&](qsizetype at) { return at >= n || text[at] == u'\r' || text[at] == u'\n'; };
    // Steps over one line break, be it CR, LF or CR LF. A blank line therefore remains a record of
    // its own, with a single empty field, and the loader drops it for having too few fields.
    const auto nextLine = [&](qsizetype at) {
        if (at < n && text[at] == u'\r')
            ++at;
        if (at < n && text[at] == u'\n')
            ++at;
        return at;
    };
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != u'"') {
            qsizetype end = i;
            while (!lineEnd(end))
                ++end;
            records.push_back(text.mid(i, end - i).split(QLatin1Char('|')));
            i = nextLine(end);
            continue;
        }
        QStringList record;
        bool cut = false;
        // Each pass reads one field and stops at a "|" or the line end. For example, "a""b"|"c"
        // gives the two fields a"b and c.
        for (;;) {
            QString field;
            if (i < n && text[i] == u'"') {
                qsizetype j = i + 1;
                for (;; ++j) {
                    // The text ended inside the quotes. The flag discards the whole record,
                    // including the fields already read.
                    if (j >= n) {
                        cut = true;
                        break;
                    }
                    if (text[j] != u'"') {
                        field += text[j];
                    } else if (j + 1 < n && text[j + 1] == u'"') {
                        field += u'"';
                        // Skips the second quote of the pair, which would otherwise be examined
                        // again as a possible closing quote.
                        ++j;
                    } else if (j + 1 >= n || text[j + 1] == u'|' || lineEnd(j + 1)) {
                        break; // the closing quote
                    } else {
                        // A stray quote is kept: in "12" pipe" the quote after 12 is followed by a
                        // space, so the field reads 12" pipe.
                        field += u'"';
                    }
                }
                // Goes past the closing quote. After a cut field i ends up beyond n, so the tests
                // below check `cut` before they look at text[i].
                i = j + 1;
            }
            // Reads a field without quotes inside a quoted line. After a closing quote it adds
            // nothing, because a "|" or the line end follows directly.
            while (!cut && !lineEnd(i) && text[i] != u'|')
                field += text[i++];
            record << field;
            if (cut || i >= n || text[i] != u'|')
                break;
            // Past the "|" another field always follows, so a line ending in "|" gets an empty
            // last field.
            ++i;
        }
        if (!cut)
            records.push_back(record);
        i = nextLine(i);
    }
    return records;
}

} // namespace

// Appends one row to the container. With UseEtikettNumber the given label number is kept, as for
// rows loaded from the file; otherwise the next one is drawn from the shared counter. Throws if
// that counter cannot be updated.
void InsertArtikelToPrintContainer(frmArtikel &w, int Anzahl, const QString &Nummer, const QString &WarenGruppe,
                                   const QString &Name, const QString &Zusatz1, const QString &Zusatz2,
                                   const QString &FreiFeld, const QString &Einheit, vtr::Currency VKPreis,
                                   vtr::Currency VKPreis2, vtr::Currency VKPreis3, const QString &LangText,
                                   bool UseEtikettNumber, const QString &EtikettNumber)
{
    qint64 nummer = 1;
    if (UseEtikettNumber) {
        nummer = wholeNumber(EtikettNumber).value_or(1);
    } else {
        // Drawn and written back as one step under the settings file's lock:
        // every PC of the shop draws from this counter.
        const vtr::text::WriteResult drawn = vtr::ini::updateString(
            serviceIni(), QStringLiteral("SERVICE"), QStringLiteral("LastEtikettNumber"), [&nummer](const QString &last) {
                // A stored 41 gives 42; a missing or unreadable value starts at 1. The sum is
                // formed in 64 bits and cannot overflow, but a stored value above 2147483647 no
                // longer counts as readable, so the numbering then begins at 1 again.
                const std::optional<qint64> n = wholeNumber(last);
                nummer = n ? *n + 1 : 1;
                return QString::number(nummer);
            });
        // Thrown before the row exists, so no label enters the container without a number of its
        // own. Rows added earlier by the same command stay.
        if (!drawn)
            throw vtr::AppError(drawn.error, QStringLiteral("InsertArtikelToPrintContainer"),
                                QStringLiteral("Die Etikettnummer konnte nicht aus \"service.ini\" vergeben werden."));
    }
    const QString format = vtr::AmountTextPattern(); // a label prints them as amounts
    // The position in this list is the column number. Columns 0 to 11 are what SavePrintContainer
    // writes; the long text has to stay last, outside that range.
    auto *row = new QTreeWidgetItem(QStringList{QString::number(Anzahl), Nummer, WarenGruppe, Name, Zusatz1, Zusatz2,
                                                FreiFeld, Einheit, vtr::text::vbFormat(VKPreis, format),
                                                vtr::text::vbFormat(VKPreis2, format),
                                                vtr::text::vbFormat(VKPreis3, format), QString::number(nummer),
                                                LangText});
    for (int c = 7; c <= 11; ++c)
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // From here on the tree widget owns the row and deletes it when the container is cleared.
    w.lvwPrintContainer->addTopLevelItem(row);
    w.lvwPrintContainer->setCurrentItem(row);
    RefreshPrintContainerTools(w);
}

void AddSelectedToPrintContainer(frmArtikel &w, bool FromResult)
{
    const QString answer =
        vtr::ui::inputBox(QStringLiteral("Geben Sie die gewünschte Anzahl der zu druckenden Warenetiketten ein."),
                          QStringLiteral("Etikettendruck..."), QStringLiteral("1"), &w)
            .trimmed();
    // A blank answer ends the command quietly; only text that is not a number gets the notice
    // below.
    if (answer.isEmpty())
        return;
    const std::optional<qint64> count = wholeNumber(answer);
    if (!count) {
        info(w, QStringLiteral("Der Befehl konnte nicht ausgeführt werden, da Sie eine ungültige Menge eingegeben "
                               "haben."));
        return;
    }
    QTreeWidget *list = FromResult ? w.lvwResult : w.lvwDetail;
    // Without a current row in the chosen list nothing is added.
    if (QTreeWidgetItem *item = list->currentItem())
        insertListRow(w, item, static_cast<int>(*count));
}

void AddAllToPrintContainer(frmArtikel &w, bool FromResult)
{
    // Each row costs a query and an update of the settings file, so a long list takes time. The
    // scope object restores the cursor on leaving, also when an insert throws.
    vtr::ui::HourglassScope hourglass;
    QTreeWidget *list = FromResult ? w.lvwResult : w.lvwDetail;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        insertListRow(w, list->topLevelItem(i), 1);
}

void LoadPrintContainer(frmArtikel &w)
{
    // If the file cannot be opened, for instance because none has been saved yet, the container
    // simply stays as it is.
    QFile file(G().AppPfad + ContainerFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = vtr::text::decode(file.readAll());
    file.close();
    for (const QStringList &f : containerRecords(text)) {
        // Guards the access to f[0] through f[11] below. Fields beyond the twelfth are ignored.
        if (f.size() < FileFields)
            continue; // an empty or cut line holds no row
        // The long text is passed empty because the file does not hold it. The stored label number
        // is used again, so loading draws nothing from the counter.
        InsertArtikelToPrintContainer(w, static_cast<int>(wholeNumber(f[0]).value_or(0)), f[1], f[2], f[3], f[4], f[5],
                                      f[6], f[7], priceOf(f[8]), priceOf(f[9]), priceOf(f[10]), QString(), true, f[11]);
    }
}

// Writes the rows in the quoted form that containerRecords reads back. An empty container is
// written as well; otherwise the rows of the previous file would return at the next load.
void SavePrintContainer(frmArtikel &w)
{
    QStringList lines;
    for (int i = 0; i < w.lvwPrintContainer->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = w.lvwPrintContainer->topLevelItem(i);
        QStringList fields;
        for (int c = 0; c < FileFields; ++c)
            fields << vtr::transfer::quotedCsvField(row->text(c));
        lines << fields.join(QLatin1Char('|'));
    }
    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a failed
    // write leaves the previous container file intact.
    QSaveFile file(G().AppPfad + ContainerFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(vtr::text::encode(vtr::text::joinLinesCrLf(lines))) < 0
        || !file.commit())
        throw vtr::AppError(75, QStringLiteral("SavePrintContainer"),
                            QStringLiteral("Der Druckcontainer konnte nicht gespeichert werden: ") + file.errorString());
}

// Has to follow each change to the number of rows, since the three tools are enabled only while
// there is at least one. It also makes the first row current. Exceptions are swallowed here, so a
// failing tool update does not stop the insert or delete that called it.
void RefreshPrintContainerTools(frmArtikel &w)
{
    try {
        const bool any = w.lvwPrintContainer->topLevelItemCount() > 0;
        for (const char *key : {"EtikettDesigner", "EtikettPrint", "EtikettDelete"})
            w.setToolEnabled(QString::fromLatin1(key), any);
        if (any)
            w.lvwPrintContainer->setCurrentItem(w.lvwPrintContainer->topLevelItem(0));
    } catch (const std::exception &) {
    }
}

// Defines the label variables from the container rows, one round per copy. With FirstOnly it stops
// after the first row that has a copy to print. Returns false only if an exception was caught, so
// a container whose counts are all 0 still gives true with nothing defined.
bool DefineEtikettVariables(frmArtikel &w, bool FirstOnly)
{
    try {
        mainLabel().beginDefinitions();
        for (int i = 0; i < w.lvwPrintContainer->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = w.lvwPrintContainer->topLevelItem(i);
            for (int copy = 1; copy <= countOf(row); ++copy) {
                defineRow(row, true);
                if (FirstOnly)
                    return true;
            }
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void OpenEtikettDesigner(frmArtikel &w)
{
    if (!DefineEtikettVariables(w, false)) {
        info(w, NoVariables);
        return;
    }
    // If no project is found, the designer gets the default path under DBPfad, where a new one can
    // be created.
    QString project = vtr::labels::findProjectFile(G().DBPfad, ProjectName);
    if (project.isEmpty())
        project = G().DBPfad + ProjectName;
    mainLabel().design(&w, QStringLiteral("Design"), vtr::labels::ProjectKindLabel, project);
}

void PrintEtiketten(frmArtikel &w)
{
    QTreeWidget *list = w.lvwPrintContainer;
    if (list->topLevelItemCount() == 0) {
        info(w, QStringLiteral("Sie müssen mindestens ein Eintrag in Ihrem Druckauftrag haben, damit der "
                               "Druckvorgang gestartet werden kann."));
        return;
    }
    // Unlike the designer, printing needs an existing project, so this is settled before the
    // engine is started.
    const QString project = vtr::labels::findProjectFile(G().DBPfad, ProjectName);
    if (project.isEmpty()) {
        info(w, QStringLiteral("Die Druckvorlage für das Warenetikett konnte nicht gefunden werden. Bitte starten Sie "
                               "den Designer (Etikettvorlage bearbeiten) um diese zu erstellen."));
        return;
    }
    // One row is enough here: the loop below supplies the values of each label itself.
    if (!DefineEtikettVariables(w, true)) {
        info(w, NoVariables);
        return;
    }
    vtr::labels::LabelEngine &engine = mainLabel();
    engine.printStart(vtr::labels::ProjectKindLabel, project, 256, 2, &w, QString());
    // Any result other than 0 ends the command before a label is printed, and the container keeps
    // its rows.
    if (engine.printOptions(&w, QStringLiteral("Wählen Sie eine Ausgabe für den Druck aus.")) != 0)
        return;
    const int n = list->topLevelItemCount();
    for (int r = 1; r <= n; ++r) {
        const QTreeWidgetItem *row = list->topLevelItem(r - 1);
        const QString text = QStringLiteral("Datensatz %1 von %2 wird gedruckt. Bitte haben Sie einen Moment Geduld.")
                                 .arg(r)
                                 .arg(n);
        // Progress counts rows, not labels: row 2 of 3 shows 67 percent, and all copies of a row
        // show the same text and percentage.
        const int percent = static_cast<int>(std::nearbyint(r * 100.0 / n));
        for (int copy = 1; copy <= countOf(row); ++copy) {
            // The values are handed over again before every printOne, so each label carries those
            // of its own row.
            defineRow(row, false);
            engine.printProgress(text, percent);
            engine.printOne();
        }
    }
    engine.printEnd(0);
    // Asked only after the print run; answering no keeps the rows for another run.
    if (ask(w, QStringLiteral("Möchten Sie den Warenetikett Druckcontainer jetzt leeren?"))) {
        list->clear();
        RefreshPrintContainerTools(w);
    }
}

void DeleteSelectedEtikett(frmArtikel &w)
{
    if (!ask(w, QStringLiteral("Möchten Sie das ausgwählte Etikett wirklich aus den Druckcontainer entfernen?")))
        return;
    // Deleting the item also takes it out of the tree, and deleting a null pointer does nothing,
    // so a missing selection is harmless.
    delete w.lvwPrintContainer->currentItem();
    RefreshPrintContainerTools(w);
}

void ClearPrintContainer(frmArtikel &w)
{
    if (!ask(w, QStringLiteral("Möchten Sie den Warenetikett Druckcontainer wirklich leeren?")))
        return;
    // Deletes the rows. The label numbers they used are not returned to the counter.
    w.lvwPrintContainer->clear();
    RefreshPrintContainerTools(w);
}

void RegisterArtikelPrintContainer()
{
    // The first hook fills the container, the second saves it. The refresh after loading is needed
    // because inserting refreshes the tools only per row: with no rows loaded, nothing else would
    // disable them.
    setArtikelPrintContainerHooks(
        [](frmArtikel &w) {
            LoadPrintContainer(w);
            RefreshPrintContainerTools(w);
            for (int action : {524, 519, 515, 726, 990})
                mainLabel().withholdDesignerAction(action);
        },
        [](frmArtikel &w) { SavePrintContainer(w); });
    // The adding commands come in pairs that differ only in the flag: false reads from the article
    // list, true from the search result.
    setArtikelDialog(QStringLiteral("EditAddPrintContainer"), [](frmArtikel &w) { AddSelectedToPrintContainer(w, false); });
    setArtikelDialog(QStringLiteral("EditResultAddPrintContainer"),
                     [](frmArtikel &w) { AddSelectedToPrintContainer(w, true); });
    setArtikelDialog(QStringLiteral("EditAddAllPrintContainer"), [](frmArtikel &w) { AddAllToPrintContainer(w, false); });
    setArtikelDialog(QStringLiteral("EditResultAddAllPrintContainer"),
                     [](frmArtikel &w) { AddAllToPrintContainer(w, true); });
    setArtikelDialog(QStringLiteral("EtikettDesigner"), OpenEtikettDesigner);
    setArtikelDialog(QStringLiteral("EtikettPrint"), PrintEtiketten);
    setArtikelDialog(QStringLiteral("EtikettDelete"), DeleteSelectedEtikett);
    setArtikelDialog(QStringLiteral("EtikettClear"), ClearPrintContainer);
}

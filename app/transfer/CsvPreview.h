#pragma once
// The delimited files the article, customer and supplier imports read: the
// delimiter and text-qualifier choices of their file page and the preview
// reader that reads the file into the wizard's rows and shows them in its
// list `lvwDetail` (first line with at least two fields = column captions,
// every later such line = one row).
#include "app/transfer/ImportRows.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QTreeWidget;
class QWidget;

// Fills `cboTrennZeichen` ("Tab", ";") and selects ";".
void FillTrennZeichen(QComboBox *cboTrennZeichen);
// Fills `cboTextBegrenzung` ("keine", the double quote, the apostrophe) and
// selects `selected` (the supplier import starts with "keine").
void FillTextBegrenzung(QComboBox *cboTextBegrenzung, int selected = 1);

// Fills an import's supplier choice: "keine Lieferantenzurodnung" (key
// "ID0", selected), then every supplier by `Name_1` with the key "ID" +
// `LieferantID` on Qt::UserRole and the contact icon. A failure of the
// reading keeps the entries added so far.
void FillLieferantenChoice(QComboBox *cboLieferant);

// The records of a delimited Windows-1252 file, each as its fields. A line
// ends at CR LF, LF or CR (mixed as well). The delimiter is the tab for
// index 0, ";" otherwise. With a qualifier (index 1: the double quote, 2:
// the apostrophe) a field whose first character after leading blanks is the
// qualifier is quoted: delimiters and line breaks inside it belong to the
// value, a doubled qualifier stands for one, and a qualifier followed by the
// delimiter or the end of the record (blanks between allowed) closes it;
// any other qualifier character stays in the value, as does every qualifier
// of an unquoted field. A quoted field still open at the end of the file,
// or one that reaches a line break after such a stray qualifier, is read
// again without quoting from its qualifier on (the qualifier stays in the
// value), so no later row disappears into it. Index 0 ("keine") splits at
// every delimiter. Every
// value is then trimmed of blanks (spaces only). Throws AppError 53 / 75
// when the file can't be opened.
void ReadCsvRecords(const QString &fileName, int trennZeichenIndex, int textBegrenzungIndex,
                    const std::function<void(const QStringList &fields)> &record);

// Reads the whole file into `table`: the first record with at least two
// fields gives the captions, every later such record a row of exactly that
// many cells (missing ones empty, further ones left out); records of fewer
// fields are passed over. Throws AppError 53 / 75 when the file can't be
// opened, 6 for more than 32767 columns; what was read before a failure
// stays in `table`.
void ReadCsvTable(const QString &fileName, int trennZeichenIndex, int textBegrenzungIndex,
                  vtr::transfer::ImportTable &table);

// Reads the whole file with the choices of the two combos into `table`
// (the wizard's rows; none: only the list keeps them) and shows it in
// `lvwDetail`. False after a failure, which the common error box has shown
// (owned by `owner`); what was read before it stays in the table and the
// list.
bool ReadCsvPreview(QWidget *owner, QTreeWidget *lvwDetail, const QComboBox *cboTrennZeichen,
                    const QComboBox *cboTextBegrenzung, const QString &FileName,
                    vtr::transfer::ImportTable *table = nullptr);

// Shows `rows` in `list` in place of the rows it showed (one item a row,
// one column a cell); the captions stay.
void ShowImportRows(QTreeWidget *list, const std::vector<QStringList> &rows);

class QLineEdit;
namespace vtr::text {
class FileReplacement;
}

// The "Durchsuchen" button of the file page: the open dialog ("Datei öffnen")
// with `filter`. The chosen path, or the empty text when the dialog was
// cancelled or failed (both quiet).
QString CsvOpenFileName(QWidget *owner, const QString &filter = QStringLiteral("CSV Datei    (*.csv)|*.csv"));

// Next on the file page: refuses an empty name ("Sie müssen eine gültige CSV
// Datei auswählen.", focus back to the box), otherwise reads the preview from
// the trimmed name. True when the wizard may go on.
bool LeaveCsvFilePage(QWidget *owner, QLineEdit *txtFileName, QTreeWidget *lvwDetail,
                      const QComboBox *cboTrennZeichen, const QComboBox *cboTextBegrenzung,
                      vtr::transfer::ImportTable *table = nullptr);

// "ImportArtikelError.csv" in the program folder: the rows a Finish run of an
// article import could not write. Created afresh by every run; the file
// appears under its name when close() is called (in one rename).
class ImportErrorList {
public:
    static QString path(); // G().AppPfad + "ImportArtikelError.csv"
    explicit ImportErrorList(const QStringList &captions); // writes the header line; AppError 75
    ~ImportErrorList();
    // Values between double quotes joined by ";" (article import with a
    // mapping, fixed-column import).
    void writeRow(const QStringList &values);
    // failure + " : " + every value between double quotes followed by ";"
    // (own-format import).
    void writeRow(const QString &failure, const QStringList &values);
    void close(); // AppError 57 when the file can't be written
private:
    void writeLine(const QString &line);
    std::unique_ptr<vtr::text::FileReplacement> m_file;
};

// After a run with failed rows: asks whether to open the list and opens it
// with the program registered for it on Yes. `spelling` is the verb of the
// question ("wuden" in the article imports, "wurden" in the fixed-column one).
void AskOpenImportErrorList(QWidget *owner, const QString &spelling);

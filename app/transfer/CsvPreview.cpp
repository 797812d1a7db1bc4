/*
 * Reads delimiter-separated text files into tables, shows them in a list and writes the rows that
 * failed an import to a CSV file. A wizard page calls LeaveCsvFilePage, which goes through
 * ReadCsvPreview and ReadCsvTable down to ReadCsvRecords, the parser; the records come back up
 * through a callback. The two combo boxes are passed down as plain indexes, so the order of their
 * entries and the parser must agree. ImportErrorList is used in the order construct, write rows,
 * close.
 */
#include "app/transfer/CsvPreview.h"

#include "app/core/ErrorBox.h"
#include "platform/shell/DesktopOpen.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/transfer/ExportFile.h"
#include "platform/base/AppError.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/Codec.h"
#include "platform/ui/ListRows.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QUrl>
#include <limits>
#include <optional>

namespace {

const QString Source = QStringLiteral("CsvPreview");

} // namespace

// ReadCsvRecords goes by the index: 0 is the tab, any other value the semicolon, which is
// preselected here.
void FillTrennZeichen(QComboBox *cboTrennZeichen)
{
    cboTrennZeichen->clear();
    cboTrennZeichen->addItems({QStringLiteral("Tab"), QStringLiteral(";")});
    cboTrennZeichen->setCurrentIndex(1);
}

// The index is what counts later: 1 is the double quote, 2 the apostrophe, and 0 reads without a
// qualifier.
void FillTextBegrenzung(QComboBox *cboTextBegrenzung, int selected)
{
    cboTextBegrenzung->clear();
    cboTextBegrenzung->addItems({QStringLiteral("keine"), QStringLiteral("\""), QStringLiteral("'")});
    cboTextBegrenzung->setCurrentIndex(selected);
}

// Each entry carries its key as data, "ID" and the number. "ID0" comes first and is selected
// before the database is read, so the box has a valid choice even if that read fails.
void FillLieferantenChoice(QComboBox *cboLieferant)
{
    cboLieferant->clear();
    const QIcon contact = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    cboLieferant->addItem(contact, QStringLiteral("keine Lieferantenzurodnung"), QStringLiteral("ID0"));
    cboLieferant->setCurrentIndex(0);
    try {
        vtr::transfer::ReadImportSuppliers(*G().Datenbank, vtr::transfer::SupplierOrder::Stored,
                                           [&](int id, const QString &name) {
                                               cboLieferant->addItem(contact, name,
                                                                     QStringLiteral("ID") + QString::number(id));
                                           });
    } catch (const vtr::AppError &) {
        // The entries added so far stay.
    }
}

// Walks the text once with index `i`; each turn of the outer loop reads one field and passes the
// delimiter or line end after it. Fields are trimmed, quoted ones too. A blank line is reported as
// a record with one empty field, so callers must expect it.
void ReadCsvRecords(const QString &fileName, int trennZeichenIndex, int textBegrenzungIndex,
                    const std::function<void(const QStringList &fields)> &record)
{
    QFile file(fileName);
    if (!QFileInfo::exists(fileName))
        throw vtr::AppError(vtr::err::FileNotFoundVb, Source, QStringLiteral("Datei nicht gefunden"));
    if (!file.open(QIODevice::ReadOnly))
        throw vtr::AppError(75, Source, QStringLiteral("Pfad-/Dateizugriffsfehler"));
    // Windows-1252 maps byte for byte, so the whole file decodes at once.
    const QString text = vtr::text::decode(file.readAll());
    const QChar delimiter = trennZeichenIndex == 0 ? QLatin1Char('\t') : QLatin1Char(';');
    const QChar qualifier = textBegrenzungIndex == 1 ? QLatin1Char('"')
                            : textBegrenzungIndex == 2 ? QLatin1Char('\'') : QChar();
    const qsizetype n = text.size();
    const auto endOfRecord = [&](qsizetype i) {
        return i >= n || text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n');
    };

    QStringList fields;
    QString value;
    qsizetype i = 0;
    while (i < n) {
        // One field starts at i.
        value.clear();
        // Blanks before the opening qualifier are looked past with `j`. `i` stays in front, so an
        // unquoted field is read from its real start.
        qsizetype j = i;
        while (j < n && text.at(j) == QLatin1Char(' '))
            ++j;
        bool quoted = !qualifier.isNull() && j < n && text.at(j) == qualifier;
        if (quoted) {
            // A quoted value that a stray qualifier has broken may not run
            // past the end of its line, nor stay open at the end of the
            // file: that would hide the rows after it inside one cell.
            bool stray = false;
            bool closed = false;
            i = j + 1;
            while (i < n) {
                const QChar c = text.at(i);
                if (c != qualifier) {
                    if (stray && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
                        break;
                    value += c;
                    ++i;
                    continue;
                }
                // A doubled qualifier stands for one character of the value: "a""b" gives a"b.
                if (i + 1 < n && text.at(i + 1) == qualifier) {
                    value += qualifier;
                    i += 2;
                    continue;
                }
                // A single qualifier closes the value only if a delimiter or a line end follows,
                // with blanks allowed between. In "5" Rohr"; the one after the 5 is followed by R,
                // so it is kept as text and the value becomes 5" Rohr. Until such a stray one
                // appears, line breaks belong to the value.
                qsizetype k = i + 1;
                while (k < n && text.at(k) == QLatin1Char(' '))
                    ++k;
                if (endOfRecord(k) || text.at(k) == delimiter) {
                    i = k;
                    closed = true;
                    break;
                }
                stray = true;
                value += c;
                ++i;
            }
            if (!closed) {
                // Read again without quoting from the qualifier on.
                quoted = false;
                value.clear();
                i = j;
            }
        }
        if (!quoted) {
            while (!endOfRecord(i) && text.at(i) != delimiter)
                value += text.at(i++);
        }
        fields << TrimBlanks(value);
        if (i < n && text.at(i) == delimiter) {
            // A delimiter as the last character of the file still announces a field. The loop ends
            // right after it, so the empty field is added here: "a;" has two fields.
            ++i;
            if (i >= n)
                fields << QString();
            continue;
        }
        // End of the record: CR LF, CR, LF or the end of the file.
        if (i < n && text.at(i) == QLatin1Char('\r')) {
            ++i;
            if (i < n && text.at(i) == QLatin1Char('\n'))
                ++i;
        } else if (i < n && text.at(i) == QLatin1Char('\n')) {
            ++i;
        }
        record(fields);
        fields.clear();
    }
    // Reached with fields left only when the file ends in a delimiter; other records were reported
    // inside the loop.
    if (!fields.isEmpty())
        record(fields);
}

// The first record with at least two fields gives the captions; shorter records are dropped
// wherever they stand. Later rows are fitted to the captions: with three captions, a row of five
// fields loses two and a row of two gains an empty one. The column limit is 32767.
void ReadCsvTable(const QString &fileName, int trennZeichenIndex, int textBegrenzungIndex,
                  vtr::transfer::ImportTable &table)
{
    table = {};
    bool header = false;
    ReadCsvRecords(fileName, trennZeichenIndex, textBegrenzungIndex, [&](const QStringList &fields) {
        if (fields.size() < 2)
            return;
        if (!header) {
            if (fields.size() > std::numeric_limits<short>::max())
                throw vtr::AppError(vtr::err::Overflow, Source, QStringLiteral("Überlauf"));
            table.captions = fields;
            header = true;
            return;
        }
        const qsizetype columns = table.captions.size();
        QStringList cells = fields.mid(0, columns);
        while (cells.size() < columns)
            cells << QString();
        table.rows.push_back(std::move(cells));
    });
}

// Clearing a QTreeWidget removes the items but not the header, so captions set earlier stay.
void ShowImportRows(QTreeWidget *list, const std::vector<QStringList> &rows)
{
    list->clear();
    vtr::ui::PendingRows items{list, {}};
    for (const QStringList &row : rows) {
        QTreeWidgetItem *item = items.add();
        for (int i = 0; i < int(row.size()); ++i)
            item->setText(i, row[i]);
    }
}

// The error is held back until the list has been redrawn, so the message appears over the new
// state. ReadCsvTable empties the table first, and a missing file therefore leaves an empty list
// and not the previous one. Without `rows` a local table serves the display alone.
bool ReadCsvPreview(QWidget *owner, QTreeWidget *lvwDetail, const QComboBox *cboTrennZeichen,
                    const QComboBox *cboTextBegrenzung, const QString &FileName, vtr::transfer::ImportTable *rows)
{
    vtr::transfer::ImportTable shown;
    vtr::transfer::ImportTable &table = rows ? *rows : shown;
    std::optional<vtr::AppError> failure;
    try {
        ReadCsvTable(FileName, cboTrennZeichen->currentIndex(), cboTextBegrenzung->currentIndex(), table);
    } catch (const vtr::AppError &e) {
        failure = e;
    }
    lvwDetail->clear();
    lvwDetail->setColumnCount(int(table.captions.size()));
    lvwDetail->setHeaderLabels(table.captions);
    for (int i = 0; i < lvwDetail->columnCount(); ++i)
        lvwDetail->setColumnWidth(i, vtr::ui::twips(1600));
    ShowImportRows(lvwDetail, table.rows);
    if (failure) {
        ShowErrorMessage(owner, *failure);
        return false;
    }
    return true;
}

// An error from the dialog is turned into an empty string, which the caller can treat as no file
// chosen.
QString CsvOpenFileName(QWidget *owner, const QString &filter)
{
    vtr::ui::FileRequest request;
    request.mode = vtr::ui::FileDialogMode::Open;
    request.title = QStringLiteral("Datei öffnen");
    request.filter = filter;
    request.owner = owner;
    try {
        return vtr::ui::fileDialog(request);
    } catch (const vtr::AppError &) {
        return QString();
    }
}

// True means the file was read and the page may be left. After a false result the user has already
// seen a message.
bool LeaveCsvFilePage(QWidget *owner, QLineEdit *txtFileName, QTreeWidget *lvwDetail,
                      const QComboBox *cboTrennZeichen, const QComboBox *cboTextBegrenzung,
                      vtr::transfer::ImportTable *table)
{
    const QString name = TrimBlanks(txtFileName->text());
    if (name.isEmpty()) {
        ShowNotice(owner, QStringLiteral("Sie müssen eine gültige CSV Datei auswählen."));
        txtFileName->setFocus();
        return false;
    }
    return ReadCsvPreview(owner, lvwDetail, cboTrennZeichen, cboTextBegrenzung, name, table);
}

// The name is appended without a separator, so AppPfad must end in one. Each run uses the same
// file.
QString ImportErrorList::path()
{
    return G().AppPfad + QStringLiteral("ImportArtikelError.csv");
}

// The captions are written at once, which makes them the first line even if no row fails.
ImportErrorList::ImportErrorList(const QStringList &captions) : m_file(std::make_unique<vtr::text::FileReplacement>(path()))
{
    if (!m_file->open())
        throw vtr::AppError(75, Source, QStringLiteral("Pfad-/Dateizugriffsfehler: %1").arg(path()));
    writeRow(captions);
}

ImportErrorList::~ImportErrorList() = default;

void ImportErrorList::writeRow(const QStringList &values)
{
    QStringList quoted;
    for (const QString &value : values)
        quoted << vtr::transfer::quotedCsvField(value);
    writeLine(quoted.join(QLatin1Char(';')));
}

// This form puts the failure text in front and ends each value with a semicolon, so the line has
// one at its end, unlike the other form.
void ImportErrorList::writeRow(const QString &failure, const QStringList &values)
{
    QString line = failure + QStringLiteral(" : ");
    for (const QString &value : values)
        line += vtr::transfer::quotedCsvField(value) + QLatin1Char(';');
    writeLine(line);
}

// The size is compared after encoding, because write() counts bytes; a short write is an error
// too.
void ImportErrorList::writeLine(const QString &line)
{
    const QByteArray bytes = vtr::text::encode(line + QStringLiteral("\r\n"));
    if (m_file->device().write(bytes) != bytes.size())
        throw vtr::AppError(57, Source, QStringLiteral("Geräte-E/A-Fehler: %1").arg(path()));
}

// Rows written so far are put in place by the commit, so this must come after the last writeRow.
void ImportErrorList::close()
{
    if (!m_file->commit())
        throw vtr::AppError(57, Source, QStringLiteral("Geräte-E/A-Fehler: %1").arg(path()));
}

// `spelling` is inserted into the sentence as its verb, for example "wurden". The file is opened
// by path, so the list must have been closed before.
void AskOpenImportErrorList(QWidget *owner, const QString &spelling)
{
    const QString text = QStringLiteral("Das System hat alle fehlerhaften Daten in die Datei ") + ImportErrorList::path()
        + QStringLiteral(" geschrieben. Die Datensätze ") + spelling
        + QStringLiteral(" im CSV Format gespeichert. Möchten Sie diese Datei jetzt öffnen?");
    if (vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, QStringLiteral("Importfehler..."), 1,
                        owner)
        == vtr::ui::Answer::Yes)
        vtr::shell::open(ImportErrorList::path());
}

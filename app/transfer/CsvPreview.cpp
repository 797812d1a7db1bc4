#include "app/transfer/CsvPreview.h"

#include "app/core/ErrorBox.h"
#include "platform/shell/DesktopOpen.h"
#include "app/core/GlobalData.h"
#include "platform/base/AppError.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/Codec.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QUrl>
#include <limits>

namespace {

const QString Source = QStringLiteral("CsvPreview");

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

void FillTrennZeichen(QComboBox *cboTrennZeichen)
{
    cboTrennZeichen->clear();
    cboTrennZeichen->addItems({QStringLiteral("Tab"), QStringLiteral(";")});
    cboTrennZeichen->setCurrentIndex(1);
}

void FillTextBegrenzung(QComboBox *cboTextBegrenzung, int selected)
{
    cboTextBegrenzung->clear();
    cboTextBegrenzung->addItems({QStringLiteral("keine"), QStringLiteral("\""), QStringLiteral("'")});
    cboTextBegrenzung->setCurrentIndex(selected);
}

QStringList SplitCsvLine(const QString &line, int trennZeichenIndex)
{
    return line.split(trennZeichenIndex == 0 ? QLatin1Char('\t') : QLatin1Char(';'));
}

QString CleanCsvField(const QString &field, int textBegrenzungIndex)
{
    QString text = field;
    if (textBegrenzungIndex == 1)
        text.remove(QLatin1Char('"'));
    else if (textBegrenzungIndex == 2)
        text.remove(QLatin1Char('\''));
    return trimBlanks(text);
}

void ReadCsvLines(const QString &fileName, const std::function<void(const QString &line)> &line)
{
    QFile file(fileName);
    if (!QFileInfo::exists(fileName))
        throw vtr::AppError(vtr::err::FileNotFoundVb, Source, QStringLiteral("Datei nicht gefunden"));
    if (!file.open(QIODevice::ReadOnly))
        throw vtr::AppError(75, Source, QStringLiteral("Pfad-/Dateizugriffsfehler"));
    QByteArray current;
    bool afterCr = false;
    bool any = false;
    while (true) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        for (char c : chunk) {
            if (afterCr && c == '\n') {
                afterCr = false;
                continue;
            }
            afterCr = false;
            if (c == '\r') {
                line(vtr::text::decode(current));
                current.clear();
                any = false;
                afterCr = true;
                continue;
            }
            current += c;
            any = true;
        }
    }
    if (any)
        line(vtr::text::decode(current));
}

bool ReadCsvPreview(QWidget *owner, QTreeWidget *lvwDetail, const QComboBox *cboTrennZeichen,
                    const QComboBox *cboTextBegrenzung, const QString &FileName)
{
    lvwDetail->clear();
    lvwDetail->setColumnCount(0);
    lvwDetail->setHeaderLabels({});
    const int trenn = cboTrennZeichen->currentIndex();
    const int begrenzung = cboTextBegrenzung->currentIndex();
    int columns = -1; // no header line yet
    try {
        ReadCsvLines(FileName, [&](const QString &text) {
            const QStringList fields = SplitCsvLine(text, trenn);
            if (fields.size() < 2)
                return;
            if (columns < 0) {
                if (fields.size() > std::numeric_limits<short>::max())
                    throw vtr::AppError(vtr::err::Overflow, Source, QStringLiteral("Überlauf"));
                columns = int(fields.size());
                QStringList captions;
                for (const QString &field : fields)
                    captions << CleanCsvField(field, begrenzung);
                lvwDetail->setColumnCount(columns);
                lvwDetail->setHeaderLabels(captions);
                for (int i = 0; i < columns; ++i)
                    lvwDetail->setColumnWidth(i, vtr::ui::twips(1600));
                return;
            }
            auto *item = new QTreeWidgetItem(lvwDetail);
            for (int i = 0; i < columns && i < fields.size(); ++i)
                item->setText(i, CleanCsvField(fields[i], begrenzung));
        });
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(owner, e);
        return false;
    }
    return true;
}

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

bool LeaveCsvFilePage(QWidget *owner, QLineEdit *txtFileName, QTreeWidget *lvwDetail,
                      const QComboBox *cboTrennZeichen, const QComboBox *cboTextBegrenzung)
{
    const QString name = trimBlanks(txtFileName->text());
    if (name.isEmpty()) {
        vtr::ui::msgBox(QStringLiteral("Sie müssen eine gültige CSV Datei auswählen."), vtr::ui::Buttons::OK,
                        vtr::ui::Icon::Information, QStringLiteral("Systemmeldung..."), 1, owner);
        txtFileName->setFocus();
        return false;
    }
    return ReadCsvPreview(owner, lvwDetail, cboTrennZeichen, cboTextBegrenzung, name);
}

QString ImportErrorList::path()
{
    return G().AppPfad + QStringLiteral("ImportArtikelError.csv");
}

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
        quoted << QLatin1Char('"') + value + QLatin1Char('"');
    writeLine(quoted.join(QLatin1Char(';')));
}

void ImportErrorList::writeRow(const QString &failure, const QStringList &values)
{
    QString line = failure + QStringLiteral(" : ");
    for (const QString &value : values)
        line += QLatin1Char('"') + value + QStringLiteral("\";");
    writeLine(line);
}

void ImportErrorList::writeLine(const QString &line)
{
    const QByteArray bytes = vtr::text::encode(line + QStringLiteral("\r\n"));
    if (m_file->device().write(bytes) != bytes.size())
        throw vtr::AppError(57, Source, QStringLiteral("Geräte-E/A-Fehler: %1").arg(path()));
}

void ImportErrorList::close()
{
    if (!m_file->commit())
        throw vtr::AppError(57, Source, QStringLiteral("Geräte-E/A-Fehler: %1").arg(path()));
}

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

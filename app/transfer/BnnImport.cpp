/*
 * Imports the articles of a semicolon-separated BNN file for one supplier through a wizard of
 * three pages. The first page collects the file, the supplier and three tax rates; leaving it runs
 * ReadBnnFile inside a small waiting dialog and shows the result on the second page. The rows read
 * are kept in Rows and are the only source for the writing step, so the file is not opened again
 * when the user finishes. onFinish then hands the rows one by one to RunImport and reports the
 * outcome on the last page. Rows and LieferantID are set in onNext and must be in place before
 * onFinish runs.
 */
#include "app/transfer/BnnImport.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/DialogControls.h"
#include "app/transfer/CsvPreview.h"
#include "app/transfer/ImportRows.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/base/Currency.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

using vtr::ui::twips;

namespace {
const QString CrLf = QStringLiteral("\r\n");
} // namespace

namespace vtr::transfer {

namespace {

// A price field: its number rounded to the currency's four places, 0 when
// it is none, shown with two decimals.
QString priceText(const QString &field)
{
    // The number goes through Currency before it is formatted, so "2,499" is held as 2.4990 and
    // shown as 2.50. The result is text because a row consists of strings throughout.
    const std::optional<double> value = vtr::text::parseGermanNumber(field.trimmed());
    return vtr::text::vbFormat(value ? Currency::fromDouble(*value) : Currency(), QStringLiteral("###0.00"));
}

} // namespace

// Turns a two-digit group code into the name of the article group. "05" gives "Getreide, Ölsaaten,
// Nußkerne"; "00", "21", a single digit or letters give "Standardgruppe".
QString BnnGroupName(const QString &code)
{
    // The position in the list is the code minus 1, so the order must not change, and a new name
    // at the end also needs a higher upper limit in the check below.
    static const char *const names[] = {
        "Brot und Backwaren", "Milch, Milchprodukte, Eier, Tofu", "Obst, Gemüse, Sprossen, Pilze",
        "Fleisch, Wurst, Snacks", "Getreide, Ölsaaten, Nußkerne", "Nudeln, Trockenfrüchte, Müsli",
        "Brotaufstriche, Honig, Nußmuse", "Würzmittel, Öle, Fette", "Süßwaren, Gebäck, Pudding",
        "Spezialsortimente", "Tee, Kaffee, Kakao", "Getränke", "Kräuter, Heilmittel, Ätherische Öle",
        "Körperpflege und Kosmetik", "Wasch- und Reinigungsmittel", "Haushaltsgeräte", "Bücher und Zeitschriften",
        "Papier, Schreibwaren, Spielzeug", "Textilien und Schuhe", "Farben, Bau- und Wohnmaterial",
    };
    // The length is tested first, which keeps both at() calls within the text.
    if (code.size() == 2 && code.at(0).isDigit() && code.at(1).isDigit()) {
        const int n = code.toInt();
        if (n >= 1 && n <= 20)
            return QString::fromUtf8(names[n - 1]);
    }
    return QStringLiteral("Standardgruppe");
}

// Reads the file line by line into rows of nine texts. The rates are expected in the order
// reduced, full, agricultural, as typed on the first page. A file that cannot be opened gives an
// empty list, the same result as a file without usable lines, so the caller sees no difference.
std::vector<QStringList> ReadBnnFile(const QString &fileName, const QStringList &rates)
{
    std::vector<QStringList> rows;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    // A DOS file's German letters, read as Windows-1252.
    const std::pair<QChar, QChar> repair[] = {
        {QChar(0x201D), QChar(0x00F6)}, {QChar(0x0081), QChar(0x00FC)},
        {QChar(0x201E), QChar(0x00E4)}, {QChar(0x00E1), QChar(0x00DF)},
    };
    // The replacements rest on how the reader decodes the bytes: the DOS byte 0x94, an "ö",
    // arrives as the character 0x201D and is turned back. Another decoding would need another
    // table.
    vtr::text::LineReader reader(&file);
    while (std::optional<QString> read = reader.readLine()) {
        try {
            QString line = *read;
            for (const auto &[from, to] : repair)
                line.replace(from, to);
            line.remove(QLatin1Char('"'));
            const QStringList f = line.split(QLatin1Char(';'));
            // Besides sorting out other kinds of lines, this count makes the fixed indexes below
            // valid; the highest one used is 37.
            if (f.size() != 69 && f.size() != 70)
                continue;
            // Lines whose fifth field is empty or "0" have no article number to import and are
            // skipped.
            if (f[4] == QStringLiteral("0") || f[4].trimmed().isEmpty())
                continue;
            const QString code = f[33].trimmed();
            // Chooses the rate box from the tax code: "1" takes the first box, "3" the third, and
            // everything else, including an empty code, the second. With the preset rates a line
            // with code "3" gets 7.0.
            const int box = code == QStringLiteral("1") ? 0 : code == QStringLiteral("3") ? 2 : 1;
            const std::optional<double> rate = vtr::text::parseGermanNumber(rates.value(box));
            // The nine values stand in the order of the columns of lvwBNN, from "EAN Nummer" to
            // "Steuersatz"; a change here has to be made there too. The article name is cut to 30
            // characters.
            rows.push_back({
                f[4].trimmed(),
                f[6].trimmed().left(30),
                f[7].trimmed(),
                BnnGroupName(f[16].left(2)),
                f[0].trimmed(),
                priceText(f[37]),
                priceText(f[35]),
                f[23].trimmed(),
                vtr::text::vbFormat(Currency::fromDouble(rate.value_or(0.0)), QStringLiteral("0.0")),
            });
        } catch (const AppError &) {
            // A line that cannot be read is left out.
        }
    }
    return rows;
}

} // namespace vtr::transfer

// A waiting window that runs the given function once and then closes itself with accept. The
// function is kept until the timer fires, so everything it refers to must live as long as the
// dialog.
frmArtikelImportBNNReadData::frmArtikelImportBNNReadData(QWidget *parent, std::function<void()> read)
    : QDialog(parent), m_read(std::move(read))
{
    setObjectName(QStringLiteral("frmArtikelImportBNNReadData"));
    setWindowTitle(QStringLiteral("Wird geladen..."));
    setFixedSize(twips(5400), twips(1500));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setText(QStringLiteral("Ihre Daten werden gelesen und ausgewertet, bitte haben Sie einen Moment Gedult.")
                     + CrLf + CrLf + QStringLiteral("Dieser Vorgang kann mehrere Minuten in Anspruch nehmen..."));
    vtr::controls::moveTwips(lblInfo, 240, 180, 4920, 1140);
    mainTimer = new QTimer(this);
    mainTimer->setObjectName(QStringLiteral("mainTimer"));
    // The half second lets the window appear before the reading starts. The reading runs in the
    // same thread and blocks the event loop, so the text would otherwise hardly be painted.
    mainTimer->setInterval(500);
    mainTimer->setSingleShot(true);
    // accept follows the reading and ends the modal run, so the caller finds its rows complete
    // when it continues.
    connect(mainTimer, &QTimer::timeout, this, [this] {
        m_read();
        accept();
    });
    // The timer starts in the constructor but can fire only once an event loop runs, which is the
    // case in runModal.
    mainTimer->start();
}

// A double click gives up the reading, but only during the half second before it starts;
// afterwards the events wait until the reading is done.
void frmArtikelImportBNNReadData::mouseDoubleClickEvent(QMouseEvent *)
{
    // Without the stop the timer could still fire after the dialog is closed, because onNext
    // processes events while the dialog object still exists.
    mainTimer->stop();
    reject();
}

// Builds the three pages, connects the wizard's buttons and calls load at the end, when the fields
// it fills exist.
frmArtikelImportBNN::frmArtikelImportBNN(QWidget *parent) : TransferWizard(parent)
{
    setObjectName(QStringLiteral("frmArtikelImportBNN"));
    setWindowTitle(QStringLiteral("BNN Schnittstelle..."));
    setFixedSize(twips(10800), twips(8400));
    // Creates the panes that the rest of the constructor addresses as wizPane[0] to wizPane[2];
    // the page numbers in the handlers count from 0 in the same way.
    mainWizard = createFrame("mainWizard", 3, wizPane);
    wizPane[0]->setHeaderTitle(QStringLiteral("Grundeinstellung für  BNN Import..."));
    wizPane[0]->setHeaderDescription(
        QStringLiteral("Wählen Sie die zu importierende BNN Datei aus und bestimmen Sie, welchem Lieferant diese "
                       "zugeordnet werden soll. Sie können natürlich auch vorher ein neuen Lieferant anlegen."));
    wizPane[1]->setHeaderTitle(QStringLiteral("Vorschau der Importdaten..."));
    wizPane[1]->setHeaderDescription(
        QStringLiteral("Sie sehen hier Ihre zu importierenden Daten. Überprüfen Sie das Ergebnis auf Richtigkeit und "
                       "klicken Sie anschließend auf Weiiter."));
    wizPane[2]->setHeaderTitle(QStringLiteral("Fertigstellen des Assistenten..."));

    WizardPane *p0 = wizPane[0];
    const auto label = [](QWidget *pane, const QString &text, int left, int top, int width) {
        auto *l = new QLabel(text, pane);
        vtr::controls::moveTwips(l, left, top, width, 255);
        return l;
    };
    label(p0, QStringLiteral("Dateiname"), 240, 1200, 3600);
    txtFileName = new QLineEdit(p0);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    vtr::controls::moveTwips(txtFileName, 240, 1500, 8400, 315);
    cmdBNNOpen = new QPushButton(QStringLiteral("Durchsuchen"), p0);
    cmdBNNOpen->setObjectName(QStringLiteral("cmdBNNOpen"));
    // Keeps Enter in one of the fields from pressing this button and opening the file dialog.
    cmdBNNOpen->setAutoDefault(false);
    vtr::controls::moveTwips(cmdBNNOpen, 8760, 1470, 1560, 375);
    label(p0, QStringLiteral("Lieferant"), 240, 2040, 3600);
    cboLieferant = new QComboBox(p0);
    cboLieferant->setObjectName(QStringLiteral("cboLieferant"));
    cboLieferant->setEditable(false);
    vtr::controls::moveTwips(cboLieferant, 240, 2340, 5040, 315);
    const char *rateNames[] = {"txtSteuerSatz_1", "txtSteuerSatz_2", "txtSteuerSatz_3"};
    const char *rateLabels[] = {"reduzierter Steuersatz", "voller Steuersatz", "landwirt. Steuersatz"};
    // Addresses of the member pointers, so that one loop can create all three boxes. The order is
    // that of the rates in ReadBnnFile: reduced, full, agricultural.
    QLineEdit **boxes[] = {&txtSteuerSatz_1, &txtSteuerSatz_2, &txtSteuerSatz_3};
    for (int i = 0; i < 3; ++i) {
        label(p0, QString::fromUtf8(rateLabels[i]), 240, 2880 + i * 420, 2400);
        *boxes[i] = new QLineEdit(p0);
        (*boxes[i])->setObjectName(QLatin1String(rateNames[i]));
        MakeAmountField(*boxes[i], AmountKeys::Any); // checked as a number on Next
        vtr::controls::moveTwips(*boxes[i], 2760, 2850 + i * 420, 1200, 315);
    }
    lblSteuerInfo = new QLabel(p0);
    lblSteuerInfo->setObjectName(QStringLiteral("lblSteuerInfo"));
    lblSteuerInfo->setWordWrap(true);
    vtr::controls::moveTwips(lblSteuerInfo, 4200, 2850, 6120, 1300);

    lvwBNN = new QTreeWidget(wizPane[1]);
    lvwBNN->setObjectName(QStringLiteral("lvwBNN"));
    lvwBNN->setRootIsDecorated(false);
    lvwBNN->setUniformRowHeights(true);
    // These headings name the values in the order in which ReadBnnFile puts them into a row.
    lvwBNN->setHeaderLabels({QStringLiteral("EAN Nummer"), QStringLiteral("Artikelname"), QStringLiteral("Langtext"),
                             QStringLiteral("Warengruppe"), QStringLiteral("Bestellnummer"), QStringLiteral("EKPreis"),
                             QStringLiteral("VKPreis"), QStringLiteral("Einheit"), QStringLiteral("Steuersatz")});
    vtr::controls::moveTwips(lvwBNN, 240, 1140, 10320, 5280);
    lblDataCount = new QLabel(wizPane[1]);
    lblDataCount->setObjectName(QStringLiteral("lblDataCount"));
    vtr::controls::moveTwips(lblDataCount, 240, 6500, 10320, 255);

    mainProgressBar = new QProgressBar(wizPane[2]);
    mainProgressBar->setObjectName(QStringLiteral("mainProgressBar"));
    mainProgressBar->setTextVisible(false);
    vtr::controls::moveTwips(mainProgressBar, 240, 5640, 10320, 300);
    mainProgressBar->hide();

    // The handler gets the number of the page being left and moves on itself with NextPane, so a
    // failed check simply keeps the page.
    connect(mainWizard, &WizardCtl::NextClick, this, &frmArtikelImportBNN::onNext);
    connect(mainWizard, &WizardCtl::PreviousClick, this, [this](short page) {
        if (page > 0)
            mainWizard->PreviousPane();
    });
    connect(mainWizard, &WizardCtl::FinishClick, this, &frmArtikelImportBNN::onFinish);
    connect(mainWizard, &WizardCtl::CloseClick, this, &QDialog::reject);
    connect(cmdBNNOpen, &QPushButton::clicked, this, [this] {
        vtr::ui::FileRequest request;
        request.mode = vtr::ui::FileDialogMode::Open;
        request.title = QStringLiteral("BNN Datei öffnen...");
        request.filter = QStringLiteral("BNN Datei    (*.bnn)|*.bnn");
        request.owner = this;
        try {
            // A cancelled file dialog arrives as an exception, so setText is not reached and the
            // path entered before stays.
            txtFileName->setText(vtr::ui::fileDialog(request));
        } catch (const vtr::AppError &e) {
            if (e.number() != vtr::err::DialogCancelled)
                ShowErrorMessage(this, e);
        }
    });
    load();
}

// Sets the wizard to its first page and fills in the starting values. Each supplier is added by
// the callback of ReadImportSuppliers; if that call fails, the error is shown and the wizard stays
// open with the suppliers added so far.
void frmArtikelImportBNN::load()
{
    mainWizard->setPaneNumber(0);
    lblSteuerInfo->setText(
        QStringLiteral("Die Steuersätze liegen in der BNN Datei als eindeutige Zahl vor. Dabei wird nur unterschieden "
                       "zwischen reduzierten, vollem und landwirtschaftlichem Steuersatz.")
        + CrLf + CrLf + QStringLiteral("Ordnen Sie den jeweiligen Steuersatz den tatsächlichen Prozentwert zu."));
    // The rates in force, not those of an older release.
    txtSteuerSatz_1->setText(vtr::text::vbFormat(G().HalberSteuerSatz, QStringLiteral("0.0")));
    txtSteuerSatz_2->setText(vtr::text::vbFormat(G().VollerSteuerSatz, QStringLiteral("0.0")));
    // The third rate starts with a fixed text, while the other two come from the global settings.
    // All three can be changed before Next.
    txtSteuerSatz_3->setText(QStringLiteral("7,0"));
    cboLieferant->clear();
    try {
        const QIcon contact = style()->standardIcon(QStyle::SP_FileIcon);
        vtr::transfer::ReadImportSuppliers(*G().Datenbank, vtr::transfer::SupplierOrder::ByName,
                                           [&](int id, const QString &name) {
                                               // The number is stored as item data with "ID" in
                                               // front, for example "ID17" for supplier 17; onNext
                                               // takes the number out again.
                                               cboLieferant->addItem(contact, name,
                                                                     QStringLiteral("ID") + QString::number(id));
                                           });
        // Preselects the first supplier, so a current index below 0 in onNext normally means that
        // the list is empty.
        if (cboLieferant->count() > 0)
            cboLieferant->setCurrentIndex(0);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

// Shows the message first and sets the focus after it, so the user lands in the field to be
// corrected.
void frmArtikelImportBNN::info(const QString &text, QWidget *focus)
{
    ShowNotice(this, text);
    focus->setFocus();
}

// Checks the first page, reads the file and shows the preview; from the second page it only sets
// the closing text and moves on. Each failed check leaves through info, before anything is read
// and before Rows is changed.
void frmArtikelImportBNN::onNext(short page)
{
    if (page == 1) {
        wizPane[2]->setHeaderDescription(QStringLiteral("Der Assistent hat nun alle Daten aufbereitet. Klicken Sie auf "
                                                        "Fertigstellen, um den Import der Daten abzuschließen."));
        mainWizard->NextPane();
        return;
    }
    if (page != 0)
        return;
    // Only an empty name is refused here. A name that cannot be opened passes and leads to a
    // preview with 0 records.
    if (txtFileName->text().trimmed().isEmpty())
        return info(QStringLiteral("Sie müssen eine gültige BNN Datei auswählen."), txtFileName);
    // Stops at the first box without a number. ReadBnnFile would take such a rate as 0, so the
    // check has to come before the reading.
    for (QLineEdit *box : {txtSteuerSatz_1, txtSteuerSatz_2, txtSteuerSatz_3})
        if (!vtr::text::parseGermanNumber(box->text()))
            return info(QStringLiteral("Sie müssen ein gültigen Steuersatz eingeben."), box);
    // Without a supplier there is nothing to link the articles to.
    if (cboLieferant->currentIndex() < 0)
        return info(QStringLiteral("Legen Sie zuerst einen Lieferanten an."), cboLieferant);
    // The 2 is the length of the "ID" prefix that load puts before the number.
    LieferantID = GetKeyID(cboLieferant->currentData().toString(), 2);

    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    const QString path = txtFileName->text().trimmed();
    const QStringList rates{txtSteuerSatz_1->text(), txtSteuerSatz_2->text(), txtSteuerSatz_3->text()};
    // Read afresh each time: going back and on again lists every article once.
    Rows.clear();
    ShowImportRows(lvwBNN, Rows);
    // The function captures path and rates by reference. That works because runModal returns only
    // after the dialog has ended, while both are still in scope.
    frmArtikelImportBNNReadData reading(this, [&] {
        Rows = vtr::transfer::ReadBnnFile(path, rates);
        ShowImportRows(lvwBNN, Rows);
    });
    vtr::ui::runModal(reading);
    // Counts the rows kept, not the lines of the file, as skipped lines never get into Rows.
    lblDataCount->setText(QStringLiteral("Es wurden ") + QString::number(Rows.size())
                          + QStringLiteral(" Datensätze für den Import aufbereitet."));
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    vtr::ui::doEvents();
    mainWizard->NextPane();
}

// Writes all rows and reports the result on the last page. Success and failure both run on to the
// lines after the catch, so the wizard is finished, the pointer restored and the writing state
// ended in either case.
void frmArtikelImportBNN::onFinish()
{
    // Set before the first row because the progress hook processes events, so clicks can arrive in
    // the middle of the run.
    setWriting(true);
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    const int total = int(Rows.size());
    // One step for each row. With no rows the range is 0 to 0, which Qt shows as a busy bar.
    mainProgressBar->setRange(0, total);
    mainProgressBar->show();
    // Starts again at 0 so that errors of an earlier run are not counted in the closing text.
    ErrorCount = 0;
    try {
        vtr::transfer::ImportRunHooks hooks;
        hooks.progress = [this](int row, int) {
            mainProgressBar->setValue(row);
            // Lets the bar repaint during the run, which otherwise keeps the event loop waiting.
            vtr::ui::doEvents();
        };
        // Only counts the failed row; what the error says is not kept, and the closing text gets
        // the number alone.
        hooks.failed = [this](int, const vtr::AppError &) { ++ErrorCount; };
        vtr::db::Database &db = *G().Datenbank;
        const vtr::transfer::ImportRunResult result = vtr::transfer::RunImport(
            db, total,
            [&](int index) {
                // A row that returns from here counts as written, so a failure can show itself
                // only through an exception from WriteBnnArticle. The index refers to Rows, which
                // must not change during the run.
                vtr::transfer::WriteBnnArticle(db, Rows[size_t(index)], LieferantID);
                return vtr::transfer::RowOutcome::Written;
            },
            hooks, {[this](int index) { return vtr::transfer::BnnRowNumber(Rows[size_t(index)]); }, LieferantID});
        mainProgressBar->hide();
        wizPane[2]->setHeaderTitle(QStringLiteral("Vorgang abgeschlossen..."));
        wizPane[2]->setHeaderDescription(vtr::transfer::ImportClosingText(result.rows, ErrorCount));
        vtr::ui::doEvents();
    } catch (const std::exception &e) {
        // Every failure of the run, not only the layer's own: the page says
        // it and the common error box shows it.
        const auto *app = dynamic_cast<const vtr::AppError *>(&e);
        // The text for the page and the error box both need an AppError. One that was thrown is
        // taken over with its own number, any other exception is wrapped with its message and the
        // name of this window.
        const vtr::AppError error = app ? *app
                                        : vtr::AppError(vtr::err::InvalidProcedureCall, objectName(),
                                                        QString::fromUtf8(e.what()));
        mainProgressBar->hide();
        wizPane[2]->setHeaderTitle(QStringLiteral("Fehler..."));
        wizPane[2]->setHeaderDescription(vtr::transfer::ImportFailureText(error));
        // The normal pointer comes back before the error box opens, so the user does not have to
        // answer it under the hourglass.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, error);
    }
    mainWizard->Finished();
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    setWriting(false);
}

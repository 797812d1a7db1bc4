/*
 * Turns a file of fixed-position article lines into rows of ten text cells and takes them through
 * a three-page wizard into the database. Leaving the first page checks the inputs, calls
 * ReadBuschDataFile and keeps the result in Rows; the second page shows those rows, and Finish
 * hands the same rows to RunImport, so the file is not read again in between. The reader checks a
 * line before cutting it, and one refused line discards the whole file. The order in which the
 * reader appends cells is a contract with the captions, the list and the error list.
 */
#include "app/transfer/BuschDataImport.h"

#include "app/contacts/frmLieferantDetail.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/DialogControls.h"
#include "app/kit/WindowOpeners.h"
#include "app/transfer/CsvPreview.h"
#include "app/transfer/ImportRows.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/text/Codec.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <cmath>
#include <limits>

using vtr::ui::twips;

namespace {

const QString Source = QStringLiteral("BuschDataImport");
const QString CrLf = QStringLiteral("\r\n");

// A field by its first position (1-based) and length; shorter or empty
// where the line ends before it.
QString field(const QString &line, int first, int length)
{
    // QString::mid gives an empty string when the start lies past the end and a short one when the
    // length runs over it. A 76-character line therefore yields an empty sale price at position 77
    // without a check here.
    return line.mid(first - 1, length);
}

// The shortest article line ends with the purchase price; a longer one
// carries the sale price whole.
constexpr int ShortLine = 76;
// The sale price fills positions 77 to 83, so a length from 77 to 82 would cut it. No field is
// taken from behind position 83.
constexpr int FullLine = 83;

// A line the file cannot be imported with: a control character, a length
// that cuts a field, a number field that is not digits (an exponent, a sign,
// letters). Nothing of such a file is shown or written.
void refuseGarbage(const QString &line, int number)
{
    // Throws, so the first problem found ends the checks and is the one the user sees.
    const auto refuse = [number](const QString &what) {
        throw vtr::transfer::BuschDataFileRefused(
            QStringLiteral("Diese Datei kann nicht gelesen werden: Zeile %1 %2. Es wurden keine Daten übernommen.")
                .arg(number)
                .arg(what));
    };
    // The whole line is tested, not just the parts that become cells, and a tab counts as a
    // control character.
    for (const QChar ch : line)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            refuse(QStringLiteral("enthält ein Steuerzeichen"));
    if (line.size() < ShortLine || (line.size() > ShortLine && line.size() < FullLine))
        refuse(QStringLiteral("ist %1 Zeichen lang (eine Artikelzeile hat %2 oder mindestens %3 Zeichen)")
                   .arg(line.size())
                   .arg(ShortLine)
                   .arg(FullLine));
    // These positions and lengths must match the cuts in ReadBuschDataFile; a field moved there
    // has to move here too. The flag at 68 and the tax code at 69 are not listed because the
    // reader has a fallback for other characters in them.
    const struct {
        int first, length;
        const char *name;
    } numbers[] = {{64, 4, "Menge"}, {70, 7, "EK Preis"}, {77, 7, "VK Preis"}};
    for (const auto &n : numbers) {
        // Blanks around the digits are dropped, and a field of nothing but blanks passes because
        // the loop then has no character to test. "125 " passes, while "1 25" and "12,5" are
        // refused.
        const QString value = TrimBlanks(field(line, n.first, n.length));
        for (const QChar ch : value)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                refuse(QStringLiteral("hat im Feld %1 \"%2\" keine Zahl").arg(QLatin1String(n.name), value));
    }
}

// Holds the one dialog function the wizards share. As a local static it is built on first use, so
// it can be set or read at any point of the start-up. It is empty until setBuschSupplierDialog
// fills it, and onNewSupplier tests for that.
BuschSupplierDialog &supplierDialog()
{
    static BuschSupplierDialog dialog;
    return dialog;
}

} // namespace

void setBuschSupplierDialog(BuschSupplierDialog dialog)
{
    supplierDialog() = std::move(dialog);
}

namespace vtr::transfer {

// The text is kept twice: as UTF-8 for what() and as a QString in `notice`, which the wizard shows
// without converting it back.
BuschDataFileRefused::BuschDataFileRefused(const QString &text) : std::runtime_error(text.toStdString()), notice(text)
{
}

// The table is indexed by code minus 10, so "10" takes the first entry and "89" the last of the
// 80. An entry added or removed in the middle would shift the group of each code after it.
QString BuschGroupName(const QString &code)
{
    static const char *const names[] = {
        "Modellbahn /techn. Zubhör I u.0", "Modellbahn / techn. Zubehör H0", "Modellbahn / tehcn. Zubehör N",
        "Modellbahn / techn. Zubehör TT", "Geländeausstattung I, 0, H0", "Geländeausstattung TT, N, Z",
        "Zubehör für alle Spuren", "Autobahnen", "Miniaturfahrzeuge H0", "Miniaturfahrzeuge N u. Z",
        "Funktions Modellbau", "Modellbau Zubehör", "Bausätze für Standmodelle", "RC Fertigmodelle",
        "Mal und Künstlerbedarf", "Bastel und Hobbykästen", "Bastelmaterial", "Literatur für Hobby / Bastelarbeiten",
        "Modellbau Standardgruppe", "Heimwerker / Hobbywerkzeug",
        "Zivil- Miniaturen", "Miniaturen Standardgruppe", "Militär / Zivilminiaturen", "Mechanisches Spielzeug 1",
        "Mechanisches Spielzeug Standardgruppe", "Mechanisches Spielzeug 2", "Mechanisches Spielzeug 3",
        "Bau- und Experimentierkästen", "Konstruktionsbaukästen", "Sonstiges mech. Spielzeug",
        "Baby- Kleinkinderspielzeug", "Kleinkinderspielzeug", "Rollendes Spielzeug", "Aufstell Spielzeug",
        "Spielzeug Standardgruppe", "Kaufläden, Tafeln, Kasperle", "Puppenhäuser und Möbel",
        "Küchen und Haushaltsgeräte", "Haushalt Standardgruppe", "Kinderzimmereinrichtungen",
        "Babypuppen", "Steh- Puppen", "Baby- Kleidung- und Wäsche", "Stehpuppen- Kleidung",
        "Puppenwagen- und Zubehör", "Puppenmöbel- und Zubehör", "Kinderkosmetik", "Ankleidepuppen und Zubehör",
        "Plüschtiere- und Figuren", "Fell, Leder, Stofftiere",
        "Kindergesellschaftsspiele", "Erwachsenenspiele", "Quartette- und Kartenspiele", "Beschäftigungsspiele",
        "Elektronische Spiele", "Schulbedarf- Schreibwaren", "Bilderbücher und Comics",
        "Jugend und Erwachsenenbücher", "Musikspielwaren", "Hörspiel- Videokassetten",
        "Kinderfahrzeuge, Fahrräder", "Sand- und Gartenspielzeug", "Flug- und Wasserspielzeuge",
        "Sport- und Gymnastikartikel", "Sport- und Freiluftspiele", "Sportbekleidung", "Sport Standardgruppe",
        "Wassersport / Badeartikel", "Camping / Reiseartikel", "Wintersportartikel",
        "Pistolen, Cowboys, Indianer", "Carnevalskostüme, Mode", "Carnevalszubehör", "Geburtstags / Partyartikel",
        "Sylvesterartikel", "Oster, Weihnachstartikel", "Verlosungsartikel usw.", "Boutique / Geschenkartikel",
        "Saissonartikel Standardgruppe", "Taschen, Koffer, Körbe",
    };
    // QChar::isDigit also accepts digits of other scripts, hence the additional test for ASCII.
    // Codes such as "5" or "1A" fail here, and "05" fails the range test below; they all end in
    // the standard group.
    if (code.size() == 2 && code.at(0).isDigit() && code.at(1).isDigit() && code.at(0).unicode() < 128
        && code.at(1).unicode() < 128) {
        const int n = code.toInt();
        if (n >= 10 && n <= 89)
            return QString::fromUtf8(names[n - 10]);
    }
    return QStringLiteral("Standardgruppe");
}

// The order equals the order in which ReadBuschDataFile appends its cells. The list is built once
// and handed out by reference.
const QStringList &BuschDataCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Bestell-Nr"), QStringLiteral("EAN / Artikel-Nr."), QStringLiteral("Artikelname"),
        QStringLiteral("Warengruppe"), QStringLiteral("Menge"), QStringLiteral("Einheit"),
        QStringLiteral("Steuersatz"), QStringLiteral("EKPreis"), QStringLiteral("VKPreis"),
        QStringLiteral("Rabatt Ja/Nein")};
    return captions;
}

// Reads line by line, checks each line that is not blank with refuseGarbage and then cuts it into
// cells. Later cells build on earlier ones: the EAN falls back to cell 0 and the sale price to
// cell 7, so the order of the appends matters. An exception leaves the caller without any rows,
// even if earlier lines were good.
std::vector<QStringList> ReadBuschDataFile(const QString &fileName, int markupPercent)
{
    QFile file(fileName);
    // Tested before opening so that a missing file gets its own error; any other failure to open
    // becomes error 75.
    if (!QFileInfo::exists(fileName))
        throw AppError(vtr::err::FileNotFoundVb, Source, QStringLiteral("Datei nicht gefunden"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(75, Source, QStringLiteral("Pfad-/Dateizugriffsfehler"));
    const QString priceFormat = G().VKPreisFormat.isEmpty() ? QStringLiteral("###0.00") : G().VKPreisFormat;
    // Prices stand in the file as whole cents: "0001250" is 1250 / 100 = 12.5, shown in the price
    // format. Text that is not a number gives an empty cell, which the sale price rule below
    // relies on.
    const auto cents = [&](const QString &text) {
        const std::optional<double> value = vtr::text::parseGermanNumber(TrimBlanks(text));
        return value ? vtr::text::vbFormat(*value / 100.0, priceFormat) : QString();
    };
    std::vector<QStringList> rows;
    vtr::text::LineReader reader(&file);
    int number = 0;
    while (std::optional<QString> read = reader.readLine()) {
        const QString &line = *read;
        ++number;
        // The line was already counted, so the number in a refusal matches the line in a text
        // editor even after blank lines.
        if (TrimBlanks(line).isEmpty())
            continue;
        refuseGarbage(line, number);
        QStringList c;
        c << TrimBlanks(field(line, 8, 11));
        const QString ean = TrimBlanks(field(line, 48, 13));
        const std::optional<double> eanNumber = vtr::text::parseGermanNumber(ean);
        // An EAN of blanks or zeros, such as 0000000000000, counts as missing, and the order
        // number takes its place.
        c << (ean.isEmpty() || (eanNumber && *eanNumber == 0.0) ? c[0] : ean);
        // The name is in the DOS code page; every other field is plain ASCII.
        c << vtr::text::decode(vtr::text::encode(TrimBlanks(field(line, 19, 29))), vtr::text::Codepage::Oem850);
        c << BuschGroupName(TrimBlanks(field(line, 62, 2)));
        const std::optional<double> menge = vtr::text::parseGermanNumber(TrimBlanks(field(line, 64, 4)));
        c << (menge ? vtr::text::vbFormat(*menge) : QString());
        c << QStringLiteral("Stück");
        const QString tax = field(line, 69, 1);
        // Only the ASCII digits count as a code; a blank or a letter falls into the branch of the
        // full rate below, not into the one without tax.
        const bool digit = tax.size() == 1 && tax.at(0) >= QLatin1Char('0') && tax.at(0) <= QLatin1Char('9');
        // Code 1 is the full rate, 2 the reduced one, other digits none.
        c << (!digit || tax == QStringLiteral("1") ? vtr::text::vbFormat(G().VollerSteuerSatz)
              : tax == QStringLiteral("2")         ? vtr::text::vbFormat(G().HalberSteuerSatz)
                                                   : QStringLiteral("0,0"));
        c << cents(field(line, 70, 7));
        c << cents(field(line, 77, 7));
        // The markup works on the formatted purchase price in cell 7, so the result builds on the
        // price the user sees. With 10.00 and 25 percent it is 10.00 * 1.25 = 12.50. If the
        // purchase price is empty too, the sale price stays as it is.
        const std::optional<double> vk = vtr::text::parseGermanNumber(c[8]);
        if ((c[8].isEmpty() || (vk && *vk == 0.0)) && !c[7].isEmpty())
            c[8] = vtr::text::vbFormat(vtr::text::parseGermanNumber(c[7]).value_or(0.0) * (1.0 + markupPercent / 100.0),
                                       priceFormat);
        // "0" is the one digit that means no discount; 1 to 9, and a character that is not a
        // number, give "Ja".
        const std::optional<double> flag = vtr::text::parseGermanNumber(field(line, 68, 1));
        c << (!flag || std::trunc(*flag) > 0 ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        rows.push_back(c);
    }
    return rows;
}

} // namespace vtr::transfer

// Builds the three panes first, since the controls need them as parents, then connects the buttons
// and fills the supplier list last. No file is touched until the user leaves the first page.
frmArtikelImportBuschData::frmArtikelImportBuschData(QWidget *parent) : TransferWizard(parent)
{
    setObjectName(QStringLiteral("frmArtikelImportBuschData"));
    setWindowTitle(QStringLiteral("Artikelimport Busch Data Format"));
    setFixedSize(twips(10800), twips(8400));
    mainWiz = createFrame("mainWiz", 3, wizPane);
    const auto label = [](QWidget *pane, const QString &text, int left, int top, int width) {
        auto *l = new QLabel(text, pane);
        vtr::controls::moveTwips(l, left, top, width, 255);
        return l;
    };
    WizardPane *p0 = wizPane[0];
    label(p0, QStringLiteral("Dateiname"), 240, 1200, 3600);
    txtFileName = new QLineEdit(p0);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    SelectAllOnFocus(txtFileName);
    vtr::controls::moveTwips(txtFileName, 240, 1500, 8400, 315);
    cmdOpenFile = new QPushButton(QStringLiteral("Durchsuchen"), p0);
    cmdOpenFile->setObjectName(QStringLiteral("cmdOpenFile"));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in a text box
    // could then press this button.
    cmdOpenFile->setAutoDefault(false);
    vtr::controls::moveTwips(cmdOpenFile, 8760, 1470, 1560, 375);
    label(p0, QStringLiteral("Lieferant"), 240, 2040, 3600);
    // The supplier is the entry chosen; no text can be typed.
    cboLieferant = new QComboBox(p0);
    cboLieferant->setObjectName(QStringLiteral("cboLieferant"));
    cboLieferant->setEditable(false);
    vtr::controls::moveTwips(cboLieferant, 240, 2340, 6000, 315);
    cmdNewLieferant = new QPushButton(QStringLiteral("Neuer Lieferant"), p0);
    cmdNewLieferant->setObjectName(QStringLiteral("cmdNewLieferant"));
    cmdNewLieferant->setAutoDefault(false);
    vtr::controls::moveTwips(cmdNewLieferant, 6360, 2310, 1800, 375);
    label(p0, QStringLiteral("Prozentualer Aufschlag bei Nichtangabe des VK Preises"), 240, 2880, 5400);
    txtAufschlag = new QLineEdit(QStringLiteral("25"), p0);
    txtAufschlag->setObjectName(QStringLiteral("txtAufschlag"));
    MakeAmountField(txtAufschlag, AmountKeys::Any); // checked as a number on Next
    vtr::controls::moveTwips(txtAufschlag, 5760, 2850, 960, 315);

    wizPane[1]->setHeaderTitle(QStringLiteral("Inhalt der Importdatei..."));
    wizPane[1]->setHeaderDescription(
        QStringLiteral("Sie sehen hier den Inhalt der angegebenen Importdatei. Überprüfen Sie, ob es sich um die "
                       "richtige Datei handelt und klicken Sie auf Weiter..."));
    lvwDetail = new QTreeWidget(wizPane[1]);
    lvwDetail->setObjectName(QStringLiteral("lvwDetail"));
    lvwDetail->setRootIsDecorated(false);
    lvwDetail->setUniformRowHeights(true);
    lvwDetail->setHeaderLabels(vtr::transfer::BuschDataCaptions());
    vtr::controls::moveTwips(lvwDetail, 240, 1140, 10320, 5640);

    WizardPane *p2 = wizPane[2];
    // Creates one switch on the last pane and returns it, so the caller can keep it in its member;
    // runFinish reads the state from there.
    const auto check = [p2](const char *name, const QString &caption, bool on, int top) {
        auto *box = new QCheckBox(caption, p2);
        box->setObjectName(QLatin1String(name));
        box->setChecked(on);
        vtr::controls::moveTwips(box, 240, top, 7200, 255);
        return box;
    };
    chkVKUpdate = check("chkVKUpdate", QStringLiteral("Bei vorhandenen Artikel VK Preis 1 aktualisieren"), true, 2640);
    chkVK2Update = check("chkVK2Update", QStringLiteral("Bei vorhandenen Artikel VK Preis 2 mit VK Preis 1 aktualisieren"),
                         false, 3000);
    chkVK3Update = check("chkVK3Update", QStringLiteral("Bei vorhandenen Artikel VK Preis 3 mit VK Preis 1 aktualisieren"),
                         false, 3360);
    chkEKNetto = check("chkEKNetto", QStringLiteral("EK Preise sind Netto Werte..."), false, 3840);
    chkVKNetto = check("chkVKNetto", QStringLiteral("VK Preise sind Netto Werte..."), false, 4200);
    createRunStatus(p2, lblStatus, mainProgressBar);

    connect(mainWiz, &WizardCtl::NextClick, this, &frmArtikelImportBuschData::onNext);
    // The first page has nothing before it, so the click is ignored there.
    connect(mainWiz, &WizardCtl::PreviousClick, this, [this](short page) {
        if (page > 0)
            mainWiz->PreviousPane();
    });
    connect(mainWiz, &WizardCtl::FinishClick, this, &frmArtikelImportBuschData::onFinish);
    connect(mainWiz, &WizardCtl::CloseClick, this, &QDialog::reject);
    connect(cmdOpenFile, &QPushButton::clicked, this, [this] {
        const QString path = CsvOpenFileName(this, QStringLiteral("Alle Dateitypen    (*.*)|*.*"));
        if (!path.isEmpty())
            txtFileName->setText(path);
    });
    connect(cmdNewLieferant, &QPushButton::clicked, this, &frmArtikelImportBuschData::onNewSupplier);

    mainWiz->setPaneNumber(0);
    wizPane[0]->setHeaderTitle(QStringLiteral("Willkommen..."));
    wizPane[0]->setHeaderDescription(
        QStringLiteral("Dieser Assistent hilft Ihnen beim Importieren Ihrer Artikeldaten im Busch Data Format. ")
        + QStringLiteral("Dabei werden Sie aufgefordert, die einzelnen Spalten der Tabelle zuzuordnen.") + CrLf
        + QStringLiteral("Wählen Sie die CSV Datei aus, welche Sie importieren möchten und klicken Sie auf Weiter.")
        + CrLf + QStringLiteral("Achten Sie darauf, dass die erste Zeile die Feldnamen enthält."));
    wizPane[2]->setHeaderTitle(QStringLiteral("Fertigstellen..."));
    wizPane[2]->setHeaderDescription(
        QStringLiteral("Der Assistent hat nun alle benötigten Daten.") + CrLf + CrLf
        + QStringLiteral("Klicken Sie auf Fertigstellen, ")
        + QStringLiteral("um die ausgewählten Lieferanten zu imporieren. Doppelte Lieferanten und fehlerhafte Daten "
                         "werden nicht importiert."));
    // Selects the entry "ID0", which stands for no supplier.
    FillSupplierCombo(0);
}

// Rebuilds the list and looks the supplier up by its key, for example "ID17" for 17. If the key is
// not in the list, the first entry, "ID0", stays selected, as FillLieferantenChoice leaves it.
void frmArtikelImportBuschData::FillSupplierCombo(int SelectId)
{
    FillLieferantenChoice(cboLieferant);
    const int at = cboLieferant->findData(QStringLiteral("ID") + QString::number(SelectId));
    if (at >= 0)
        cboLieferant->setCurrentIndex(at);
}

// The dialog and this method talk through G().LieferantRecord: it is prepared here, filled by the
// dialog and then stored as a new row. If storing fails, the list has not been refilled yet and
// keeps its selection.
void frmArtikelImportBuschData::onNewSupplier()
{
    LieferantRecordType &r = G().LieferantRecord;
    // Starts from an empty record so that no values of a supplier handled earlier show up in the
    // dialog.
    r = LieferantRecordType{};
    r.New = true;
    r.Anrede = QStringLiteral("Firma");
    r.Land = QStringLiteral("Deutschland");
    if (!supplierDialog()) {
        ShowNotYetAvailable(this);
        return;
    }
    // Both signs of consent are needed: the function's return value and the OK mark in the record.
    if (!supplierDialog()(this) || r.OK == 0)
        return;
    try {
        // The new number goes back into the record, and the refilled list selects the supplier
        // just added.
        r.LieferantID = AddLieferantRow(*G().Datenbank, r);
        FillSupplierCombo(r.LieferantID);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

// `page` is the page being left. Page 1 just moves on, page 0 must pass its checks and a complete
// read first, and any other page is ignored.
void frmArtikelImportBuschData::onNext(short page)
{
    if (page == 1) {
        mainWiz->NextPane();
        return;
    }
    if (page != 0)
        return;
    const auto refuse = [this](const QString &text, QWidget *focus) {
        ShowNotice(this, text);
        focus->setFocus();
    };
    const QString name = TrimBlanks(txtFileName->text());
    if (name.isEmpty())
        return refuse(QStringLiteral("Sie müssen eine gültige Busch Data Datei auswählen."), txtFileName);
    // The markup is rounded to a whole percent, under the default rounding mode with halves going
    // to the even number: "12,5" becomes 12. The range is tested before the cast because the value
    // must fit a qint16, -32768 to 32767. A negative markup is accepted.
    const std::optional<double> markup = vtr::text::parseGermanNumber(txtAufschlag->text());
    const double rounded = markup ? std::nearbyint(*markup) : 0.0;
    if (!markup || rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return refuse(QStringLiteral("Sie müssen ein gültigen Aufschlag bei nichtangabe des VK Preises eingeben."),
                      txtAufschlag);
    MarkupPercent = qint16(rounded);
    // The supplier is fixed here, like the markup; runFinish uses this member and does not look at
    // the combo box again.
    SupplierId = GetKeyID(cboLieferant->currentData().toString(), 2);
    // Rows and list are emptied before the read, so after a failed read neither still holds the
    // previous file.
    Rows.clear();
    ShowImportRows(lvwDetail, Rows);
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        Rows = vtr::transfer::ReadBuschDataFile(name, MarkupPercent);
        ShowImportRows(lvwDetail, Rows);
    } catch (const vtr::AppError &e) {
        // A file that cannot be opened is reported, and the page stays.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e);
        return;
    } catch (const vtr::transfer::BuschDataFileRefused &e) {
        // The normal pointer comes back before the message opens; otherwise the hourglass would
        // stay while the user reads it.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        return refuse(e.notice, txtFileName);
    }
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    // Reached only after a complete read. A file of blank lines gets here too, with an empty list.
    mainWiz->NextPane();
}

// Errors that leave runFinish, such as an error list that cannot be opened, end up on the closing
// page instead of a message box. The wizard counts as finished in this case as well, and the
// writing state is taken back on both paths.
void frmArtikelImportBuschData::onFinish()
{
    setWriting(true);
    try {
        runFinish();
    } catch (const vtr::AppError &e) {
        lblStatus->hide();
        mainProgressBar->hide();
        wizPane[2]->setHeaderTitle(QStringLiteral("Fehler..."));
        wizPane[2]->setHeaderDescription(vtr::transfer::ImportFailureText(e));
        mainWiz->Finished();
    }
    setWriting(false);
}

// Collects the switches, opens the error list, runs the import over Rows and shows the result.
// `errors`, `s` and `hooks` are locals that the callbacks use by reference, so they must live
// until RunImport returns.
void frmArtikelImportBuschData::runFinish()
{
    using namespace vtr::transfer;
    // Locked because the switches are copied into `s` once; a later click would have no effect on
    // the run.
    for (QCheckBox *box : {chkVKUpdate, chkVK2Update, chkVK3Update, chkEKNetto, chkVKNetto})
        box->setEnabled(false);
    const int total = int(Rows.size());
    mainProgressBar->setRange(0, total);
    mainProgressBar->show();
    lblStatus->show();
    FailedRowCount = 0;
    // Opened before the first article is written: if the file cannot be created, the constructor
    // throws and no row has reached the database.
    ImportErrorList errors(BuschDataCaptions());
    BuschImportSwitches s;
    s.supplierId = SupplierId;
    s.ekNetto = chkEKNetto->isChecked();
    s.vkNetto = chkVKNetto->isChecked();
    s.vkUpdate = chkVKUpdate->isChecked();
    s.vk2Update = chkVK2Update->isChecked();
    s.vk3Update = chkVK3Update->isChecked();
    ImportRunHooks hooks;
    hooks.progress = runProgress(lblStatus, mainProgressBar);
    // `index` is the position in Rows, so the error list receives the cells exactly as the preview
    // showed them, under the same captions.
    hooks.failed = [&](int index, const vtr::AppError &) {
        ++FailedRowCount;
        errors.writeRow(Rows[size_t(index)]);
    };
    // This hook is the one place where the list is closed. A failure to close throws from inside
    // the hook.
    hooks.beforeCommit = [&] { errors.close(); };
    vtr::db::Database &db = *G().Datenbank;
    // RunImport gets the row count and a callback for one row, not the rows themselves. A row
    // counts as written when ImportBuschRow returns; a failure is signalled by an exception, not
    // by another outcome. The last argument supplies the row's number and the supplier.
    const ImportRunResult result = RunImport(
        db, total,
        [&](int index) {
            ImportBuschRow(db, Rows[size_t(index)], s);
            return RowOutcome::Written;
        },
        hooks, {[this](int index) { return BuschRowNumber(Rows[size_t(index)]); }, s.supplierId});
    lblStatus->hide();
    mainProgressBar->hide();
    wizPane[2]->setHeaderTitle(QStringLiteral("Vorgang abgeschlossen..."));
    wizPane[2]->setHeaderDescription(ImportClosingText(result.rows, FailedRowCount));
    mainWiz->Finished();
    // Asked after the closing page is set, and only if at least one row went into the error list.
    if (FailedRowCount > 0)
        AskOpenImportErrorList(this, QStringLiteral("wurden"));
}

/*
 * Lets the user edit one vehicle in captioned boxes and hands the result back through
 * G().KundenKFZInfoRecord. The constructor builds the boxes, chains their focus and then loads the
 * record, so the caller has to fill the record before it creates the dialog. Saving copies the
 * boxes back, and the record's OK field carries the outcome: 1 after a save, 0 after a cancel or a
 * refused date. The other fields count as confirmed only when OK is 1.
 */
#include "app/contacts/frmKundenKFZInfo.h"
#include "app/contacts/ContactWindow.h"
#include "app/kit/DialogControls.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "components/wizard/WizardPane.h"
#include "components/wizard/sevText.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Twips.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

const QString Digits = QStringLiteral("0123456789");

// Creates one captioned box as a child of parent, which owns it. A maxLength of 0 sets no limit,
// as for the holder's free text; a multi-line box gets more than twice the height.
sevText *box(QWidget *parent, const char *name, const char *caption, int maxLength, bool multiLine = false)
{
    auto *t = new sevText(parent, multiLine);
    t->setObjectName(QString::fromLatin1(name));
    t->setCaption(QString::fromUtf8(caption));
    if (maxLength > 0)
        t->setMaxLength(maxLength);
    t->setMinimumHeight(twips(multiLine ? 1200 : 540));
    return t;
}

} // namespace

frmKundenKFZInfo::frmKundenKFZInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKundenKFZInfo"));
    setWindowTitle(QStringLiteral("KFZ Informationen"));
    QVBoxLayout *layout = AddDialogHeader(
        this, QStringLiteral("KFZ Informationen zum Kunden..."),
        QStringLiteral("Bitte geben Sie die Informationen für das Fahrzeug des Kunden ein und klicken Sie auf "
                       "Speichern. Sie können diese Informationen jederzeit ändern."),
        &wizPane);

    txtKennzeichen = box(this, "txtKennzeichen", "Amtl. Kennzeichen", 15);
    txtKennzeichen->setUpperCase(true);
    txtHalter = box(this, "txtHalter", "Daten zum Halter", 0, true);
    txtTUEV = box(this, "txtTUEV", "TÜV Termin", 7);
    // The mask has seven places, as many as the length limit of 7, so the two have to be changed
    // together.
    txtTUEV->setMask(QStringLiteral("##/####"));
    txtAU = box(this, "txtAU", "AU Termin", 7);
    txtAU->setMask(QStringLiteral("##/####"));
    txtSchlussel2 = box(this, "txtSchlussel2", "Schlüssel-Nr. zu 2", 4);
    // Only digits may be entered, but the value stays a text in the record, so a leading zero is
    // kept.
    txtSchlussel2->setAllowedCharacters(Digits);
    txtSchlussel3 = box(this, "txtSchlussel3", "Schlüssel-Nr. zu 3", 3);
    txtSchlussel3->setAllowedCharacters(Digits);
    txtMarke = box(this, "txtMarke", "Marke", 20);
    txtTyp = box(this, "txtTyp", "Typ", 20);
    txtFahrgestellNr = box(this, "txtFahrgestellNr", "Fahrgestell-Nr", 17);
    txtFahrgestellNr->setUpperCase(true);
    txtKW = box(this, "txtKW", "PS / KW", 7);
    txtKW->setUpperCase(true);
    txtKW->setMask(QStringLiteral("?##/###"));
    txtHubraum = box(this, "txtHubraum", "Hubraum in cm3", 4);
    txtHubraum->setAllowedCharacters(Digits);
    txtErstzulassung = box(this, "txtErstzulassung", "Tag der Erstzulassung", 10);
    // The text of this box is turned into a date only in cmdOK_Click; until then it is a plain
    // string.
    txtErstzulassung->setDateMode(true);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    grid->setHorizontalSpacing(twips(180));
    grid->addWidget(txtKennzeichen, 0, 0);
    // Spans three rows, beside the plate, TÜV and AU boxes in column 0.
    grid->addWidget(txtHalter, 0, 1, 3, 2);
    grid->addWidget(txtTUEV, 1, 0);
    grid->addWidget(txtAU, 2, 0);
    grid->addWidget(txtSchlussel2, 3, 0);
    grid->addWidget(txtSchlussel3, 3, 1);
    grid->addWidget(txtMarke, 4, 0);
    grid->addWidget(txtTyp, 4, 1);
    grid->addWidget(txtFahrgestellNr, 5, 0);
    grid->addWidget(txtKW, 5, 1);
    grid->addWidget(txtHubraum, 6, 0);
    grid->addWidget(txtErstzulassung, 6, 1);
    layout->addLayout(grid);

    // No default button: Enter saves nothing.
    cmdOK = makeButton(this, "cmdOK", QStringLiteral("&Speichern"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("A&bbrechen"));
    AddDialogFoot(layout, {cmdOK, cmdCancel});
    setMinimumWidth(twips(7800));

    // Tab follows this list, not the grid; a new box needs an entry here to get its focus proxy
    // and its place in the chain.
    sevText *order[] = {txtKennzeichen, txtHalter, txtTUEV,          txtAU,  txtSchlussel2, txtSchlussel3,
                        txtMarke,       txtTyp,    txtFahrgestellNr, txtKW,  txtHubraum,    txtErstzulassung};
    QWidget *previous = nullptr;
    for (sevText *t : order) {
        // The box itself is only a frame around an editor. A box without a line edit has its
        // editor looked up by the object name txtText. The proxy makes setFocus on the box land in
        // that editor.
        QWidget *f = t->lineEdit() ? static_cast<QWidget *>(t->lineEdit()) : t->findChild<QWidget *>(QStringLiteral("txtText"));
        t->setFocusProxy(f);
        if (previous)
            setTabOrder(previous, f);
        previous = f;
    }
    // After the loop, previous is the editor of the last box, so the buttons follow the first
    // registration date.
    setTabOrder(previous, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    Form_Load();
    txtKennzeichen->setFocus();
}

void frmKundenKFZInfo::Form_Load()
{
    const KundenKFZInfoRecordType &r = G().KundenKFZInfoRecord;
    const std::pair<sevText *, const QString *> texts[] = {
        {txtKennzeichen, &r.Kennzeichen}, {txtHalter, &r.Halter},     {txtTUEV, &r.TUEV},
        {txtAU, &r.AU},                   {txtSchlussel2, &r.Schluessel2}, {txtSchlussel3, &r.Schluessel3},
        {txtMarke, &r.Marke},             {txtTyp, &r.Typ},           {txtFahrgestellNr, &r.FahrgestellNr},
        {txtKW, &r.KW},                   {txtHubraum, &r.Hubraum}};
    // A field that cannot take its value is left as it is.
    for (const auto &[field, value] : texts)
        field->setText(*value);
    // An invalid date shows as an empty box. A valid one, such as 05.03.2010, has ten characters
    // and just fits the box's limit of 10.
    txtErstzulassung->setText(r.Erstzulassung.isValid() ? r.Erstzulassung.date().toString(QStringLiteral("dd.MM.yyyy"))
                                                        : QString());
}

void frmKundenKFZInfo::cmdOK_Click()
{
    KundenKFZInfoRecordType &r = G().KundenKFZInfoRecord;
    // The eleven texts are copied before the date is checked, so after a refused date the record
    // already holds them while OK is 0.
    r.Kennzeichen = txtKennzeichen->Text();
    r.Halter = txtHalter->Text();
    r.TUEV = txtTUEV->Text();
    r.AU = txtAU->Text();
    r.Schluessel2 = txtSchlussel2->Text();
    r.Schluessel3 = txtSchlussel3->Text();
    r.Marke = txtMarke->Text();
    r.Typ = txtTyp->Text();
    r.FahrgestellNr = txtFahrgestellNr->Text();
    r.KW = txtKW->Text();
    r.Hubraum = txtHubraum->Text();
    const std::optional<QDateTime> date = vtr::text::parseGermanDate(txtErstzulassung->Text());
    if (!date) {
        // accept is not reached, so the dialog stays open with its entries for another try.
        r.OK = 0;
        ShowErrorMessage(this, 13, objectName(), QStringLiteral("Typen unverträglich"));
        return;
    }
    // Only the day counts, so the time is set to midnight.
    r.Erstzulassung = QDateTime(date->date(), QTime(0, 0));
    r.OK = 1;
    accept();
}

// Escape, the cancel button and the close box: nothing is confirmed.
void frmKundenKFZInfo::reject()
{
    // Set before the base class ends the dialog, so the caller finds 0 even if the record came in
    // with 1.
    G().KundenKFZInfoRecord.OK = 0;
    QDialog::reject();
}

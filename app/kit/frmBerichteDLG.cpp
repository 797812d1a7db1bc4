/*
 * Asks for a value, a date or a date range and passes question and answer through the global
 * BerichteDialogRecord. AskBerichteDialog puts the mode into the record before it creates the
 * dialog, because the constructor ends with Form_Load, which reads the mode to choose the visible
 * fields. The OK handler writes the answer back into the record, and Ok tells AskBerichteDialog
 * whether there is one to return.
 */
#include "app/kit/frmBerichteDLG.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/Abfragen.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

// The system's short date form (German regional settings).
const QString ShortDate = QStringLiteral("dd.MM.yyyy");

} // namespace

frmBerichteDLG::frmBerichteDLG(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBerichteDLG"));
    setWindowTitle(QStringLiteral("Abfrageoption"));
    // AskBerichteDialog keeps the dialog on the stack, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twips(120));
    wizPane = new WizardPane(this);
    wizPane->setObjectName(QStringLiteral("wizPane"));
    wizPane->setShowHeader(true);
    wizPane->setFixedHeight(twips(960));
    layout->addWidget(wizPane);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(360), twips(240), twips(360), twips(120));
    for (int i = 0; i < 2; ++i) {
        lblBezeichnung[i] = new QLabel(this);
        lblBezeichnung[i]->setObjectName(QStringLiteral("lblBezeichnung"));
        // Both captions carry the same object name; the index is what tells them apart.
        vtr::controls::setControlIndex(lblBezeichnung[i], i);
    }
    lblBezeichnung[0]->setText(QStringLiteral("Startdatum"));
    lblBezeichnung[1]->setText(QStringLiteral("Enddatum"));
    txtWert = new QLineEdit(this);
    txtWert->setObjectName(QStringLiteral("txtWert"));
    auto makePicker = [this](const char *name) {
        auto *picker = new QDateEdit(this);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(ShortDate);
        picker->setMinimumWidth(twips(2400));
        return picker;
    };
    dtVon = makePicker("dtVon");
    dtBis = makePicker("dtBis");
    grid->addWidget(lblBezeichnung[0], 0, 0);
    // The value field stands in the place of the first picker.
    grid->addWidget(txtWert, 0, 1);
    // Sharing the cell works because Form_Load shows at most one of the two: the value field in
    // mode 0, this picker in modes 1 and 2.
    grid->addWidget(dtVon, 0, 1);
    grid->addWidget(lblBezeichnung[1], 1, 0);
    grid->addWidget(dtBis, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(twips(360), 0, twips(360), 0);
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("Über&nehmen"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    setMinimumWidth(twips(6000));

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Must stay last: Form_Load touches the header, captions and fields created above.
    Form_Load();
}

QString frmBerichteDLG::JetDate(const QDate &date)
{
    // Month first and between number signs, whatever the display format is: 5 March 2024 becomes
    // #03/05/2024#. An invalid date would give just ##.
    return QLatin1Char('#') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#');
}

void frmBerichteDLG::Form_Load()
{
    try {
        // Everything that depends on the mode is hidden first, and each case shows only what it
        // needs. An unknown mode therefore leaves the first caption alone, with no field and no
        // header text.
        txtWert->hide();
        dtVon->hide();
        dtBis->hide();
        lblBezeichnung[1]->hide();
        // Read once, so that both pickers start on the same day even around midnight.
        const QDate today = QDate::currentDate();
        dtVon->setDate(today);
        dtBis->setDate(today);
        txtWert->clear();
        switch (G().BerichteDialogRecord.Modus) {
        case 0:
            wizPane->setHeaderTitle(QStringLiteral("Wert eingeben..."));
            wizPane->setHeaderDescription(QStringLiteral("Bitte wählen Sie ein gültigen Wert."));
            txtWert->show();
            lblBezeichnung[0]->setText(QStringLiteral("Wert"));
            txtWert->setFocus();
            break;
        case 1:
            wizPane->setHeaderTitle(QStringLiteral("Datum auswählen..."));
            wizPane->setHeaderDescription(QStringLiteral("Bitte wählen Sie ein Datum aus."));
            dtVon->show();
            lblBezeichnung[0]->setText(QStringLiteral("Datum"));
            break;
        case 2:
            wizPane->setHeaderTitle(QStringLiteral("Datumsbereich auswählen..."));
            wizPane->setHeaderDescription(
                QStringLiteral("Bitte wählen Sie ein Startdatum und ein Enddatum aus."));
            dtVon->show();
            dtBis->show();
            lblBezeichnung[1]->show();
            lblBezeichnung[0]->setText(QStringLiteral("Startdatum"));
            lblBezeichnung[1]->setText(QStringLiteral("Enddatum"));
            break;
        default:
            break;
        }
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmBerichteDLG::cmdOK_Click()
{
    BerichteDialogRecordType &r = G().BerichteDialogRecord;
    // All answer fields are written in every mode, also from hidden controls. In mode 1 DatumBis
    // and the end of Zeitraum thus hold the day preset by Form_Load, so a reader must go by Modus
    // to know which fields count.
    r.DatumVon = JetDate(dtVon->date());
    r.DatumBis = JetDate(dtBis->date());
    // Meant for reading, unlike the two dates above: "01.03.2024 - 31.03.2024".
    r.Zeitraum = dtVon->date().toString(ShortDate) + QStringLiteral(" - ") + dtBis->date().toString(ShortDate);
    r.Wert = TrimBlanks(txtWert->text());
    // In mode 0 an entry that is empty after trimming counts as no answer: the dialog closes as
    // with OK, but the caller gets the same result as after cancelling. The date modes always give
    // 1.
    r.Ok = (r.Modus == 0 && r.Wert.isEmpty()) ? 0 : 1;
    accept();
}

void frmBerichteDLG::cmdCancel_Click()
{
    G().BerichteDialogRecord.Ok = 0;
    reject();
}

std::optional<BerichteDialogRecordType> AskBerichteDialog(int modus, QWidget *owner)
{
    // Reset before the dialog runs, because Escape and the close button of the title bar end it
    // without cmdCancel_Click; an Ok of 1 from an earlier question would otherwise pass for an
    // answer.
    G().BerichteDialogRecord.Ok = 0;
    G().BerichteDialogRecord.Modus = modus;
    frmBerichteDLG dialog(owner);
    vtr::ui::runModal(dialog);
    // The record decides, not the dialog's result code, since an empty value also ends in accept.
    if (G().BerichteDialogRecord.Ok == 0)
        return std::nullopt;
    // Returned as a copy, so the next question, which overwrites the global record, does not
    // change an answer already given.
    return G().BerichteDialogRecord;
}

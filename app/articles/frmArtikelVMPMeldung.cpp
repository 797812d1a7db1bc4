/*
 * Lists one supplier's bookings for a chosen day and writes the listed rows to a text file with
 * fixed columns. G().VMPLieferantRecord must be filled beforehand: its LieferantID selects the
 * bookings, its Name_1 goes into the title and file name, and its KundenNummer into each line.
 * LoadVMPBuchungen formats the values into list cells, and cmdSave_Click passes those same texts
 * to VMPZeile, so the display format of the list is also the input format of the file.
 */
#include "app/articles/frmArtikelVMPMeldung.h"
#include "app/articles/ArtikelAbfragen.h"
#include "app/core/RowValues.h"
#include "app/kit/DialogControls.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/kit/ExportWriter.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using vtr::text::vbFormat;
using vtr::ui::twips;

// Builds 13 characters of article number, 5 blanks, 10 digits of customer number, 6 of receipt
// number, 8 of date, 6 of time and 3 of quantity, 51 in all. Customer 4711 with receipt 87,
// 05.03.2024, 14:07:09 and quantity 2 gives 0000004711, 000087, 05032024, 140709 and 002 after the
// blanks. The article name in cell 1 is left out, and a missing cell reads as empty.
QString VMPZeile(const QStringList &cells, const QString &kundenNummer)
{
    // leftJustified pads but does not cut by default, so left(13) has to shorten a longer number
    // first to keep the later columns in place.
    QString nummer = cells.value(0).left(13);
    nummer = nummer.leftJustified(13, QLatin1Char(' '));
    return nummer + QStringLiteral("     ") + vbFormat(kundenNummer, QStringLiteral("0000000000")) +
           vbFormat(cells.value(2), QStringLiteral("000000")) + QString(cells.value(3)).remove(QLatin1Char('.')) +
           QString(cells.value(4)).remove(QLatin1Char(':')) + vbFormat(cells.value(5), QStringLiteral("000"));
}

// The name comes from supplier data and may hold characters that Windows does not allow in file
// names; each becomes an underscore. "Muster/Nord" on 5 March 2024 gives VMP_Muster_Nord_05032024.
QString VMPDateiName(const QString &name, const QDate &day)
{
    QString safe = name;
    for (const QChar c : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        safe.replace(c, QLatin1Char('_'));
    return QStringLiteral("VMP_") + safe + QLatin1Char('_') + day.toString(QStringLiteral("ddMMyyyy"));
}

frmArtikelVMPMeldung::frmArtikelVMPMeldung(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArtikelVMPMeldung"));
    setWindowTitle(QStringLiteral("VMP Meldung"));
    auto *layout = AddDialogHeader(
        this, QString(),
        QStringLiteral("Wählen Sie das Datum aus und Buchungsdaten listen. Klicken Sie anschließend auf VMP Speichern. "
                       "Sie können die Datei dann beliebig versenden (E-Mail, Mailbox oder sonstige)"),
        &wizPane);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(twips(240), 0, twips(240), 0);
    top->addWidget(new QLabel(QStringLiteral("Datum"), this));
    dtDatum = new QDateEdit(this);
    dtDatum->setObjectName(QStringLiteral("dtDatum"));
    dtDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtDatum->setCalendarPopup(true);
    top->addWidget(dtDatum);
    cmdSuche = new QPushButton(QStringLiteral("Buchungsdaten listen"), this);
    cmdSuche->setObjectName(QStringLiteral("cmdSuche"));
    top->addWidget(cmdSuche);
    top->addStretch();
    layout->addLayout(top);

    lvwDetail = new QTreeWidget(this);
    lvwDetail->setObjectName(QStringLiteral("lvwDetail"));
    lvwDetail->setRootIsDecorated(false);
    // VMPZeile picks its cells by these positions: 0, 2, 3, 4 and 5. Moving or inserting a column
    // changes the written file unless VMPZeile follows.
    lvwDetail->setHeaderLabels({QStringLiteral("EAN"), QStringLiteral("Artikelname"), QStringLiteral("Bon Nr"),
                                QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("Menge")});
    const int widths[] = {3881, 5292, 2117, 2117, 1764, 1764};
    for (int c = 0; c < 6; ++c)
        lvwDetail->setColumnWidth(c, twips(widths[c]));
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(twips(240), 0, twips(240), 0);
    listRow->addWidget(lvwDetail);
    layout->addLayout(listRow, 1);

    cmdSave = new QPushButton(QStringLiteral("VMP Speichern"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("&Beenden"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    AddDialogFoot(layout, {cmdSave, cmdCancel});
    resize(twips(11000), twips(6000));

    connect(cmdSuche, &QPushButton::clicked, this, [this] { LoadVMPBuchungen(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    wizPane->setHeaderTitle(QStringLiteral("VMP Kassenmeldung - ") + G().VMPLieferantRecord.Name_1 +
                            QStringLiteral("..."));
    // The date has to be set before the first listing, which reads it from this field. Changing it
    // later does not list anew; that takes a click on cmdSuche.
    dtDatum->setDate(QDate::currentDate());
    LoadVMPBuchungen();
}

void frmArtikelVMPMeldung::LoadVMPBuchungen()
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        lvwDetail->clear();
        // The patterns follow Visual Basic, where mm is the month and nn the minutes, unlike the
        // Qt pattern in VMPDateiName. VMPZeile strips exactly the dots and colons produced here,
        // so other separators would end up in the file. Each item is created with the list as its
        // parent, which adds and owns it.
        for (const RechnungsDetailRow &l :
             LeseVMPBuchungen(*G().Datenbank, dtDatum->date(), G().VMPLieferantRecord.LieferantID))
            new QTreeWidgetItem(lvwDetail, {l.ArtikelNummer, l.ArtikelName, vbFormat(QVariant(l.RechnungID)),
                                            vbFormat(NullIfInvalid(l.Datum), QStringLiteral("dd.mm.yyyy")),
                                            vbFormat(NullIfInvalid(l.Zeit), QStringLiteral("hh:nn:ss")),
                                            vbFormat(QVariant(l.Buchungs_Menge))});
        const bool any = lvwDetail->topLevelItemCount() > 0;
        if (any)
            lvwDetail->setCurrentItem(lvwDetail->topLevelItem(0));
        // With no bookings there is nothing to write, so saving is offered only for a list with
        // rows.
        cmdSave->setEnabled(any);
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        // The pointer is restored before the message, which would otherwise wait for an answer
        // under the hourglass.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelVMPMeldung::cmdSave_Click()
{
    const VMPLieferantRecordType &v = G().VMPLieferantRecord;
    // VMPZeile gives the customer number ten places. The format pads shorter numbers with zeros
    // but does not cut longer ones, so an eleventh digit would shift everything after it.
    if (v.KundenNummer.size() > 10) {
        ShowNotice(this, QStringLiteral("Ihre hinterlegte Kundennummer ist wahrscheinlich keine gültige EHASTRA "
                                        "Nummer. Diese sollte 6 nummerische Zeichen enthalten."));
        return;
    }
    try {
        vtr::ui::FileRequest request;
        request.mode = vtr::ui::FileDialogMode::Save;
        request.title = QStringLiteral("VMP Kassenmeldung speichern");
        request.filter = QStringLiteral("Textdatei    (*.txt)|*.txt");
        request.fileName = VMPDateiName(v.Name_1, dtDatum->date());
        request.initDir = G().DBPfad;
        request.owner = this;
        QString path;
        try {
            path = vtr::ui::fileDialog(request); // the dialog asks before replacing a file
        } catch (const vtr::AppError &e) {
            // Cancelling the file dialog arrives as an exception and simply ends the save. Other
            // errors go on to the outer handler, which shows them.
            if (e.number() == vtr::err::DialogCancelled)
                return;
            throw;
        }
        vtr::transfer::ExportWriter out(path);
        // The lines are taken from the list as shown, without a second query, so bookings added
        // since the listing do not slip into the file.
        for (int i = 0; i < lvwDetail->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lvwDetail->topLevelItem(i);
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << item->text(c);
            out.writeBareLine(VMPZeile(cells, v.KundenNummer));
        }
        // Comes after the last line and before the notice, so an error while writing or completing
        // the file skips the success message.
        out.commit();
        ShowNotice(this, QStringLiteral("Ihre VMP Kassenmeldung wurde erfolgreich in die Datei '") + path +
                             QStringLiteral("' gespeichert. Sie können diese nun mit ein beliebigen Medium an Ihren "
                                            "Grosso senden."));
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// The constructor already reads G().VMPLieferantRecord and queries the bookings, so the supplier
// must be set before this call.
void ShowArtikelVMPMeldung(QWidget *owner)
{
    frmArtikelVMPMeldung dialog(owner);
    vtr::ui::runModal(dialog);
}

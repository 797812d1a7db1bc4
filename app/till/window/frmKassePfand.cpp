/*
 * The deposit pad writes its result into the shared PfandRecord instead of returning it, and
 * BookPfandPosition turns that record into a position of the open order. BookPfandPosition resets
 * the record, runs the pad modally and reads the record afterwards, so the reset has to come
 * before the pad is built. Inside the pad the mouse keys and F2/F4 lead to book, while each change
 * of the amount field passes through takeCount, which moves a number ended by "*" into the count.
 * An amount of 0 in the record is the one sign that nothing is to be booked, and both cancelling
 * and an empty amount end there.
 */
#include "app/till/window/frmKassePfand.h"

#include "app/core/GlobalData.h"
#include "app/till/window/PositionEdit.h"
#include "app/till/window/ArticleEntryTill.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Modal.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// Builds the two fields and the key column, then presets the fields from PfandRecord. The record
// must already hold its starting values here: with the 1 and 0 set by BookPfandPosition the count
// field starts with one piece.
frmKassePfand::frmKassePfand(QWidget *parent)
    : KeyPad(parent, QStringLiteral("frmKassePfand"), QStringLiteral("Leergut/ Pfand..."),
             QStringLiteral("Bitte geben Sie die Anzahl, sowie den Preis an."), true, false,
             QStringLiteral("cmdEnter"))
{
    txtAnzahl = new QLineEdit(this);
    txtAnzahl->setObjectName(QStringLiteral("txtAnzahl"));
    txtAnzahl->setAlignment(Qt::AlignCenter);
    txtAnzahl->setFocusPolicy(Qt::NoFocus); // filled by the "*" rule only
    txtAnzahl->setMaximumWidth(cmdNumber[1]->minimumWidth());
    QFont font = txtAnzahl->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    txtAnzahl->setFont(font);
    fieldGrid()->addWidget(txtAnzahl, 0, 0);
    txtInput = addEntryField(QStringLiteral("txtInput"), {.comma = true, .minus = false, .dotToComma = true}, 0, 1);
    // Installed after the base's filter, so it sees the keys first: "*" is
    // let through, Enter dropped and F2/F4 confirm.
    txtInput->installEventFilter(this);

    // The keys: "*" beside "C", the two confirming keys below them.
    cmdMal = addKey(QStringLiteral("cmdMal"), QStringLiteral("*"));
    connect(cmdMal, &QPushButton::clicked, this, [this] { sendKey(QLatin1Char('*')); });
    cmdRetour = addKey(QStringLiteral("cmdRetour"), QStringLiteral("Leergut (F2)"));
    connect(cmdRetour, &QPushButton::clicked, this, [this] { guarded([this] { book(true); }); });
    cmdEnter = enterKey();
    cmdEnter->setText(QStringLiteral("Pfand  (F4)"));
    // The confirming key leaves its former grid cell first; "*", F2 and F4 then stand below each
    // other in column 3, each two rows high.
    keyGrid()->removeWidget(cmdEnter);
    keyGrid()->addWidget(cmdMal, 2, 3, 2, 1);
    keyGrid()->addWidget(cmdRetour, 4, 3, 2, 1);
    keyGrid()->addWidget(cmdEnter, 6, 3, 2, 1);
    for (QPushButton *key : {cmdClear, cmdMal, cmdRetour, cmdEnter})
        key->setMinimumWidth(cmdNumber[1]->minimumWidth() * 2);

    // Connected before the fields are preset, so takeCount also runs for the preset text. That
    // changes nothing as long as the text holds no "*".
    connect(txtInput, &QLineEdit::textChanged, this, [this] { takeCount(); });
    guarded([this] {
        const PfandRecordType &p = G().PfandRecord;
        colourPad({txtAnzahl, txtInput});
        txtInput->setText(PadPresetText(p.Betrag));
        txtAnzahl->setText(vtr::text::vbFormat(QVariant(p.Anzahl)));
        selectEntry();
        vtr::ui::doEvents();
    });
}

// Handles the pad's special keys on the amount field before the base sees them. Returning true
// ends the handling of a key, so neither KeyPad nor the field acts on it a second time; the other
// keys go on to KeyPad.
bool frmKassePfand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtInput && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true; // the keyboard's Enter does nothing
        case Qt::Key_F2:
            guarded([this] { book(true); });
            return true;
        case Qt::Key_F4:
            guarded([this] { book(false); });
            return true;
        default:
            break;
        }
        if (key->text() == QLatin1String("*")) {
            // The insert changes the text and so runs takeCount at once through textChanged. After
            // "12" the key makes "12*", the count becomes 12 and the field is empty again.
            txtInput->insert(QStringLiteral("*"));
            return true;
        }
    }
    return KeyPad::eventFilter(watched, event);
}

// A number typed before "*" is the count; the amount field is then empty
// again for the amount. A rest that is no number (a lone "*") or beyond
// the count's range leaves everything as it is.
void frmKassePfand::takeCount()
{
    const QString text = txtInput->text();
    if (!text.contains(QLatin1Char('*')))
        return;
    try {
        // The "*" is removed from a copy, so a text that yields no count stays in the field
        // unchanged.
        const std::optional<qint16> count = PadWholeNumber(QString(text).remove(QLatin1Char('*')));
        if (!count)
            return;
        txtAnzahl->setText(QString::number(*count));
        // Clearing fires textChanged again and calls this method a second time; that inner call
        // finds no "*" and returns.
        txtInput->clear();
    } catch (const std::exception &) {
        // errors of the count rule are ignored
    }
}

// Writes the fields into PfandRecord and closes the pad. A refused confirmation returns before
// Betrag is written and leaves the pad open, so the record still holds no new amount to book.
void frmKassePfand::book(bool empties)
{
    PfandRecordType &p = G().PfandRecord;
    const std::optional<qint16> count = PadWholeNumber(txtAnzahl->text());
    const vtr::Currency amount = PadAmount(txtInput->text()).value_or(vtr::Currency());
    // Without a number in the count field one piece is booked.
    p.Anzahl = count.value_or(1);
    if (!confirmLargeAmount(amount, empties ? QStringLiteral("Leergut") : QStringLiteral("Pfand"),
                            QStringLiteral("buchen")))
        return;
    if (empties) {
        // Empties are stored as a negative price per piece: 0,15 becomes -0,15 and is paid out. An
        // amount of 0 stays 0 and books nothing.
        p.Betrag = amount > vtr::Currency() ? -amount : vtr::Currency();
        p.Rueckgabe = true;
    } else {
        p.Betrag = amount;
    }
    accept();
}

void frmKassePfand::Confirm()
{
    book(false);
}

// Betrag 0 is what keeps BookPfandPosition from booking; the count and the return mark are reset
// along with it.
void frmKassePfand::Cancel()
{
    PfandRecordType &p = G().PfandRecord;
    p.Anzahl = 0;
    p.Betrag = vtr::Currency();
    p.Rueckgabe = false;
    reject();
}

void frmKassePfand::Clear()
{
    txtAnzahl->clear();
    txtInput->clear();
}

// Runs the pad and books its result. Three empties at 0,15 come back as Anzahl 3, Betrag -0,15 and
// Rueckgabe true, and become a "Leergut Rückgabe" position.
void BookPfandPosition(ArticleEntryTill &till)
{
    GlobalData &g = G();
    // Clears what an earlier use left behind. The deposit branch of book does not touch Rueckgabe,
    // so it relies on the false set here.
    g.PfandRecord = {false, 1, vtr::Currency()};
    {
        // The pad is destroyed at the end of this block, before the booking; the result outlives
        // it because it lies in the global record.
        frmKassePfand pad(till.owner());
        vtr::ui::runModal(pad);
    }
    const PfandRecordType &p = g.PfandRecord;
    if (p.Betrag == vtr::Currency())
        return;
    // ArtikelRecord is shared as well: it is filled here and handed straight to InsertBestellung,
    // so nothing that changes it may come between the two calls.
    FillPositionOhneArtikel(g.ArtikelRecord, QStringLiteral("400-Pfand"), QStringLiteral("Pfand"),
                            p.Rueckgabe ? QStringLiteral("Leergut Rückgabe") : QStringLiteral("Leergut Pfand"),
                            p.Anzahl, p.Betrag, vtr::Currency::fromDouble(g.VollerSteuerSatz));
    till.InsertBestellung(g.ArtikelRecord);
}

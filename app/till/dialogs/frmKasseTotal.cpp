#include "app/till/dialogs/frmKasseTotal.h"
#include "app/core/PrintedSums.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/sale/OpenOrder.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace vtr::ui;
using vtr::Currency;
using vtr::text::vbFormat;

namespace {

// The format of the change field: two decimals whatever the price format.
const QString kChangeFormat = QStringLiteral("####0.00");

QLineEdit *amountField(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus); // no tab stop; the entry keeps the focus
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

} // namespace

frmKasseTotal::frmKasseTotal(QWidget *parent)
    : KeyPad(parent, QStringLiteral("frmKasseTotal"), QStringLiteral("Total..."),
             QStringLiteral("Bitte geben Sie den Erhaltenen Betrag ein und und bestätigen Sie mit Enter."), true,
             false, QStringLiteral("cmdBar"))
{
    cmdBar = enterKey();
    cmdAHVerkauf = addKey(QStringLiteral("cmdAHVerkauf"), QStringLiteral("Ausser Haus"));
    cmdAHVerkauf->hide();

    lblSumme = new QLabel(QStringLiteral("Summe"), this);
    lblGegeben = new QLabel(QStringLiteral("Gegeben"), this);
    lblBack = new QLabel(QStringLiteral("Rückgeld"), this);
    txtSumme = amountField(this, QStringLiteral("txtSumme"));
    txtBack = amountField(this, QStringLiteral("txtBack"));
    fieldGrid()->addWidget(lblSumme, 0, 0);
    fieldGrid()->addWidget(txtSumme, 0, 1);
    fieldGrid()->addWidget(lblGegeben, 1, 0);
    txtGegeben = addEntryField(QStringLiteral("txtGegeben"), {.comma = true, .minus = false, .dotToComma = true},
                               1, 1);
    fieldGrid()->addWidget(lblBack, 2, 0);
    fieldGrid()->addWidget(txtBack, 2, 1);
    txtSumme->setFont(txtGegeben->font());
    txtBack->setFont(txtGegeben->font());

    mainTimer = new QTimer(this);
    mainTimer->setObjectName(QStringLiteral("mainTimer"));
    mainTimer->setInterval(5000);

    connect(txtGegeben, &QLineEdit::textChanged, this, [this] { guarded([this] { ShowChange(); }); });
    connect(cmdAHVerkauf, &QPushButton::clicked, this, [this] { guarded([this] { AusserHaus(); }); });
    connect(mainTimer, &QTimer::timeout, this, &frmKasseTotal::TimerFired);

    G().ZahlungRecord.Bezahlt = 0;
    guarded([this] {
        if (G().AHVerkaufAktiv) {
            // Enter and "Ausser Haus" share the Enter key's column, Enter above.
            keyGrid()->removeWidget(cmdBar);
            keyGrid()->addWidget(cmdBar, 2, 3, 3, 1);
            keyGrid()->addWidget(cmdAHVerkauf, 5, 3, 3, 1);
            cmdAHVerkauf->show();
        }
        colourPad({txtSumme, txtGegeben, txtBack});
        const Currency total = G().ZahlungRecord.Betrag_Gesamt;
        txtSumme->setText(vbFormat(total, vtr::AmountTextPattern()));
        txtGegeben->setText(vbFormat(total < Currency() ? Currency() : total, vtr::AmountTextPattern()));
    });
}

void frmKasseTotal::showEvent(QShowEvent *event)
{
    KeyPad::showEvent(event);
    if (!m_started) {
        m_started = true;
        if (G().EnabledAutoClose)
            mainTimer->start();
    }
}

// The change for what stands in the fields; a field that holds no number
// takes the amount to pay again.
void frmKasseTotal::ShowChange()
{
    const std::optional<Currency> given = PadAmount(txtGegeben->text());
    if (!given) {
        txtGegeben->setText(txtSumme->text());
        selectEntry();
        txtBack->setText(vbFormat(Currency(), kChangeFormat));
        return;
    }
    txtBack->setText(vbFormat(*given - PadAmountOf(txtSumme->text()), kChangeFormat));
}

std::optional<frmKasseTotal::Payment> frmKasseTotal::CheckPayment()
{
    // No cashier hands over a million: a number that long is a scanned
    // article number that landed in the pad, never money given.
    const std::optional<Currency> typed = PadAmount(txtGegeben->text());
    if (typed && (*typed >= Currency::fromUnits(1000000) || *typed <= Currency::fromUnits(-1000000))) {
        msgBox(QStringLiteral("FEHLER: Der gegebene Betrag darf höchstens 6 Stellen vor dem Komma haben "
                              "(höchstens 999999,99)."),
               Buttons::OK, Icon::Critical, SystemMessageTitle, 1, this);
        txtGegeben->setText(vbFormat(G().ZahlungRecord.Betrag_Gesamt, vtr::AmountTextPattern()));
        selectEntry();
        return std::nullopt;
    }
    if (PadAmountOf(txtBack->text()) < Currency()) {
        msgBox(QStringLiteral("FEHLER: Der gegebene Betrag kann nicht kleiner sein als die Rechnungssumme."),
               Buttons::OK, Icon::Critical, SystemMessageTitle, 1, this);
        txtGegeben->setText(vbFormat(G().ZahlungRecord.Betrag_Gesamt, vtr::AmountTextPattern()));
        selectEntry();
        return std::nullopt;
    }
    // The change comes from the amounts, not from the text of the change field.
    const Currency given = PadAmountOf(txtGegeben->text());
    return Payment{given, (given - G().ZahlungRecord.Betrag_Gesamt).rounded(2)};
}

void frmKasseTotal::Pay(const Payment &payment)
{
    ZahlungRecordType &z = G().ZahlungRecord;
    z.Betrag_Gegeben = payment.gegeben;
    z.Betrag_Zurueck = payment.zurueck;
    z.ZahlArt = QStringLiteral("BAR");
    z.KartenTyp.clear();
    z.Bezahlt = 1;
    mainTimer->stop();
    accept();
}

void frmKasseTotal::Confirm()
{
    if (const auto payment = CheckPayment())
        Pay(*payment);
}

// Take-away: the order moves to the reduced rate only together with a
// payment that is confirmed; a short amount leaves the rates as they were.
void frmKasseTotal::AusserHaus()
{
    const auto payment = CheckPayment();
    if (!payment)
        return;
    try {
        if (!G().Datenbank)
            return;
        SetAusserHausSteuerSatz(*G().Datenbank, G().HalberSteuerSatz, G().SitzungRecord.Maschine);
    } catch (...) {
        // The rate could not be changed: no message, and the payment is not
        // confirmed; the pad stays open.
        return;
    }
    Pay(*payment);
}

void frmKasseTotal::TimerFired()
{
    if (!mainTimer->isActive())
        return;
    mainTimer->stop(); // once per opening
    try {
        Confirm();
    } catch (...) {
        // Errors of the self-confirmation are ignored; the pad stays open.
    }
}

void frmKasseTotal::Cancel()
{
    if (G().SitzungRecord.R_KassenAbschluss) {
        G().ZahlungRecord.Bezahlt = 0;
        mainTimer->stop();
        reject();
        return;
    }
    ShowNotice(this, QStringLiteral("Sie sind nicht berechtigt, diese Aktion abzubrechen."));
}

void frmKasseTotal::Clear()
{
    txtGegeben->setText(txtSumme->text());
}

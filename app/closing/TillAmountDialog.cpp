#include "app/closing/TillAmountDialog.h"
#include "app/core/PrintedSums.h"

#include "app/articles/ArtikelStore.h"
#include "app/core/CIntelliCombo.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/core/NumberKeys.h"
#include "app/kit/DialogControls.h"
#include "app/kit/KeyPad.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TillAmountDialog::TillAmountDialog(QWidget *parent, Qt::WindowFlags flags, const QString &objectName,
                                   Record record, Checks checks, const QString &title, const QString &description)
    : QDialog(parent, flags), m_record(record), m_checks(std::move(checks))
{
    setObjectName(objectName);
    wizPane = MakeTillDialogPane(this, title, description);
    m_intelliGruppe = new CIntelliCombo(this);
    m_intelliSteuer = new CIntelliCombo(this);
}

void TillAmountDialog::addFields(QWidget *on, const QRect &gruppe, const QRect &name, const QRect &betrag,
                                 const QRect &satz, QLabel *currency)
{
    cboWarenGruppe = MakeTillEditableList(on, "cboWarenGruppe", gruppe);
    txtName = new QLineEdit(on);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(100);
    txtName->setGeometry(name);
    txtBetrag = new QLineEdit(on);
    txtBetrag->setObjectName(QStringLiteral("txtBetrag"));
    txtBetrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtBetrag->setGeometry(betrag);
    cboSteuerSatz = MakeTillEditableList(on, "cboSteuerSatz", satz);
    m_currency = currency;
}

void TillAmountDialog::addButtons(const QString &okText, const QRect &ok, const QRect &cancel)
{
    cmdOK = new QPushButton(okText, wizPane);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(ok);
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(cancel);
    for (QPushButton *b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false); // Enter presses no button
        b->setDefault(false);
    }
    setTabOrder(cboWarenGruppe, txtName);
    setTabOrder(txtName, txtBetrag);
    setTabOrder(txtBetrag, cboSteuerSatz);
    setTabOrder(cboSteuerSatz, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &TillAmountDialog::reject);
}

QString TillAmountDialog::rateText(const QVariant &rate)
{
    return vtr::text::vbFormat(rate, QStringLiteral("0.0"));
}

void TillAmountDialog::Form_Load()
{
    try {
        const GlobalData &g = G();
        m_intelliGruppe->setCombo(cboWarenGruppe);
        m_intelliGruppe->setEnabled(true);
        m_intelliSteuer->setCombo(cboSteuerSatz);
        m_intelliSteuer->setEnabled(true);
        // The goods groups of the articles, as stored; the texts filled in
        // below need not be entries of the lists.
        for (const QString &gruppe : ArtikelWarenGruppen(*g.Datenbank))
            if (!gruppe.trimmed().isEmpty())
                cboWarenGruppe->addItem(gruppe);
        addRates();
        showTexts();
        cboWarenGruppe->setEditText(m_record.WarenGruppe);
        txtName->setText(m_record.Name);
        txtBetrag->setText(vtr::text::vbFormat(m_record.Betrag, vtr::AmountTextPattern()));
        cboSteuerSatz->setEditText(rateText(QVariant(m_record.SteuerSatz)));
        m_currency->setText(g.WaehrungsSymbol);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
    // After the type-ahead completion, so the key rules see a key first. An
    // editable list takes the focus and keys itself, for its text part, and
    // hands them on to the text part without these filters.
    txtBetrag->installEventFilter(new NumberKeyFilter(true, this));
    auto *rateKeys = new NumberKeyFilter(false, this);
    for (QWidget *w : {static_cast<QWidget *>(cboSteuerSatz), static_cast<QWidget *>(cboSteuerSatz->lineEdit())})
        w->installEventFilter(rateKeys);
    SelectAllOnFocus(cboWarenGruppe);
    MakeAmountField(txtBetrag, AmountKeys::Any); // keys filtered above
    MakeAmountField(cboSteuerSatz, AmountKeys::Any);
}

void TillAmountDialog::cmdOK_Click()
{
    Record &r = m_record;
    const auto refuse = [&](const QString &notice, QWidget *focus) {
        r.OK = 0;
        ShowNotice(this, notice);
        if (focus)
            focus->setFocus();
    };
    try {
        if (cboWarenGruppe->currentText().trimmed().isEmpty())
            return refuse(m_checks.noGroup, cboWarenGruppe);
        if (txtName->text().trimmed().isEmpty())
            return refuse(m_checks.noName, txtName);
        r.WarenGruppe = cboWarenGruppe->currentText().left(50); // as typed
        r.Name = txtName->text().trimmed();
        const std::optional<vtr::Currency> betrag = PadAmount(txtBetrag->text());
        if (!betrag)
            return refuse(m_checks.noAmount, txtBetrag);
        if (m_checks.keepRefusedAmount)
            r.Betrag = *betrag;
        if (*betrag <= vtr::Currency())
            return refuse(m_checks.notAboveZero, nullptr); // the focus stays
        r.Betrag = *betrag;
        const std::optional<double> satz = vtr::text::parseGermanNumber(cboSteuerSatz->currentText());
        if (!satz)
            return refuse(m_checks.noRate, cboSteuerSatz);
        r.SteuerSatz = *satz;
        r.OK = 1;
        accept();
    } catch (const vtr::AppError &e) {
        r.OK = 0;
        ShowErrorMessage(this, e);
    }
}

void TillAmountDialog::reject()
{
    m_record.OK = 0;
    QDialog::reject();
}

void TillAmountDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // no default button
    QDialog::keyPressEvent(event);
}

#include "app/closing/frmKasseEinlage.h"

#include "app/core/CIntelliCombo.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/till/KeyPad.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

const QString Systemmeldung = QStringLiteral("Systemmeldung...");


} // namespace

frmKasseEinlage::frmKasseEinlage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKasseEinlage"));
    wizPane = MakeTillDialogPane(this, QString(), QString());
    wizPane->setMinimumSize(twips(6840), twips(3660));

    const struct {
        const char *text;
        int left, top;
    } labels[6] = {{"Warengruppe", 330, 1140}, {"Bezeichnung", 330, 1590}, {"Betrag", 330, 2010},
                   {"Steuersatz", 330, 2430},  {"€", 3240, 2010},          {"%", 3240, 2430}};
    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel(QString::fromUtf8(labels[i].text), wizPane);
        l->setObjectName(QStringLiteral("lblBezeichnung"));
        l->setGeometry(twipsRect(labels[i].left, labels[i].top, i >= 4 ? 400 : 1300, 285));
        lblBezeichnung[size_t(i)] = l;
    }
    cboWarenGruppe = new QComboBox(wizPane);
    cboWarenGruppe->setObjectName(QStringLiteral("cboWarenGruppe"));
    cboWarenGruppe->setEditable(true);
    cboWarenGruppe->setInsertPolicy(QComboBox::NoInsert);
    cboWarenGruppe->setGeometry(twipsRect(1680, 1110, 4845, 315));
    txtName = new QLineEdit(wizPane);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(100);
    txtName->setGeometry(twipsRect(1680, 1530, 4845, 315));
    txtBetrag = new QLineEdit(wizPane);
    txtBetrag->setObjectName(QStringLiteral("txtBetrag"));
    txtBetrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtBetrag->setGeometry(twipsRect(1680, 1950, 1485, 315));
    cboSteuerSatz = new QComboBox(wizPane);
    cboSteuerSatz->setObjectName(QStringLiteral("cboSteuerSatz"));
    cboSteuerSatz->setEditable(true);
    cboSteuerSatz->setInsertPolicy(QComboBox::NoInsert);
    cboSteuerSatz->setGeometry(twipsRect(1680, 2370, 1485, 315));
    Frame1 = new QFrame(wizPane);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(twipsRect(0, 2910, 6840, 30));
    cmdOK = new QPushButton(QStringLiteral("Einlage buchen"), wizPane);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(3540, 3060, 1755, 405));
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(5400, 3060, 1275, 405));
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
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    m_intelliGruppe = new CIntelliCombo(this);
    m_intelliSteuer = new CIntelliCombo(this);
    Form_Load();
    // After the type-ahead completion, so the key filters see a key first.
    for (QObject *o : {static_cast<QObject *>(cboWarenGruppe->lineEdit()), static_cast<QObject *>(txtBetrag),
                       static_cast<QObject *>(cboSteuerSatz->lineEdit())})
        o->installEventFilter(this);
}

void frmKasseEinlage::Form_Load()
{
    try {
        m_intelliGruppe->setCombo(cboWarenGruppe);
        m_intelliGruppe->setEnabled(true);
        m_intelliSteuer->setCombo(cboSteuerSatz);
        m_intelliSteuer->setEnabled(true);

        // The filled-in texts are set below, so the lists get no current entry.
        vtr::db::Database &db = *G().Datenbank;
        vtr::db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT WarenGruppe FROM Artikel GROUP BY WarenGruppe ORDER BY WarenGruppe ASC;"),
            vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant v = rs.value(0);
            if (!v.isNull() && !v.toString().trimmed().isEmpty())
                cboWarenGruppe->addItem(v.toString());
        }
        rs = db.openRecordset(
            QStringLiteral("SELECT SteuerSatz FROM Artikel GROUP BY SteuerSatz ORDER BY SteuerSatz ASC;"),
            vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant v = rs.value(0);
            if (!v.isNull() && !v.toString().isEmpty())
                cboSteuerSatz->addItem(vtr::text::vbFormat(v, QStringLiteral("0.0")));
        }
        rs.close();

        const EinlageRecordType &r = G().EinlageRecord;
        if (r.IstEinlage) {
            setWindowTitle(QStringLiteral("Einlage"));
            cmdOK->setText(QStringLiteral("Einlage buchen"));
            wizPane->setHeaderTitle(QStringLiteral("Einlage buchen..."));
            wizPane->setHeaderDescription(QStringLiteral("Bitte geben Sie die nötigen Daten, ein Steuersatz und den "
                                                         "Betrag für die Kasseneinlage ein."));
        } else {
            setWindowTitle(QStringLiteral("Entnahme"));
            cmdOK->setText(QStringLiteral("Entnahme buchen"));
            wizPane->setHeaderTitle(QStringLiteral("Entnahme buchen..."));
            wizPane->setHeaderDescription(QStringLiteral("Bitte geben Sie die nötigen Daten, ein Steuersatz und den "
                                                         "Betrag für die Kassenentnahme ein."));
        }
        cboWarenGruppe->setEditText(r.WarenGruppe);
        txtName->setText(r.Name);
        txtBetrag->setText(vtr::text::vbFormat(r.Betrag, G().VKPreisFormat));
        cboSteuerSatz->setEditText(vtr::text::vbFormat(QVariant(r.SteuerSatz), QStringLiteral("0.0")));
        lblBezeichnung[4]->setText(G().WaehrungsSymbol);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmKasseEinlage::cmdOK_Click()
{
    EinlageRecordType &r = G().EinlageRecord;
    try {
        if (cboWarenGruppe->currentText().trimmed().isEmpty()) {
            ShowNotice(this, QStringLiteral("Sie müssen eine Warengruppe für diesen Vorgang eingeben."));
            cboWarenGruppe->setFocus();
            return;
        }
        if (txtName->text().trimmed().isEmpty()) {
            ShowNotice(this, QStringLiteral("Sie müssen eine Bezeichnung für diesen Vorgang eingeben."));
            txtName->setFocus();
            return;
        }
        r.WarenGruppe = cboWarenGruppe->currentText().left(50);
        r.Name = txtName->text().trimmed();
        const std::optional<vtr::Currency> betrag = PadAmount(txtBetrag->text());
        if (!betrag) {
            r.OK = 0;
            ShowNotice(this, QStringLiteral("Sie müssen ein gültigen Betrag für diesen Vorgang eingeben."));
            txtBetrag->setFocus();
            return;
        }
        r.Betrag = *betrag;
        if (r.Betrag <= vtr::Currency()) {
            ShowNotice(this, QStringLiteral("Bitte geben Sie einen Betrag > Null ein."));
            r.OK = 0;
            return;
        }
        const std::optional<double> satz = vtr::text::parseGermanNumber(cboSteuerSatz->currentText());
        if (!satz) {
            r.OK = 0;
            ShowNotice(this, QStringLiteral("Sie müssen ein gültigen Steuersatz für diesen Vorgang eingeben."));
            cboSteuerSatz->setFocus();
            return;
        }
        r.SteuerSatz = *satz;
        r.OK = 1;
        accept();
    } catch (const vtr::AppError &e) {
        r.OK = 0;
        ShowErrorMessage(this, e);
    }
}

void frmKasseEinlage::cmdCancel_Click()
{
    G().EinlageRecord.OK = 0;
    reject();
}

void frmKasseEinlage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // no default button
    QDialog::keyPressEvent(event);
}

bool frmKasseEinlage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, edit, [edit] { SelectAllText(edit); });
    } else if (event->type() == QEvent::KeyPress) {
        const bool betrag = watched == txtBetrag;
        const bool steuer = watched == cboSteuerSatz->lineEdit();
        if (betrag || steuer) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString t = key->text();
            if (t.size() == 1) {
                const QChar c = t.at(0);
                if (c == QLatin1Char('.')) {
                    static_cast<QLineEdit *>(watched)->insert(QStringLiteral(","));
                    return true;
                }
                const bool keep = c.isDigit() || c == QLatin1Char(',') || c == QChar(8)
                                  || (betrag && c == QLatin1Char('-'));
                if (!keep && c.isPrint())
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

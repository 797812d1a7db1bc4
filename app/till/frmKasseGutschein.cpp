#include "app/till/frmKasseGutschein.h"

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
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

} // namespace

frmKasseGutschein::frmKasseGutschein(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmKasseGutschein"));
    setWindowTitle(QStringLiteral("Gutschein"));
    wizPane = MakeTillDialogPane(this, QStringLiteral("Gutschein erstellen..."),
                                 QStringLiteral("Geben Sie hier die nötigen Daten für den Gutschein ein und klicken Sie "
                                                "auf die Schaltfläche Gutschein erstellen."));
    wizPane->setMinimumSize(twips(6840), twips(3720));
    fraDaten = new QGroupBox(wizPane);
    fraDaten->setObjectName(QStringLiteral("fraDaten"));
    fraDaten->setGeometry(twipsRect(120, 960, 6600, 2100));
    MakeTillLabel(fraDaten, QStringLiteral("Warengruppe"), twipsRect(180, 300, 1560, 285));
    MakeTillLabel(fraDaten, QStringLiteral("Gutscheinname"), twipsRect(180, 720, 1560, 285));
    MakeTillLabel(fraDaten, QStringLiteral("Betrag"), twipsRect(180, 1140, 1560, 285));
    MakeTillLabel(fraDaten, QStringLiteral("Steuersatz"), twipsRect(180, 1560, 1560, 285));
    MakeTillLabel(fraDaten, QStringLiteral("%"), twipsRect(3380, 1560, 300, 285));
    cboWarenGruppe = MakeTillEditableList(fraDaten, "cboWarenGruppe", twipsRect(1800, 270, 4620, 315));
    txtName = new QLineEdit(fraDaten);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(100);
    txtName->setGeometry(twipsRect(1800, 690, 4620, 315));
    txtBetrag = new QLineEdit(fraDaten);
    txtBetrag->setObjectName(QStringLiteral("txtBetrag"));
    txtBetrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtBetrag->setGeometry(twipsRect(1800, 1110, 1500, 315));
    lblWaehrung = MakeTillLabel(fraDaten, QString(), twipsRect(3380, 1140, 600, 285));
    lblWaehrung->setObjectName(QStringLiteral("lblWaehrung"));
    cboSteuerSatz = MakeTillEditableList(fraDaten, "cboSteuerSatz", twipsRect(1800, 1530, 1500, 315));
    cmdOK = new QPushButton(QStringLiteral("&Gutschein erstellen"), wizPane);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(3360, 3180, 1935, 405));
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(5400, 3180, 1275, 405));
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
    connect(cmdCancel, &QPushButton::clicked, this, &frmKasseGutschein::reject);

    m_intelliGruppe = new CIntelliCombo(this);
    m_intelliSteuer = new CIntelliCombo(this);
    Form_Load();
    // After the type-ahead completion, so the key filters see a key first.
    for (QObject *o : {static_cast<QObject *>(cboWarenGruppe), static_cast<QObject *>(txtBetrag),
                       static_cast<QObject *>(cboSteuerSatz), static_cast<QObject *>(cboSteuerSatz->lineEdit())})
        o->installEventFilter(this);
    CentreTillDialog(this);
}

void frmKasseGutschein::Form_Load()
{
    try {
        const GlobalData &g = G();
        ColourTillDialog(wizPane, {cboWarenGruppe, txtName, txtBetrag, cboSteuerSatz}, {});
        m_intelliGruppe->setCombo(cboWarenGruppe);
        m_intelliGruppe->setEnabled(true);
        m_intelliSteuer->setCombo(cboSteuerSatz);
        m_intelliSteuer->setEnabled(true);
        // The goods groups of the articles, as stored.
        vtr::db::Recordset rs = g.Datenbank->openRecordset(
            QStringLiteral("SELECT WarenGruppe FROM Artikel GROUP BY WarenGruppe ORDER BY WarenGruppe ASC;"),
            vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant v = rs.value(0);
            if (!v.isNull() && !v.toString().trimmed().isEmpty())
                cboWarenGruppe->addItem(v.toString());
        }
        rs.close();
        for (double rate : {g.VollerSteuerSatz, g.HalberSteuerSatz})
            cboSteuerSatz->addItem(vtr::text::vbFormat(QVariant(rate), QStringLiteral("0.0")));
        const GutscheinRecordType &r = g.GutscheinRecord;
        cboWarenGruppe->setEditText(r.WarenGruppe);
        txtName->setText(r.Name);
        txtBetrag->setText(vtr::text::vbFormat(r.Betrag, g.VKPreisFormat));
        cboSteuerSatz->setEditText(vtr::text::vbFormat(QVariant(r.SteuerSatz), QStringLiteral("0.0")));
        lblWaehrung->setText(g.WaehrungsSymbol);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmKasseGutschein::cmdOK_Click()
{
    GutscheinRecordType &r = G().GutscheinRecord;
    try {
        if (cboWarenGruppe->currentText().trimmed().isEmpty()) {
            ShowNotice(this, QStringLiteral("Sie müssen eine Warengruppe für diesen Gutschein eingeben."));
            cboWarenGruppe->setFocus();
            return;
        }
        if (txtName->text().trimmed().isEmpty()) {
            ShowNotice(this, QStringLiteral("Sie müssen eine Bezeichnung für diesen Gutschein eingeben."));
            txtName->setFocus();
            return;
        }
        r.WarenGruppe = cboWarenGruppe->currentText().left(50); // as typed
        r.Name = txtName->text().trimmed();
        const std::optional<vtr::Currency> betrag = PadAmount(txtBetrag->text());
        if (!betrag) {
            ShowNotice(this, QStringLiteral("Sie müssen ein gültigen Betrag für diesen Gutschein eingeben."));
            txtBetrag->setFocus();
            return;
        }
        if (*betrag <= vtr::Currency()) {
            ShowNotice(this, QStringLiteral("Sie müssen ein Betrag größer 0,00 für den Gutschein eingeben."));
            r.OK = 0;
            return;
        }
        r.Betrag = *betrag;
        const std::optional<double> satz = vtr::text::parseGermanNumber(cboSteuerSatz->currentText());
        if (!satz) {
            ShowNotice(this, QStringLiteral("Sie müssen ein gültigen Steuersatz für diesen Gutschein eingeben."));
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

void frmKasseGutschein::reject()
{
    G().GutscheinRecord.OK = 0;
    QDialog::reject();
}

void frmKasseGutschein::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // no default button
    QDialog::keyPressEvent(event);
}

bool frmKasseGutschein::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // An editable list takes the focus itself, for its text part.
        auto *field = qobject_cast<QWidget *>(watched);
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, field, [field] { SelectAllText(field); });
    } else if (event->type() == QEvent::KeyPress) {
        // The rate's keys reach the list (the focus widget) or its text part;
        // the list hands them on to the text part without this filter.
        const bool betrag = watched == txtBetrag;
        if (betrag || watched == cboSteuerSatz || watched == cboSteuerSatz->lineEdit()) {
            const QString t = static_cast<QKeyEvent *>(event)->text();
            if (t.size() == 1) {
                const QChar c = t.at(0);
                if (c == QLatin1Char('.')) {
                    (betrag ? txtBetrag : cboSteuerSatz->lineEdit())->insert(QStringLiteral(","));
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

#include "app/contacts/frmPersonalDetail.h"
#include "app/contacts/ContactWindow.h"
#include "app/contacts/PersonalStore.h"
#include "app/kit/DialogControls.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/ui/Events.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

frmPersonalDetail::frmPersonalDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPersonalDetail"));
    QVBoxLayout *layout = AddDialogHeader(
        this, QStringLiteral("Mitarbeiterdaten..."),
        QStringLiteral("Geben Sie hier die Stammdaten des Mitarbeiters ein und legen Sie die Rechte fest. Denken Sie "
                       "daran, dass mindestens ein Benutzer mit allen Rechten ausgestattet sein muß..."),
        &wizPane);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    auto *grid = new QGridLayout;
    txtName = makeField(this, "txtName", 30);
    txtVorName = makeField(this, "txtVorName", 30);
    txtStrasse = makeField(this, "txtStrasse", 100);
    txtPLZ = makeField(this, "txtPLZ", 5);
    txtOrt = makeField(this, "txtOrt", 100);
    txtTelefon = makeField(this, "txtTelefon", 20);
    txtMobil = makeField(this, "txtMobil", 20);
    txtEMail = makeField(this, "txtEMail", 255);
    txtPIN = makeField(this, "txtPIN", 50);
    txtPIN->setEchoMode(QLineEdit::Password);
    auto label = [&](const char *text, int row) { grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, 0); };
    label("Name / Vorname", 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(txtVorName, 0, 2);
    label("Strasse", 1);
    grid->addWidget(txtStrasse, 1, 1, 1, 2);
    label("PLZ / Ort", 2);
    txtPLZ->setMaximumWidth(twips(900));
    grid->addWidget(txtPLZ, 2, 1);
    grid->addWidget(txtOrt, 2, 2);
    label("Telefon", 3);
    grid->addWidget(txtTelefon, 3, 1, 1, 2);
    label("Mobil", 4);
    grid->addWidget(txtMobil, 4, 1, 1, 2);
    label("E-Mail", 5);
    grid->addWidget(txtEMail, 5, 1, 1, 2);
    label("PIN", 6);
    grid->addWidget(txtPIN, 6, 1);
    chkGesperrt = makeBox(this, "chkGesperrt", "Mitarbeiter ist momentan gesperrt...");
    grid->addWidget(chkGesperrt, 7, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    auto *left = new QVBoxLayout;
    left->addLayout(grid);
    auto *verwaltung = new QGroupBox(QStringLiteral("Systemrechte Verwaltung..."), this);
    auto *v = new QGridLayout(verwaltung);
    chkArtikel = makeBox(verwaltung, "chkArtikel", "Artikelverwaltung");
    chkKunden = makeBox(verwaltung, "chkKunden", "Kundenverwaltung");
    chkPersonal = makeBox(verwaltung, "chkPersonal", "Mitarbeiterverwaltung");
    chkBerichte = makeBox(verwaltung, "chkBerichte", "Berichte / Auswertungen");
    chkSetup = makeBox(verwaltung, "chkSetup", "Konfiguration");
    chkSystemExit = makeBox(verwaltung, "chkSystemExit", "System beenden");
    v->addWidget(chkArtikel, 0, 0);
    v->addWidget(chkKunden, 1, 0);
    v->addWidget(chkPersonal, 2, 0);
    v->addWidget(chkBerichte, 0, 1);
    v->addWidget(chkSetup, 1, 1);
    v->addWidget(chkSystemExit, 2, 1);
    left->addWidget(verwaltung);
    auto *kasse = new QGroupBox(QStringLiteral("Systemrechte Kassenbetrieb..."), this);
    auto *k = new QGridLayout(kasse);
    chkRabatt = makeBox(kasse, "chkRabatt", "Rabattieren von Artikeln");
    chkKassenAbschluss = makeBox(kasse, "chkKassenAbschluss", "Kassenabschluss");
    chkRechnungEdit = makeBox(kasse, "chkRechnungEdit", "Rechnungen bearbeiten / stornieren");
    k->addWidget(chkRabatt, 0, 0);
    k->addWidget(chkKassenAbschluss, 1, 0);
    k->addWidget(chkRechnungEdit, 0, 1);
    left->addWidget(kasse);
    body->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    addPicture(this, right, QStringLiteral(" Mitarbeiterbild (185 x 160 Pixel)"),
               QStringLiteral("Mitarbeiterbild aus Datei laden"), QStringLiteral("Mitarbeiterbild entfernen"),
               QStringLiteral("Kein Mitarbeiterbild vorhanden"));
    right->addStretch();
    body->addLayout(right);
    layout->addLayout(body);

    cmdOK = new QPushButton(QStringLiteral("&Speichern"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("A&bbrechen"));
    AddDialogFoot(layout, {cmdOK, cmdCancel});

    // Tab order: the texts, the lock, the picture buttons, the rights, the buttons.
    QWidget *order[] = {txtName,     txtVorName,  txtStrasse,  txtPLZ,        txtOrt,
                        txtTelefon,  txtMobil,    txtEMail,    txtPIN,        chkGesperrt,
                        cmdBildOpen, cmdBildDelete, chkArtikel, chkKunden,    chkPersonal,
                        chkBerichte, chkSetup,    chkSystemExit, chkRabatt,   chkKassenAbschluss,
                        chkRechnungEdit, cmdOK,   cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QLineEdit *f : {txtName, txtVorName, txtStrasse, txtPLZ, txtOrt, txtTelefon, txtMobil, txtEMail, txtPIN})
        f->installEventFilter(this);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    Form_Load();
    txtName->setFocus();
}

void frmPersonalDetail::Form_Load()
{
    try {
        const PersonalRecordType &r = G().PersonalRecord;
        setWindowTitle(r.New ? QStringLiteral("Neuer Mitarbeiter...") : r.Name + QStringLiteral(", ") + r.Vorname);
        txtName->setText(r.Name);
        txtVorName->setText(r.Vorname);
        txtStrasse->setText(r.Strasse);
        txtPLZ->setText(r.PLZ);
        txtOrt->setText(r.Ort);
        txtTelefon->setText(r.Telefon);
        txtMobil->setText(r.Mobil);
        txtEMail->setText(r.EMail);
        // The stored PIN is a hash: the field opens empty, and an empty field
        // keeps the PIN the staff member has.
        txtPIN->clear();
        showPicture(r.Bild, QString());
        chkGesperrt->setChecked(r.Gesperrt);
        chkArtikel->setChecked(r.R_Artikel);
        chkKunden->setChecked(r.R_Kunden);
        chkPersonal->setChecked(r.R_Personal);
        chkBerichte->setChecked(r.R_Berichte);
        chkSetup->setChecked(r.R_Setup);
        chkSystemExit->setChecked(r.R_SystemExit);
        chkRabatt->setChecked(r.R_Rabatt);
        chkKassenAbschluss->setChecked(r.R_KassenAbschluss);
        chkRechnungEdit->setChecked(r.R_RechnungEdit);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        cmdOK->setEnabled(false);
    }
}

bool frmPersonalDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        SelectAllText(static_cast<QWidget *>(watched));
    } else if (watched == txtPLZ && event->type() == QEvent::KeyPress) {
        // Digits only; Enter still reaches the default button.
        if (contacts::RefusedByDigitField(static_cast<QKeyEvent *>(event), true))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPersonalDetail::cmdOK_Click()
{
    PersonalRecordType &r = G().PersonalRecord;
    try {
        auto refuse = [&](const QString &text, QLineEdit *focus) {
            ShowNotice(this, text);
            r.OK = 0;
            focus->setFocus();
        };
        if (txtName->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Sie müssen ein Namen für diesen Mitarbeiter eingeben."), txtName);
        if (txtVorName->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Sie müssen ein Vorname für diesen Mitarbeiter eingeben."), txtVorName);
        if (!r.New && G().Datenbank
            && EntziehtLetztemVerwalter(*G().Datenbank, r.ID, chkPersonal->isChecked(), chkGesperrt->isChecked())) {
            ShowNotice(this, LetzterVerwalterText);
            r.OK = 0;
            return;
        }
        r.Name = txtName->text().trimmed();
        r.Vorname = txtVorName->text().trimmed();
        r.Strasse = txtStrasse->text().trimmed();
        r.PLZ = txtPLZ->text().trimmed();
        r.Ort = txtOrt->text().trimmed();
        r.Telefon = txtTelefon->text().trimmed();
        r.Mobil = txtMobil->text().trimmed();
        r.EMail = txtEMail->text().trimmed();
        r.PIN = txtPIN->text().trimmed();
        r.Bild = picture();
        r.Gesperrt = chkGesperrt->isChecked();
        r.R_Artikel = chkArtikel->isChecked();
        r.R_Kunden = chkKunden->isChecked();
        r.R_Personal = chkPersonal->isChecked();
        r.R_Berichte = chkBerichte->isChecked();
        r.R_Rabatt = chkRabatt->isChecked();
        r.R_Setup = chkSetup->isChecked();
        r.R_KassenAbschluss = chkKassenAbschluss->isChecked();
        r.R_RechnungEdit = chkRechnungEdit->isChecked();
        r.R_SystemExit = chkSystemExit->isChecked();
        r.OK = 1;
        txtPIN->clear();
        accept();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        r.OK = 0;
    }
}

void frmPersonalDetail::cmdCancel_Click()
{
    reject();
}

// Escape, the cancel button and the close box: nothing is confirmed.
void frmPersonalDetail::reject()
{
    G().PersonalRecord.OK = 0;
    txtPIN->clear();
    QDialog::reject();
}

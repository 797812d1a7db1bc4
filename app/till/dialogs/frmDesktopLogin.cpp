#include "app/till/dialogs/frmDesktopLogin.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/core/PinHash.h"
#include "app/contacts/StaffLogin.h"
#include "app/till/sale/TillStaff.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

QString colorName(quint32 ole)
{
    return vtr::controls::toQColor(ole).name();
}

} // namespace

frmDesktopLogin::frmDesktopLogin(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDesktopLogin"));
    setWindowTitle(QStringLiteral("Anmeldung"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twips(120));
    wizPane = new WizardPane(this);
    wizPane->setObjectName(QStringLiteral("wizPane"));
    wizPane->setShowHeader(true);
    wizPane->setHeaderTitle(QStringLiteral("Anmeldung erforderlich..."));
    wizPane->setHeaderDescription(QStringLiteral("Wählen Sie Ihren Benutzernamen aus und geben Sie eine gültige PIN "
                                                 "ein. Klicken Sie anschließend auf OK..."));
    wizPane->setFixedHeight(twips(960));
    layout->addWidget(wizPane);

    auto *body = new QGridLayout;
    body->setContentsMargins(twips(240), twips(120), twips(240), 0);
    lvwUsers = new QTreeWidget(this);
    lvwUsers->setObjectName(QStringLiteral("lvwUsers"));
    lvwUsers->setHeaderLabels({QStringLiteral("Benutzer")});
    lvwUsers->setRootIsDecorated(false);
    lvwUsers->header()->setStretchLastSection(true);
    lvwUsers->setMinimumSize(twips(3600), twips(3000));
    // A touch on the list selects without taking the keyboard from the PIN.
    lvwUsers->setFocusPolicy(Qt::NoFocus);
    body->addWidget(lvwUsers, 0, 0, 6, 1);

    body->addWidget(new QLabel(QStringLiteral("PIN"), this), 0, 1, 1, 3);
    txtPIN = new QLineEdit(this);
    txtPIN->setObjectName(QStringLiteral("txtPIN"));
    txtPIN->setEchoMode(QLineEdit::Password);
    body->addWidget(txtPIN, 1, 1, 1, 3);

    auto padButton = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(twips(720), twips(600));
        return b;
    };
    for (int i = 0; i < 10; ++i) {
        cmdNumber[i] = padButton(QStringLiteral("cmdNumber"), QString::number(i));
        vtr::controls::setControlIndex(cmdNumber[i], i);
        connect(cmdNumber[i], &QPushButton::clicked, this, [this, i] { txtPIN->insert(QString::number(i)); });
    }
    for (int i = 1; i <= 9; ++i)
        body->addWidget(cmdNumber[i], 2 + (9 - i) / 3, 1 + (i - 1) % 3);
    cmdClear = padButton(QStringLiteral("cmdClear"), QStringLiteral("C"));
    body->addWidget(cmdNumber[0], 5, 1, 1, 2);
    body->addWidget(cmdClear, 5, 3);
    layout->addLayout(body);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(twips(240), twips(120), twips(240), 0);
    buttons->addStretch();
    cmdLogin = padButton(QStringLiteral("cmdLogin"), QStringLiteral("&OK"));
    cmdCancel = padButton(QStringLiteral("cmdCancel"), QStringLiteral("Fenster &schließen"));
    buttons->addWidget(cmdLogin);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdClear, &QPushButton::clicked, txtPIN, &QLineEdit::clear);
    connect(cmdLogin, &QPushButton::clicked, this, &frmDesktopLogin::cmdLogin_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDesktopLogin::reject);
    txtPIN->installEventFilter(this);

    try {
        applyColors();
        G().SitzungRecord.Status = 0;
        FillUserList();
        cmdCancel->setEnabled(!G().BenutzerWechselAktiv);
    } catch (const std::exception &e) {
        ShowTillErrorMessage(this, e, QStringLiteral("frmDesktopLogin"));
    }
    txtPIN->setFocus();
}

void frmDesktopLogin::applyColors()
{
    const FarbenRecord &f = G().Farben;
    wizPane->setBackColor(quint32(f.TBC));
    wizPane->setHeaderBackColor(quint32(f.PBC));
    vtr::controls::setBackground(lvwUsers, quint32(f.PBC));
    vtr::controls::setBackground(txtPIN, quint32(f.PBC));
    const QString style = QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                         "stop:0 %1, stop:1 %2); border: 1px solid %2; border-radius: 3px; "
                                         "font-weight: bold; }")
                              .arg(colorName(quint32(f.PBC)), colorName(quint32(f.TBC)));
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setStyleSheet(style);
}

void frmDesktopLogin::FillUserList()
{
    try {
        lvwUsers->clear();
        const QIcon picture = style()->standardIcon(QStyle::SP_DirHomeIcon);
        for (const PersonalRecordType &u : ReadStaffList(*G().Datenbank)) {
            auto *item = new QTreeWidgetItem(lvwUsers, {u.Vorname + QLatin1Char(' ') + u.Name});
            item->setIcon(0, picture);
            item->setData(0, Qt::UserRole, QStringLiteral("ID") + QString::number(u.ID));
        }
        const QString current = QStringLiteral("ID") + QString::number(G().SitzungRecord.PersonalID);
        QTreeWidgetItem *selected = lvwUsers->topLevelItem(0);
        for (int i = 0; i < lvwUsers->topLevelItemCount(); ++i)
            if (lvwUsers->topLevelItem(i)->data(0, Qt::UserRole).toString() == current) {
                selected = lvwUsers->topLevelItem(i);
                break;
            }
        if (selected) {
            lvwUsers->setCurrentItem(selected);
            lvwUsers->scrollToItem(selected);
        }
    } catch (const std::exception &e) {
        ShowTillErrorMessage(this, e, QStringLiteral("frmDesktopLogin"));
    }
}

void frmDesktopLogin::moveSelection(int step)
{
    const int count = lvwUsers->topLevelItemCount();
    const int index = lvwUsers->indexOfTopLevelItem(lvwUsers->currentItem());
    const int next = index + step;
    if (index < 0 || next < 0 || next >= count)
        return;
    QTreeWidgetItem *item = lvwUsers->topLevelItem(next);
    lvwUsers->setCurrentItem(item);
    lvwUsers->scrollToItem(item);
}

void frmDesktopLogin::refuse(const QString &text)
{
    vtr::ui::msgBox(text, vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, this);
    G().SitzungRecord.Status = 0;
    txtPIN->clear();
}

void frmDesktopLogin::cmdLogin_Click()
{
    QTreeWidgetItem *item = lvwUsers->currentItem();
    if (lvwUsers->topLevelItemCount() == 0 || !item)
        return;
    try {
        const int id = GetKeyID(item->data(0, Qt::UserRole).toString(), 2);
        // The row as it is now decides: deleted, locked or changed since the
        // list was filled.
        const std::optional<StaffRow> row = ReadStaffRow(*G().Datenbank, id);
        if (!row) {
            ShowNotice(this, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                            "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht.")
                                 + QStringLiteral("\r\n\r\n")
                                 + QStringLiteral("Das System aktualisiert jetzt Ihre Ansicht."));
            FillUserList();
            return;
        }
        if (row->user.Gesperrt) {
            refuse(QStringLiteral("Das System konnte Sie nicht anmelden, da Ihr Konto im Moment gesperrt ist. Wenden "
                                  "Sie sich an den dafür zuständigen Mitarbeiter."));
            return;
        }
        const QString typed = txtPIN->text();
        // A row without a PIN matches nothing.
        if (row->storedPin.isEmpty() || !PinMatches(typed, row->storedPin)) {
            refuse(QStringLiteral("Sie haben eine falsche PIN eingeben."));
            return;
        }
        if (PinNeedsRehash(row->storedPin))
            RewritePinAsHash(*G().Datenbank, id, row->storedPin, typed);
        txtPIN->clear();

        SitzungRecordType &s = G().SitzungRecord;
        const BenutzerRecordType &u = row->user;
        s.PersonalID = u.ID;
        s.Name = u.Name;
        s.Vorname = u.Vorname;
        s.Gesperrt = u.Gesperrt;
        s.R_Artikel = u.R_Artikel;
        s.R_Kunden = u.R_Kunden;
        s.R_Personal = u.R_Personal;
        s.R_Berichte = u.R_Berichte;
        s.R_Setup = u.R_Setup;
        s.R_Rabatt = u.R_Rabatt;
        s.R_KassenAbschluss = u.R_KassenAbschluss;
        s.R_RechnungEdit = u.R_RechnungEdit;
        s.R_SystemExit = u.R_SystemExit;
        s.Status = 1;
        done(QDialog::Accepted);
    } catch (const std::exception &e) {
        ShowTillErrorMessage(this, e, QStringLiteral("frmDesktopLogin"));
    }
}

void frmDesktopLogin::reject()
{
    if (G().BenutzerWechselAktiv && G().SitzungRecord.Status != 1)
        return;
    QDialog::reject();
}

void frmDesktopLogin::closeEvent(QCloseEvent *event)
{
    if (G().BenutzerWechselAktiv && G().SitzungRecord.Status != 1) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmDesktopLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPIN) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmdLogin_Click();
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                moveSelection(key == Qt::Key_Up ? -1 : 1);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The PIN field keeps the keyboard for as long as the dialog shows.
            QTimer::singleShot(0, this, [this] {
                if (isVisible())
                    txtPIN->setFocus();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

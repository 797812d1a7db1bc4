#include "app/shell/frmNewFiliale.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/shell/Filialen.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

frmNewFiliale::frmNewFiliale(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewFiliale"));
    setWindowTitle(QStringLiteral("Neue Filiale"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twips(120));
    wizPane = new WizardPane(this);
    wizPane->setObjectName(QStringLiteral("wizPane"));
    wizPane->setShowHeader(true);
    wizPane->setHeaderTitle(QStringLiteral("Verbindung herstellen..."));
    wizPane->setHeaderDescription(
        QStringLiteral("Geben Sie ein Namen für die Filiale ein und wählen Sie den Pfad der Datenbank aus. Speichern "
                       "Sie anschließend Ihre Einstellungen."));
    wizPane->setFixedHeight(twips(960));
    layout->addWidget(wizPane);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(360), twips(240), twips(360), twips(120));
    grid->addWidget(new QLabel(QStringLiteral("Name der Verbindung"), this), 0, 0);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    grid->addWidget(txtName, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Datenbank"), this), 1, 0);
    txtConn = new QLineEdit(this);
    txtConn->setObjectName(QStringLiteral("txtConn"));
    grid->addWidget(txtConn, 1, 1);
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setFixedWidth(twips(450));
    grid->addWidget(cmdBrowse, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(twips(360), 0, twips(360), 0);
    buttons->addStretch();
    cmdSave = new QPushButton(QStringLiteral("&Speichern"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    setMinimumWidth(twips(7200));

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmNewFiliale::cmdBrowse_Click()
{
    try {
        vtr::ui::FileRequest request;
        request.mode = vtr::ui::FileDialogMode::Open;
        request.title = QStringLiteral("Datenbank auswählen");
        request.filter = QStringLiteral("Kassen-Datenbank    (*.mdb)|*.mdb");
        request.initDir = G().DBPfad;
        request.owner = this;
        txtConn->setText(vtr::ui::fileDialog(request));
    } catch (const vtr::AppError &e) {
        if (e.number() != vtr::err::DialogCancelled)
            ShowErrorMessage(this, e);
    }
}

void frmNewFiliale::cmdSave_Click()
{
    if (txtName->text().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("Sie müssen ein Namen für diese Filiale eingeben."));
        txtName->setFocus();
        return;
    }
    if (txtConn->text().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("Sie müssen eine Datenbank auswählen."));
        txtConn->setFocus();
        return;
    }
    if (!QFileInfo(txtConn->text()).isFile()) {
        ShowNotice(this, QStringLiteral("Die von Ihnen angegebene Datenbank konnte nicht gefunden werden, oder Sie haben "
                                    "nicht die Berechtigung um darauf zuzugreifen."));
        txtConn->setFocus();
        return;
    }
    try {
        if (QFileInfo::exists(FilialeFile(G().AppPfad, txtName->text()))
            && vtr::ui::msgBox(
                   QStringLiteral("Es besteht bereits eine Verbindung mit diesem Namen. Möchten Sie diese überschreiben?"),
                   vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 2, this)
                   == vtr::ui::Answer::No) {
            txtName->setFocus();
            return;
        }
        // The branch's key, asked once here when this PC knows none that fits.
        const QString fileName = QFileInfo(FilialeFile(G().AppPfad, txtName->text())).fileName();
        if (!FilialePassword(G().AppPfad, fileName, txtConn->text(), this)) {
            txtConn->setFocus();
            return;
        }
        WriteFiliale(G().AppPfad, txtName->text(), txtConn->text());
        accept();
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

#include "app/documents/frmKassePrintDlg.h"
#include "app/core/ErrorBox.h"

#include "app/core/GlobalData.h"
#include "app/kit/KeyPad.h"
#include "app/till/window/Settlement.h"
#include "components/utils/CSystem.h"
#include "components/wizard/WizardPane.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;



// The copies the spin box offers.
constexpr int MinKopien = 1;
constexpr int MaxKopien = 99;

} // namespace

frmKassePrintDlg::frmKassePrintDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKassePrintDlg"));
    setWindowTitle(QStringLiteral("Drucker"));
    wizPane = MakeTillDialogPane(this, QStringLiteral("Drucker..."),
                                 QStringLiteral("Wählen Sie eine der folgenden Aktionen."));
    wizPane->setMinimumSize(twips(6800), twips(2700));

    lblBezeichnung = new QLabel(QStringLiteral("Anzahl der Kopie"), wizPane);
    lblBezeichnung->setObjectName(QStringLiteral("lblBezeichnung"));
    lblBezeichnung->setGeometry(twipsRect(330, 1170, 1800, 285));
    txtKopie = new QLineEdit(wizPane);
    txtKopie->setObjectName(QStringLiteral("txtKopie"));
    txtKopie->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtKopie->setGeometry(twipsRect(2160, 1110, 795, 315));
    mainSpin = new QSpinBox(wizPane);
    mainSpin->setObjectName(QStringLiteral("mainSpin"));
    mainSpin->setRange(MinKopien, MaxKopien);
    mainSpin->setSingleStep(1);
    // Only the arrows show: the number stands in txtKopie beside it.
    mainSpin->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; selection-color: transparent; "
                                           "selection-background-color: transparent; }"));
    mainSpin->setGeometry(twipsRect(2955, 1110, 330, 315));

    cmdBon = new QPushButton(QStringLiteral("Bon Druck (F3)"), wizPane);
    cmdBon->setObjectName(QStringLiteral("cmdBon"));
    cmdBon->setGeometry(twipsRect(330, 1800, 1700, 600));
    cmdA5 = new QPushButton(QStringLiteral("Quittung / Rechnung (F4)"), wizPane);
    cmdA5->setObjectName(QStringLiteral("cmdA5"));
    cmdA5->setGeometry(twipsRect(2150, 1800, 2500, 600));
    cmdNone = new QPushButton(QStringLiteral("kein Druck (F5)"), wizPane);
    cmdNone->setObjectName(QStringLiteral("cmdNone"));
    cmdNone->setGeometry(twipsRect(4770, 1800, 1700, 600));
    for (QPushButton *b : {cmdBon, cmdA5, cmdNone}) {
        b->setAutoDefault(false); // Enter is the window's own key
        b->setDefault(false);
    }

    connect(cmdBon, &QPushButton::clicked, this, [this] { cmdBon_Click(); });
    connect(cmdA5, &QPushButton::clicked, this, [this] { cmdA5_Click(); });
    connect(cmdNone, &QPushButton::clicked, this, [this] { cmdNone_Click(); });

    Form_Load();
    connect(mainSpin, &QSpinBox::valueChanged, this, [this](int value) {
        txtKopie->setText(QString::number(value));
        mainSpin_Change();
    });
    // A number typed into the field moves the spin box, which stores it.
    connect(txtKopie, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value >= MinKopien && value <= MaxKopien && value != mainSpin->value()) {
            const QSignalBlocker block(txtKopie);
            mainSpin->setValue(value);
        }
    });
    // The window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void frmKassePrintDlg::Form_Load()
{
    // A step that fails is skipped; the dialog goes on.
    try {
        ColourTillDialog(wizPane, {txtKopie}, {cmdBon, cmdA5, cmdNone});
    } catch (const std::exception &) {
    }
    GlobalData &g = G();
    g.DruckModus = 0;
    txtKopie->setText(QString::number(g.Kopies));
    const QSignalBlocker block(mainSpin);
    mainSpin->setValue(std::clamp(int(g.Kopies), MinKopien, MaxKopien));
}

void frmKassePrintDlg::cmdBon_Click()
{
    GlobalData &g = G();
    if (g.BonDrucker.isEmpty()) {
        ShowNotice(this, QStringLiteral("Es ist kein Bondrucker in der Konfiguration eingerichtet. Sie können den "
                                     "Beleg aber zu einem späteren Zeitpunkt erneut drucken."));
        g.DruckModus = 0;
    } else {
        g.DruckModus = 1;
    }
    accept();
}

void frmKassePrintDlg::cmdA5_Click()
{
    GlobalData &g = G();
    if (g.FormularDrucker.isEmpty()) {
        ShowNotice(this, QStringLiteral("Es ist kein Formulardrucker in der Konfiguration eingerichtet. Sie können "
                                     "den Beleg aber zu einem späteren Zeitpunkt erneut drucken."));
        g.DruckModus = 0;
    } else {
        g.DruckModus = 2;
    }
    accept();
}

void frmKassePrintDlg::cmdNone_Click()
{
    G().DruckModus = 0;
    accept();
}

void frmKassePrintDlg::mainSpin_Change()
{
    GlobalData &g = G();
    const int value = mainSpin->value();
    try {
        if (g.SystemObjekt)
            g.SystemObjekt->WriteProfileString(QStringLiteral("DRUCKER"), QStringLiteral("Kopies"),
                                               QString::number(value), g.AppPfad + QStringLiteral("konfig.ini"));
    } catch (const std::exception &) {
        // Passed over: the copies still count for this run.
    }
    g.Kopies = qint16(value);
}

bool frmKassePrintDlg::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        cmdBon_Click();
        return true;
    case Qt::Key_F4:
        cmdA5_Click();
        return true;
    case Qt::Key_F5:
        cmdNone_Click();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The configured print mode decides; any other mode does nothing.
        switch (G().DefaultDruckModus) {
        case 0:
            cmdNone_Click();
            break;
        case 1:
            cmdBon_Click();
            break;
        case 2:
            cmdA5_Click();
            break;
        default:
            break;
        }
        return true;
    default:
        return false;
    }
}

bool frmKassePrintDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmKassePrintDlg::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

void ShowKassePrintDlg(QWidget *owner)
{
    frmKassePrintDlg dlg(owner);
    CentreTillDialog(&dlg);
    vtr::ui::runModal(dlg);
}

void RegisterPrintTargetDialog()
{
    setPrintTargetQuestion(ShowKassePrintDlg);
}
